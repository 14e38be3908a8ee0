/*
 * Builds the tray menu and the step list's context menu from one language's menu tables. Each item
 * becomes a command whose id reaches the caller through the top menu's command() signal. Step-list
 * items are placed by their text path, and consecutive items share submenus.
 */
#include "ui/menu/program_menus.hpp"

#include <array>
#include <string_view>

#include "core/settings/language_table.hpp"
#include "ui/window/skin_fonts.hpp"

namespace kov {

std::unique_ptr<SkinnedMenu> makeTrayMenu(Language language, QWidget* parent) {
  const LanguageMenus& menus = resources(language).menus;
  auto menu = std::make_unique<SkinnedMenu>(toQString(menus.trayTitle), parent);
  for (const MenuItem& item : {menus.showWindow, menus.exitTool})
    menu->addCommand(toQString(item.text), item.commandId);
  return menu;
}

std::unique_ptr<SkinnedMenu> makeStepListMenu(Language language, QWidget* parent) {
  auto menu = std::make_unique<SkinnedMenu>(QString(), parent);
  // Items sharing the texts of their first levels share those submenus: walk the items keeping
  // the submenu open at each level.
  std::array<std::string_view, 2> openPath{};
  std::array<SkinnedMenu*, 2> openMenu{};
  for (const StepMenuItem& item : resources(language).menus.stepList) {
    const auto& path = item.path;
    SkinnedMenu* target = menu.get();
    std::size_t level = 0;
    // A level opens a submenu while the next path entry is non-empty: a path {A, B, ""} puts
    // command B inside submenu A.
    for (; level < openPath.size() && !path[level + 1].empty(); ++level) {
      // Sharing covers only consecutive items: a repeated text after a different one opens a
      // second submenu.
      if (openMenu[level] == nullptr || openPath[level] != path[level]) {
        openMenu[level] = target->addSubMenu(toQString(path[level]));
        openPath[level] = path[level];
        // A new parent invalidates the open children, so later items cannot land under the old
        // parent's submenu.
        for (std::size_t deeper = level + 1; deeper < openMenu.size(); ++deeper) openMenu[deeper] = nullptr;
      }
      target = openMenu[level];
    }
    target->addCommand(toQString(path[level]), item.commandId);
  }
  return menu;
}

}  // namespace kov
