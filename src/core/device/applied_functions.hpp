#pragma once
// What the mouse was last configured with, as far as the device threads need it to answer a
// press: each button's function (the tool runs those the mouse leaves to it), which buttons
// report a DPI change, the macro loop mode, the DPI level the mouse is at and the profile whose
// section takes that level.
//
// Only what reaches the mouse changes it: an apply (Apply, the start-up apply, a resume,
// --profile N), a switch to a profile linked to an application, and a change of the user macro
// list under the buttons. The window's working copy never reaches it: an edit not applied, a
// profile only chosen in the strip or a page switch changes nothing a press does. The macros'
// steps and repeat settings are not part of it: they are the user's macro file, saved with each
// edit, and a press plays a macro as that file holds it.
//
// Every member is an atomic: the window's thread writes, the listener and the executor read, and
// the listener writes the DPI level. A press that comes while an apply is taken may find some
// buttons of the old configuration and some of the new, each whole.

#include <array>
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "core/common/ini_file.hpp"
#include "core/device/apply_settings.hpp"
#include "core/settings/macro_slots.hpp"
#include "core/settings/mouse_settings.hpp"

namespace kov {

// LostMacro::profile of a button on the mouse (the file's are 1..6, the working copy's 0).
inline constexpr int kOnMouseProfile = -1;

struct AppliedFunctions {
  std::array<std::atomic<std::int32_t>, kButtonSlots> buttonFunction{};
  std::array<std::atomic<std::int32_t>, kButtonSlots> slotReportsDpi{};
  std::atomic<std::int32_t> macroLoopMode{0};
  std::atomic<std::int32_t> dpiLevel{0};
  std::atomic<std::int32_t> profile{0};  // 1..5; 0 before the first apply

  // The working copy as an apply or a switch sent it, as profile n.
  void take(const MouseSettings& sent, std::int32_t n) noexcept;
  // The six buttons' functions as the function reports carry them.
  [[nodiscard]] std::array<std::int32_t, kButtonSlots> buttons() const noexcept;
  // The six button reports for what the mouse carries (the other reports are left empty): what a
  // change of the macro list under the buttons re-sends. Taken from what an apply sent, so the
  // values are those the apply kept within range, the left click included.
  [[nodiscard]] ApplyReports buttonReports() const noexcept;
  // The user macro list changed under the buttons: each follows its macro as the working copy
  // and the file do. Returns the buttons whose macro is gone (profile kOnMouseProfile); for a
  // Restored change, those of `givenBack` that still hold what they were given carry the macro
  // again. Whether the mouse must be told: see mouseMustKnow.
  std::vector<LostMacro> followMacroSlots(const MacroSlotChange& change, const std::vector<LostMacro>& givenBack);
  // Writes the mouse's DPI level into configuration n of the settings file.
  [[nodiscard]] WriteCheck saveDpiLevel(IniFiles& ini, const std::string& file, std::int32_t n) const;
};

// Whether the mouse runs a button differently after its function went from `before` to `after`
// (the tool's functions all reach the mouse as one code).
[[nodiscard]] bool mouseMustKnow(std::int32_t before, std::int32_t after) noexcept;

}  // namespace kov
