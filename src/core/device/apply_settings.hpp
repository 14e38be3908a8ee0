#pragma once
// The apply step: the working copy of the settings goes to the mouse as a fixed sequence of
// feature reports, to the desktop as pointer speed and wheel lines, and to the settings file.
// One function runs it (runApply); the mouse, the desktop and the thread that sends are handed
// to it.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/common/ini_file.hpp"
#include "core/device/command_channel.hpp"
#include "core/device/desktop_pointer_session.hpp"
#include "core/settings/mouse_settings.hpp"
#include "core/settings/runtime_state.hpp"
#include "core/settings/settings_table.hpp"

namespace kov {

// The settings an apply sends, one bit each, in sending order: the mouse's setting groups of
// settings_table.hpp. A set bit in a result means at least one report of that group did not
// reach the mouse.
using ApplyGroups = std::uint8_t;
[[nodiscard]] constexpr ApplyGroups applyGroup(SettingGroup group) noexcept {
  return static_cast<ApplyGroups>(1u << static_cast<unsigned>(group));
}
inline constexpr ApplyGroups kApplyButtonFunctions = applyGroup(SettingGroup::ButtonFunctions);
inline constexpr ApplyGroups kApplyWheelStatus = applyGroup(SettingGroup::WheelStatus);
inline constexpr ApplyGroups kApplyDpiLevels = applyGroup(SettingGroup::DpiLevels);
inline constexpr ApplyGroups kApplyLighting = applyGroup(SettingGroup::Lighting);
inline constexpr ApplyGroups kApplyFireTime = applyGroup(SettingGroup::FireTime);
inline constexpr ApplyGroups kAllApplyGroups = static_cast<ApplyGroups>((1u << kSettingGroupCount) - 1);
static_assert(kSettingGroupCount <= 8 * sizeof(ApplyGroups), "one bit per group");

// How many reports an apply sends (one per button slot, the wheel, one per DPI level, the
// lighting, the fire time), and the command of the last of them: what waits for a whole apply to
// reach the mouse counts these (the tests, and the end-to-end scripts through
// `kov-glide-vmouse --apply-reports`).
inline constexpr int kApplyReportCount = kButtonSlots + 1 + kDpiLevels + 1 + 1;
inline constexpr std::uint8_t kApplyLastCommand = kCmdFireTime;

// The reports of an apply (kApplyReportCount), worked out from the working copy on the window's
// thread so that they can be sent from another one.
struct ApplyReports {
  std::array<std::uint8_t, kButtonSlots> deviceButton{};
  std::array<std::uint8_t, kButtonSlots> functionCode{};
  std::int32_t wheelStatus = 0;
  std::int32_t dpiLevel = 0;
  std::array<std::uint8_t, kDpiLevels> dpiCode{};
  std::uint8_t enableMask = 0;
  std::uint8_t lightingCode = 0;
  std::uint16_t fireValue = 0;
#ifdef KOV_TRIAL_SETTING
  std::uint8_t trialByte = 0;
#endif
};

struct ApplyOutcome {
  // No slot held the left-click function: slot 0 was given it before anything was sent, so the
  // mouse never loses its left button. The window should tell the user.
  bool repairedLeftClick = false;
  // Keys whose values no control of the window can set: the nearest ones it can were sent and
  // saved instead (keepWithinSettableRange). The window should tell the user.
  std::vector<std::string_view> correctedKeys;
  int failedSends = 0;           // reports the device refused (all were still attempted)
  ApplyGroups failedGroups = 0;  // the settings those reports carried
  WriteCheck filesSaved;         // the settings file took the apply's write, else why not
  ApplyReports reports;          // what was sent (a resume sends it again)
};

// The reports for the working copy as it is, and the values kept for playback and the pages
// (slotReportsDpi, appliedDpiCode, appliedLedMode); no file is touched. The copy is expected
// kept within range already (runApply does that first); a value that is not is narrowed to the
// byte without wrapping.
[[nodiscard]] ApplyReports prepareReports(MouseSettings& settings);

// Sends the reports of the chosen groups in the wire order (buttons, wheel, DPI, lighting, fire
// time). A report is skipped, and its group counted as failed, once `cancelled` says so (the
// tool is ending). Returns the groups that did not all reach the mouse; adds to *failedSends.
ApplyGroups sendApplyReports(const ApplyReports& reports, ApplyGroups groups, CommandChannel& channel,
                             int* failedSends = nullptr, const std::function<bool()>& cancelled = {});

// Where an apply reaches beyond the working copy and the settings file.
struct ApplyTargets {
  CommandChannel& channel;         // the mouse
  DesktopPointerSession& desktop;  // the desktop's pointer speed and wheel lines
  // Runs `reports`, which may stall on a mouse that does not answer, and after it `afterReports`,
  // in posting order on the thread that talks to the mouse; `afterReports` must run even when
  // `reports` was given up on. Empty: both run at once on the caller's thread.
  std::function<void(std::function<void()> reports, std::function<void()> afterReports)> post;
  // True once the tool is ending: the reports not yet sent are skipped and no outcome follows.
  std::function<bool()> ending;
  // The whole outcome, once the reports are out and the file written: on whichever of the two
  // threads finished its part last. Not called once the tool is ending.
  std::function<void(const ApplyOutcome&)> finished;
};

// Whether an apply makes the working copy the user's configuration on disk. Leave: a profile
// taken because an application came to the front (Config1..5, CurConfig and Config6 untouched).
enum class ApplySaving : std::uint8_t { Save, Leave };

// The apply step, in this order:
//  1. values the window cannot set moved to the nearest ones it can, then the left-click repair;
//  2. the reports worked out, keeping slotReportsDpi, appliedDpiCode and appliedLedMode;
//  3. posted: the kApplyReportCount reports in the wire order (six buttons, wheel, four DPI
//     levels, lighting, fire time), without pauses; a refused report is counted and the rest
//     still go;
//  4. the pointer speed and then the wheel lines, each only when the desktop answers the query
//     for the value in force (the session keeps the speed found, for the exit);
//  5. (Save) one write of the settings file on the caller's thread, so that what it reads next
//     finds it even while the mouse stalls: CurConfig := runtime.currentConfig, VER_SEL := the
//     language in force, the working copy
//     as configuration 6 (applied) and as configuration runtime.currentConfig;
//  6. `finished`, once both the reports and the write are done.
// No step stops another: a refused report, a desktop that does not answer and a failed write
// each leave the rest to go on. Without a write collection no report goes out, but the file and
// the desktop still change. Playback may send its reports in between, each report whole.
// Returns what is known at once (all but failedSends and failedGroups, which come with
// `finished`).
ApplyOutcome runApply(MouseSettings& settings, const RuntimeState& runtime, IniFiles& ini, const ApplyTargets& targets,
                      ApplySaving saving = ApplySaving::Save);

}  // namespace kov
