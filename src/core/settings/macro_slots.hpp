#pragma once
// Buttons name user macros by their slot (function 41 + slot). When the list of user macros
// changes under them, every button keeps playing what it played: a macro that moved is followed
// to its new slot, and a button whose macro is gone gets its slot's own default function back
// (defaultButtonFunction), never another macro that happens to take the slot.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/common/ini_file.hpp"
#include "core/settings/language.hpp"
#include "core/settings/mouse_settings.hpp"

namespace kov {

// How the user macro list changed.
struct MacroSlotChange {
  enum class Kind {
    Deleted,   // the macro at `index` was removed; the later ones moved down one slot
    Replaced,  // the whole list was replaced by `count` macros (an import)
    Restored,  // a deleted macro is back at `index` (an undo); the later ones moved up one slot
  };
  Kind kind = Kind::Deleted;
  int index = 0;
  int count = 0;
};

// The function a button at `slot` carries after the change; codes that name no user macro
// stay as they are.
[[nodiscard]] std::int32_t functionAfter(std::int32_t code, int slot, const MacroSlotChange& change) noexcept;

// One button whose macro is gone. profile: 0 for the working copy, else the configuration
// section (1..6) of the settings file.
struct LostMacro {
  int profile = 0;
  int slot = 0;
  int macro = 0;  // the slot of the macro it carried, before the change
  std::int32_t now = 0;
};

// Applies the change to the working copy; returns the buttons whose macro is gone. For a
// Restored change, `givenBack` are the buttons the delete took the macro from: each that still
// holds the function it was given then carries the macro again.
std::vector<LostMacro> followMacroSlots(MouseSettings& s, const MacroSlotChange& change,
                                        const std::vector<LostMacro>& givenBack = {});

struct FollowedFile {
  WriteCheck saved;  // why the file could not be written (it is then as it was)
  std::vector<LostMacro> lost;
};
// Applies the change to the buttons of configurations 1..6 of the settings file, as one atomic
// replacement of the file (none when nothing changes). Keys other than the changed button keys
// stay as the file holds them.
[[nodiscard]] FollowedFile followMacroSlots(IniFiles& ini, const std::string& configFile, const MacroSlotChange& change,
                                            const std::vector<LostMacro>& givenBack = {});

// One line naming every button whose macro is gone ("Right button: New tab was deleted, now
// Right click"): the working copy's, then those of the other profiles 1..5 (the current
// profile is what the working copy shows; configuration 6 follows what is applied). Empty when
// no button lost its macro. macroName: the name of a macro by its slot before the change;
// functionName: the name of a function code.
[[nodiscard]] std::string lostMacrosMessage(Language language, MacroSlotChange::Kind kind,
                                            const std::vector<LostMacro>& lost, int currentProfile,
                                            const std::function<std::string(int)>& macroName,
                                            const std::function<std::string(std::int32_t)>& functionName);

// A button that plays another macro after the user macro list was replaced by another one
// (a language switch): the macro it now plays, nothing when the new list has none there.
struct NowPlays {
  int slot = 0;
  std::optional<std::string> macro;
};
// "Right button now plays Close tab; …"; empty when the list is empty.
[[nodiscard]] std::string nowPlaysMessage(Language language, const std::vector<NowPlays>& buttons);

}  // namespace kov
