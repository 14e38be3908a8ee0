#pragma once
// The apply step: the working copy of the settings goes to the mouse as a fixed sequence of
// feature reports, to the desktop as pointer speed and wheel lines, and to the settings file on
// both sides of the reports.

#include <functional>

#include "common/ini_file.hpp"
#include "device/command_channel.hpp"
#include "device/desktop_pointer_session.hpp"
#include "settings/mouse_settings.hpp"
#include "settings/runtime_state.hpp"

namespace kov {

struct ApplyOutcome {
  // No slot held the left-click function: slot 0 was given it before anything was sent, so the
  // mouse never loses its left button. The window should tell the user.
  bool repairedLeftClick = false;
  int failedSends = 0;     // reports the device refused (all were still attempted)
  bool filesSaved = true;  // every settings-file write succeeded
};

// In this order, without pauses between reports:
//  1. CurConfig := runtime.currentConfig; the working copy saved as configuration 6 (applied);
//  2. six button-function reports (slots 0..5), each first setting slotReportsDpi[slot];
//  3. the wheel-status report;
//  4. four DPI reports (levels 0..3), each first setting appliedDpiCode[level];
//  5. appliedLedMode := ledMode, the lighting report;
//  6. repaint();
//  7. the pointer speed and then the wheel lines, each only when the desktop answers the query
//     for the value in force (the session keeps the speed found, for the exit);
//  8. the fire-time report;
//  9. the working copy saved as configuration runtime.currentConfig.
// Without a write collection no report goes out, but the files and the desktop still change.
// Runs on the window's thread; playback may send its reports in between, each report whole.
ApplyOutcome applySettings(MouseSettings& settings, const RuntimeState& runtime, IniFiles& ini,
                           CommandChannel& channel, DesktopPointerSession& pointer,
                           const std::function<void()>& repaint);

}  // namespace kov
