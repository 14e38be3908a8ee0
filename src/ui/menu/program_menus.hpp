#pragma once
// The program's two popup menus, built in the skin's look for one language: the tray icon's
// menu and the step list's context menu. Each item carries its command id, which the menu's
// command() signal delivers; both languages' ids of a row mean the same command
// (isShowWindowCommand and isExitDriverCommand for the tray, stepMenuCommand for the step list).

#include <memory>

#include "ui/menu/skinned_menu.hpp"

class QWidget;

namespace kov {

[[nodiscard]] std::unique_ptr<SkinnedMenu> makeTrayMenu(int languageEnglish, QWidget* parent = nullptr);
[[nodiscard]] std::unique_ptr<SkinnedMenu> makeStepListMenu(int languageEnglish, QWidget* parent = nullptr);

}  // namespace kov
