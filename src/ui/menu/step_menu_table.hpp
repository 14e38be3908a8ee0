#pragma once
// The step list's context menu: what each of its items does. Its texts and command ids are each
// language's own (resources(language).menus.stepList, in the same order).
//
// A menu built in one language and a command arriving with the other language's id (a menu
// still open across a language switch) must do the same, so the window looks a command up with
// stepMenuCommand(), which knows every language's id of an item.

#include <array>
#include <cstdint>
#include <optional>

#include "core/macros/key_codes.hpp"
#include "core/macros/macro_record.hpp"
#include "core/settings/language_table.hpp"

namespace kov {

enum class StepMenuAction { InsertBefore, InsertAfter, ModifyDelay, Delete };

struct StepMenuCommand {
  StepMenuAction action = StepMenuAction::Delete;
  KeyCode key = 0;            // insert commands only
  std::uint8_t stepType = 0;  // kStepDown or kStepUp; insert commands only

  friend constexpr bool operator==(const StepMenuCommand&, const StepMenuCommand&) = default;
};

inline constexpr StepMenuCommand insertBefore(KeyCode key, std::uint8_t type) {
  return {StepMenuAction::InsertBefore, key, type};
}
inline constexpr StepMenuCommand insertAfter(KeyCode key, std::uint8_t type) {
  return {StepMenuAction::InsertAfter, key, type};
}

// In menu order: two insert submenus with three button submenus each, then two commands.
inline constexpr std::array<StepMenuCommand, kStepMenuItemCount> kStepMenuCommands{{
    insertBefore(kKeyMouseLeft, kStepDown),
    insertBefore(kKeyMouseLeft, kStepUp),
    insertBefore(kKeyMouseRight, kStepDown),
    insertBefore(kKeyMouseRight, kStepUp),
    insertBefore(kKeyMouseMiddle, kStepDown),
    insertBefore(kKeyMouseMiddle, kStepUp),
    insertAfter(kKeyMouseLeft, kStepDown),
    insertAfter(kKeyMouseLeft, kStepUp),
    insertAfter(kKeyMouseRight, kStepDown),
    insertAfter(kKeyMouseRight, kStepUp),
    insertAfter(kKeyMouseMiddle, kStepDown),
    insertAfter(kKeyMouseMiddle, kStepUp),
    {StepMenuAction::ModifyDelay, 0, 0},
    {StepMenuAction::Delete, 0, 0},
}};

// The command of any language's id of an item; nothing for an id no item has.
[[nodiscard]] constexpr std::optional<StepMenuCommand> stepMenuCommand(int commandId) {
  for (const LanguageResources* language : kLanguageTable) {
    for (std::size_t i = 0; i < kStepMenuItemCount; ++i) {
      if (language->menus.stepList[i].commandId == commandId) return kStepMenuCommands[i];
    }
  }
  return std::nullopt;
}

}  // namespace kov
