#pragma once
// The step list's context menu: every row in both languages with its two command ids and what
// it does. The texts are kept exactly as the menus have always shown them, trailing blanks
// included.
//
// Each row carries one id per language. A menu built in one language and a command arriving
// with the other language's id (a menu still open across a language switch) must do the same,
// so the window looks a command up with stepMenuCommand(), which knows both ids of a row.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "macros/key_codes.hpp"
#include "macros/macro_record.hpp"

namespace kov {

enum class StepMenuAction { InsertBefore, InsertAfter, ModifyDelay, Delete };

struct StepMenuCommand {
  StepMenuAction action = StepMenuAction::Delete;
  KeyCode key = 0;           // insert commands only
  std::uint8_t stepType = 0;  // kStepDown or kStepUp; insert commands only

  friend constexpr bool operator==(const StepMenuCommand&, const StepMenuCommand&) = default;
};

// One item: its path from the menu's top (submenu texts, then the item's own text; unused
// levels empty) in each language, the id of each language, and the command.
struct StepMenuRow {
  std::array<std::string_view, 3> english;
  std::array<std::string_view, 3> chinese;
  int englishId;
  int chineseId;
  StepMenuCommand command;
};

inline constexpr StepMenuCommand insertBefore(KeyCode key, std::uint8_t type) {
  return {StepMenuAction::InsertBefore, key, type};
}
inline constexpr StepMenuCommand insertAfter(KeyCode key, std::uint8_t type) {
  return {StepMenuAction::InsertAfter, key, type};
}

// In menu order: two insert submenus with three button submenus each, then two commands.
inline constexpr std::array<StepMenuRow, 14> kStepMenuRows{{
    {{"Add Forward", "Left Button", "Down "}, {"项前插入    ", "左键    ", "向下    "}, 32802, 32817,
     insertBefore(kKeyMouseLeft, kStepDown)},
    {{"Add Forward", "Left Button", "Up"}, {"项前插入    ", "左键    ", "向上"}, 32803, 32818,
     insertBefore(kKeyMouseLeft, kStepUp)},
    {{"Add Forward", "Right Button", "Down"}, {"项前插入    ", "右键", "向下    "}, 32804, 32820,
     insertBefore(kKeyMouseRight, kStepDown)},
    {{"Add Forward", "Right Button", "Up"}, {"项前插入    ", "右键", "向上"}, 32805, 32821,
     insertBefore(kKeyMouseRight, kStepUp)},
    {{"Add Forward", "Mid Button", "Down"}, {"项前插入    ", "中键", "向下    "}, 32806, 32823,
     insertBefore(kKeyMouseMiddle, kStepDown)},
    {{"Add Forward", "Mid Button", "Up"}, {"项前插入    ", "中键", "向上"}, 32807, 32824,
     insertBefore(kKeyMouseMiddle, kStepUp)},
    {{"Add Backward", "Left Button", "Down "}, {"项后插入", "左键   ", "向下  "}, 32809, 32829,
     insertAfter(kKeyMouseLeft, kStepDown)},
    {{"Add Backward", "Left Button", "Up"}, {"项后插入", "左键   ", "向上"}, 32810, 32830,
     insertAfter(kKeyMouseLeft, kStepUp)},
    {{"Add Backward", "Right Button", "Down"}, {"项后插入", "右键   ", "向下   "}, 32811, 32831,
     insertAfter(kKeyMouseRight, kStepDown)},
    {{"Add Backward", "Right Button", "Up"}, {"项后插入", "右键   ", "向上"}, 32812, 32832,
     insertAfter(kKeyMouseRight, kStepUp)},
    {{"Add Backward", "Mid Button", "Down"}, {"项后插入", "中键   ", "向下   "}, 32813, 32833,
     insertAfter(kKeyMouseMiddle, kStepDown)},
    {{"Add Backward", "Mid Button", "Up"}, {"项后插入", "中键   ", "向上"}, 32814, 32834,
     insertAfter(kKeyMouseMiddle, kStepUp)},
    {{"Modify Delay", "", ""}, {"修改延迟", "", ""}, 32780, 32835, {StepMenuAction::ModifyDelay, 0, 0}},
    {{"Delete", "", ""}, {"删除", "", ""}, 32781, 32836, {StepMenuAction::Delete, 0, 0}},
}};

// The command of either language's id of a row; nothing for an id no row has.
[[nodiscard]] constexpr std::optional<StepMenuCommand> stepMenuCommand(int commandId) {
  for (const auto& row : kStepMenuRows)
    if (row.englishId == commandId || row.chineseId == commandId) return row.command;
  return std::nullopt;
}

}  // namespace kov
