#include "core/device/apply_settings.hpp"

#include <algorithm>
#include <atomic>
#include <memory>
#include <utility>

#include "core/settings/settings_store.hpp"
#include "core/settings/settings_values.hpp"

namespace kov {

namespace {

// The settings model's slots and levels are the mouse's buttons and DPI levels.
static_assert(kButtonSlots == kDeviceButtons, "one slot per device button");
static_assert(kDpiLevels == kDeviceDpiLevels, "one settings level per device DPI level");

// Values the window cannot set moved to ones it can, and the left click repaired.
void settleWorkingCopy(MouseSettings& s, const RuntimeState& runtime, const IniFiles& ini, ApplyOutcome& outcome) {
  // Nothing the window could not have set reaches the mouse (a hand-edited file, one written by
  // another tool); the working copy keeps what was sent, so the save writes it too.
  const std::int32_t profile = runtime.currentConfig.load();
  outcome.correctedKeys = keepWithinSettableRange(
      s, [&](MouseSettings& factory) { (void)loadFactorySettings(ini, factorySourceOf(runtime), profile, factory); });
  // A configuration without the left-click function (an all-zero section, a foreign file)
  // would take the left button away, and every later start would apply it again.
  outcome.repairedLeftClick = ensureLeftClickSlot(s);
}

// A kept value narrowed to the byte a report carries: never wrapped, whatever it is.
std::uint8_t toByte(std::int32_t value) { return static_cast<std::uint8_t>(std::clamp(value, 0, 0xFF)); }

void applyDesktopSettings(MouseSettings& s, DesktopPointerSession& pointer) {
  const std::int32_t speed = systemMouseSpeed(s.pointerSpeed);
  if (pointer.set(PointerSetting::Speed, speed)) s.appliedMouseSpeed = static_cast<std::uint8_t>(speed);
  (void)pointer.set(PointerSetting::WheelLines, wheelScrollLines(s.wheelSpeed));  // no answer: left alone
}

// The outcome the two halves of an apply fill in, told by whichever finishes last.
struct SharedOutcome {
  ApplyOutcome outcome;
  std::atomic<int> halvesLeft{2};
  std::function<bool()> ending;
  std::function<void(const ApplyOutcome&)> finished;

  void halfDone() {
    if (halvesLeft.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
    if (finished && !(ending && ending())) finished(outcome);
  }
};

}  // namespace

ApplyReports prepareReports(MouseSettings& s) {
  ApplyReports r;
  for (int slot = 0; slot < kButtonSlots; ++slot) {
    const DeviceFunction function = deviceFunction(s.buttonFunction[slot].load());
    s.slotReportsDpi[slot] = function.reportsDpi ? 1 : 0;
    r.deviceButton[slot] = static_cast<std::uint8_t>(slotDeviceButton[slot]);
    r.functionCode[slot] = function.code;
  }
  r.wheelStatus = s.wheelStatus;
  r.dpiLevel = s.dpiLevel.load();
  r.enableMask = dpiEnableMask(s);
  for (int level = 0; level < kDpiLevels; ++level) {
    s.appliedDpiCode[level] = dpiDeviceCode(toByte(s.dpiStep[level]));
    r.dpiCode[level] = s.appliedDpiCode[level];
  }
  s.appliedLedMode = toByte(s.ledMode);
  r.lightingCode = ledDeviceCode(toByte(s.ledMode));
  r.fireValue = deviceFireValue(s.fireTime);
#ifdef KOV_TRIAL_SETTING
  r.trialByte = toByte(s.trialSetting);
#endif
  return r;
}

ApplyGroups sendApplyReports(const ApplyReports& r, ApplyGroups groups, CommandChannel& channel, int* failedSends,
                             const std::function<bool()>& cancelled) {
  ApplyGroups failed = 0;
  // A failed send is not retried and does not stop the others: each report stands alone.
  const auto send = [&](ApplyGroups group, const auto& report) {
    if (cancelled && cancelled()) {
      failed |= group;
      return;
    }
    if (report() != SendResult::Failed) return;
    failed |= group;
    if (failedSends != nullptr) ++*failedSends;
  };
  if (groups & kApplyButtonFunctions)
    for (int slot = 0; slot < kButtonSlots; ++slot)
      send(kApplyButtonFunctions,
           [&] { return channel.sendButtonFunction(r.deviceButton[slot], r.functionCode[slot]); });
  if (groups & kApplyWheelStatus) send(kApplyWheelStatus, [&] { return channel.sendWheelStatus(r.wheelStatus); });
  if (groups & kApplyDpiLevels)
    for (int level = 0; level < kDpiLevels; ++level)
      send(kApplyDpiLevels, [&] { return channel.sendDpiLevel(r.dpiLevel, level, r.dpiCode[level], r.enableMask); });
  if (groups & kApplyLighting) send(kApplyLighting, [&] { return channel.sendLedStatus(r.lightingCode); });
#ifdef KOV_TRIAL_SETTING
  if (groups & kApplyFireTime) send(kApplyFireTime, [&] { return channel.sendFireTime(r.fireValue, r.trialByte); });
#else
  if (groups & kApplyFireTime) send(kApplyFireTime, [&] { return channel.sendFireTime(r.fireValue); });
#endif
  return failed;
}

ApplyOutcome runApply(MouseSettings& s, const RuntimeState& runtime, IniFiles& ini, const ApplyTargets& targets,
                      ApplySaving saving) {
  auto shared = std::make_shared<SharedOutcome>();
  shared->ending = targets.ending;
  shared->finished = targets.finished;
  settleWorkingCopy(s, runtime, ini, shared->outcome);
  const ApplyReports reports = prepareReports(s);

  // The reports go first, so that the mouse has them while this thread writes the file. The send
  // thread fills in the reports' part of the outcome, this thread the file's.
  auto sendReports = [&channel = targets.channel, shared, reports] {
    shared->outcome.failedGroups =
        sendApplyReports(reports, kAllApplyGroups, channel, &shared->outcome.failedSends, shared->ending);
  };
  auto afterReports = [shared] { shared->halfDone(); };
  if (targets.post) {
    targets.post(std::move(sendReports), std::move(afterReports));
  } else {
    sendReports();
    afterReports();
  }
  applyDesktopSettings(s, targets.desktop);
  ApplyOutcome now;
  now.repairedLeftClick = shared->outcome.repairedLeftClick;
  now.correctedKeys = shared->outcome.correctedKeys;
  now.reports = reports;
  // One write of the settings file (CurConfig, what was applied, the configuration itself): one
  // sync instead of one per section.
  if (saving == ApplySaving::Save)
    now.filesSaved =
        saveAppliedSettings(ini, runtime.configFilePath(), runtime.currentConfig.load(), s, runtime.language.load());
  shared->outcome.filesSaved = now.filesSaved;
  shared->halfDone();
  return now;
}

}  // namespace kov
