#pragma once
// The apply step: the working copy of the settings goes to the mouse as a fixed sequence of
// feature reports, to the desktop as pointer speed and wheel lines, and to the settings file on
// both sides of the reports.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "common/ini_file.hpp"
#include "device/command_channel.hpp"
#include "device/desktop_pointer_session.hpp"
#include "settings/mouse_settings.hpp"
#include "settings/runtime_state.hpp"

namespace kov {

// The settings an apply sends, one bit each, in sending order; a set bit in a result means at
// least one report of that group did not reach the mouse.
enum ApplyGroup : std::uint8_t {
  APPLY_BUTTON_FUNCTIONS = 1 << 0,
  APPLY_WHEEL_STATUS = 1 << 1,
  APPLY_DPI_LEVELS = 1 << 2,
  APPLY_LIGHTING = 1 << 3,
  APPLY_FIRE_TIME = 1 << 4,
};
using ApplyGroups = std::uint8_t;
inline constexpr ApplyGroups kAllApplyGroups =
    APPLY_BUTTON_FUNCTIONS | APPLY_WHEEL_STATUS | APPLY_DPI_LEVELS | APPLY_LIGHTING | APPLY_FIRE_TIME;

struct ApplyOutcome {
  // No slot held the left-click function: slot 0 was given it before anything was sent, so the
  // mouse never loses its left button. The window should tell the user.
  bool repairedLeftClick = false;
  // Keys whose values no control of the window can set: the nearest ones it can were sent and
  // saved instead (keepWithinSettableRange). The window should tell the user.
  std::vector<std::string_view> correctedKeys;
  int failedSends = 0;          // reports the device refused (all were still attempted)
  ApplyGroups failedGroups = 0;  // the settings those reports carried
  bool filesSaved = true;       // every settings-file write succeeded
};

// The thirteen reports of an apply, worked out from the working copy on the window's thread so
// that they can be sent from another one.
struct ApplyReports {
  std::array<std::uint8_t, kButtonSlots> deviceButton{};
  std::array<std::uint8_t, kButtonSlots> functionCode{};
  std::int32_t wheelStatus = 0;
  std::int32_t dpiLevel = 0;
  std::array<std::uint8_t, kDpiLevels> dpiCode{};
  std::uint8_t enableMask = 0;
  std::uint8_t lightingCode = 0;
  std::uint16_t fireValue = 0;
};

// The window-thread half before the reports: values the window cannot set moved to ones it
// can, the left-click repair, and the values kept for playback and the pages (slotReportsDpi,
// appliedDpiCode, appliedLedMode). Returns the reports to send; no file is touched (the caller
// saves what was applied with saveAppliedSettings, one write).
struct PreparedApply {
  ApplyReports reports;
  bool repairedLeftClick = false;
  std::vector<std::string_view> correctedKeys;
};
[[nodiscard]] PreparedApply prepareApply(MouseSettings& settings, const RuntimeState& runtime, IniFiles& ini);

// The reports for the working copy as it is, and the values kept for playback and the pages
// (slotReportsDpi, appliedDpiCode, appliedLedMode); no file is touched.
[[nodiscard]] ApplyReports prepareReports(MouseSettings& settings);

// The pointer speed and then the wheel lines, each only when the desktop answers the query.
void applyDesktopSettings(MouseSettings& settings, DesktopPointerSession& pointer);

// Sends the reports of the chosen groups in the wire order (buttons, wheel, DPI, lighting, fire
// time). A report is skipped, and its group counted as failed, once `cancelled` says so (the
// tool is ending). Returns the groups that did not all reach the mouse; adds to *failedSends.
ApplyGroups sendApplyReports(const ApplyReports& reports, ApplyGroups groups, CommandChannel& channel,
                             int* failedSends = nullptr, const std::function<bool()>& cancelled = {});

// The whole step on one thread, in this order, without pauses between reports:
//  1. values the window cannot set moved to ones it can, the left-click repair;
//  2. six button-function reports (slots 0..5), each first setting slotReportsDpi[slot];
//  3. the wheel-status report;
//  4. four DPI reports (levels 0..3), each first setting appliedDpiCode[level];
//  5. appliedLedMode := ledMode, the lighting report;
//  6. repaint();
//  7. the pointer speed and then the wheel lines, each only when the desktop answers the query
//     for the value in force (the session keeps the speed found, for the exit);
//  8. the fire-time report;
//  9. one write of the settings file: CurConfig := runtime.currentConfig, the working copy saved
//     as configuration 6 (applied) and as configuration runtime.currentConfig.
// Without a write collection no report goes out, but the files and the desktop still change.
// Playback may send its reports in between, each report whole.
ApplyOutcome applySettings(MouseSettings& settings, const RuntimeState& runtime, IniFiles& ini,
                           CommandChannel& channel, DesktopPointerSession& pointer,
                           const std::function<void()>& repaint);

}  // namespace kov
