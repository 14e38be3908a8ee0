#pragma once
// The program's two popup menus, built in the skin's look for one language: the tray icon's
// menu and the step list's context menu. Each item carries its command id, which the menu's
// command() signal delivers; every language's id of an item means the same command
// (isShowWindowCommand and isExitToolCommand for the tray, stepMenuCommand for the step list).

#include <memory>

#include "core/settings/language.hpp"
#include "ui/menu/skinned_menu.hpp"

class QWidget;

namespace kov {

[[nodiscard]] std::unique_ptr<SkinnedMenu> makeTrayMenu(Language language, QWidget* parent = nullptr);
[[nodiscard]] std::unique_ptr<SkinnedMenu> makeStepListMenu(Language language, QWidget* parent = nullptr);

}  // namespace kov
