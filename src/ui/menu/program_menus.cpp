#include "ui/menu/program_menus.hpp"

#include <array>
#include <string_view>

#include "settings/language_texts.hpp"
#include "ui/menu/step_menu_table.hpp"
#include "ui/window/skin_fonts.hpp"

namespace kov {

std::unique_ptr<SkinnedMenu> makeTrayMenu(int languageEnglish, QWidget* parent) {
  auto menu = std::make_unique<SkinnedMenu>(toQString(trayMenuTitle(languageEnglish)), parent);
  for (const auto& item : trayMenuItems(languageEnglish)) menu->addCommand(toQString(item.text), item.commandId);
  return menu;
}

std::unique_ptr<SkinnedMenu> makeStepListMenu(int languageEnglish, QWidget* parent) {
  auto menu = std::make_unique<SkinnedMenu>(QString(), parent);
  // Rows sharing the texts of their first levels share those submenus: walk the rows keeping
  // the submenu open at each level.
  std::array<std::string_view, 2> openPath{};
  std::array<SkinnedMenu*, 2> openMenu{};
  for (const auto& row : kStepMenuRows) {
    const auto& path = languageEnglish != 0 ? row.english : row.chinese;
    const int id = languageEnglish != 0 ? row.englishId : row.chineseId;
    SkinnedMenu* target = menu.get();
    std::size_t level = 0;
    for (; level < openPath.size() && !path[level + 1].empty(); ++level) {
      if (openMenu[level] == nullptr || openPath[level] != path[level]) {
        openMenu[level] = target->addSubMenu(toQString(path[level]));
        openPath[level] = path[level];
        for (std::size_t deeper = level + 1; deeper < openMenu.size(); ++deeper) openMenu[deeper] = nullptr;
      }
      target = openMenu[level];
    }
    target->addCommand(toQString(path[level]), id);
  }
  return menu;
}

}  // namespace kov
