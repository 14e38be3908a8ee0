#include "device/apply_settings.hpp"

#include "settings/settings_store.hpp"
#include "settings/settings_values.hpp"

namespace kov {

namespace {

// The settings model's slots and levels are the mouse's buttons and DPI levels.
static_assert(kButtonSlots == kDeviceButtons, "one slot per device button");
static_assert(kDpiLevels == kDeviceDpiLevels, "one settings level per device DPI level");

constexpr ApplyGroups kAllBeforeFireTime = APPLY_BUTTON_FUNCTIONS | APPLY_WHEEL_STATUS | APPLY_DPI_LEVELS | APPLY_LIGHTING;

}  // namespace

PreparedApply prepareApply(MouseSettings& s, const RuntimeState& runtime, IniFiles& ini) {
  PreparedApply prepared;
  // Nothing the window could not have set reaches the mouse (a hand-edited file, one written by
  // another tool); the working copy keeps what was sent, so the saves below write it too.
  const std::int32_t profile = runtime.currentConfig.load();
  prepared.correctedKeys = keepWithinSettableRange(s, [&](MouseSettings& factory) {
    (void)loadFactorySettings(ini, factorySourceOf(runtime), profile, factory);
  });
  // A configuration without the left-click function (an all-zero section, a foreign file)
  // would take the left button away, and every later start would apply it again.
  prepared.repairedLeftClick = ensureLeftClickSlot(s);

  prepared.reports = prepareReports(s);
  return prepared;
}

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
    s.appliedDpiCode[level] = dpiDeviceCode(s.dpiStep[level]);
    r.dpiCode[level] = s.appliedDpiCode[level];
  }
  s.appliedLedMode = s.ledMode;
  r.lightingCode = ledDeviceCode(s.ledMode);
  r.fireValue = deviceFireValue(s.fireTime);
  return r;
}

void applyDesktopSettings(MouseSettings& s, DesktopPointerSession& pointer) {
  const std::int32_t speed = systemMouseSpeed(s.pointerSpeed);
  if (pointer.set(PointerSetting::Speed, speed)) s.appliedMouseSpeed = static_cast<std::uint8_t>(speed);
  (void)pointer.set(PointerSetting::WheelLines, wheelScrollLines(s.wheelSpeed));  // no answer: left alone
}

ApplyGroups sendApplyReports(const ApplyReports& r, ApplyGroups groups, CommandChannel& channel, int* failedSends,
                             const std::function<bool()>& cancelled) {
  ApplyGroups failed = 0;
  // A failed send is not retried and does not stop the others: each report stands alone.
  const auto send = [&](ApplyGroup group, const auto& report) {
    if (cancelled && cancelled()) {
      failed |= group;
      return;
    }
    if (report() != SendResult::Failed) return;
    failed |= group;
    if (failedSends != nullptr) ++*failedSends;
  };
  if (groups & APPLY_BUTTON_FUNCTIONS)
    for (int slot = 0; slot < kButtonSlots; ++slot)
      send(APPLY_BUTTON_FUNCTIONS, [&] { return channel.sendButtonFunction(r.deviceButton[slot], r.functionCode[slot]); });
  if (groups & APPLY_WHEEL_STATUS) send(APPLY_WHEEL_STATUS, [&] { return channel.sendWheelStatus(r.wheelStatus); });
  if (groups & APPLY_DPI_LEVELS)
    for (int level = 0; level < kDpiLevels; ++level)
      send(APPLY_DPI_LEVELS, [&] { return channel.sendDpiLevel(r.dpiLevel, level, r.dpiCode[level], r.enableMask); });
  if (groups & APPLY_LIGHTING) send(APPLY_LIGHTING, [&] { return channel.sendLedStatus(r.lightingCode); });
  if (groups & APPLY_FIRE_TIME) send(APPLY_FIRE_TIME, [&] { return channel.sendFireTime(r.fireValue); });
  return failed;
}

ApplyOutcome applySettings(MouseSettings& s, const RuntimeState& runtime, IniFiles& ini, CommandChannel& channel,
                           DesktopPointerSession& pointer, const std::function<void()>& repaint) {
  const PreparedApply prepared = prepareApply(s, runtime, ini);
  ApplyOutcome outcome;
  outcome.repairedLeftClick = prepared.repairedLeftClick;
  outcome.correctedKeys = prepared.correctedKeys;
  outcome.failedGroups = sendApplyReports(prepared.reports, kAllBeforeFireTime, channel, &outcome.failedSends);
  if (repaint) repaint();
  applyDesktopSettings(s, pointer);
  outcome.failedGroups |= sendApplyReports(prepared.reports, APPLY_FIRE_TIME, channel, &outcome.failedSends);
  outcome.filesSaved = saveAppliedSettings(ini, runtime.configFilePath(), runtime.currentConfig.load(), s);
  return outcome;
}

}  // namespace kov
