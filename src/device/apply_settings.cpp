#include "device/apply_settings.hpp"

#include "settings/settings_store.hpp"

namespace kov {

namespace {

void count(ApplyOutcome& outcome, SendResult result) {
  if (result == SendResult::Failed) ++outcome.failedSends;
}

}  // namespace

ApplyOutcome applySettings(MouseSettings& s, const RuntimeState& runtime, IniFiles& ini, CommandChannel& channel,
                           DesktopPointerSession& pointer, const std::function<void()>& repaint) {
  ApplyOutcome outcome;
  // A configuration without the left-click function (an all-zero section, a foreign file)
  // would take the left button away, and every later start would apply it again.
  outcome.repairedLeftClick = ensureLeftClickSlot(s);

  const std::string configFile = runtime.configFilePath();
  const std::int32_t currentConfig = runtime.currentConfig.load();
  outcome.filesSaved = writeCurrentConfig(ini, configFile, currentConfig);
  outcome.filesSaved = saveSettings(ini, configFile, APPLIED_CONFIG, s) && outcome.filesSaved;

  for (int slot = 0; slot < kButtonSlots; ++slot) {
    const DeviceFunction function = deviceFunction(s.buttonFunction[slot].load());
    s.slotReportsDpi[slot] = function.reportsDpi ? 1 : 0;
    count(outcome, channel.sendButtonFunction(static_cast<std::uint8_t>(slotDeviceButton[slot]), function.code));
  }
  count(outcome, channel.sendWheelStatus(s.wheelStatus.load()));

  const std::uint8_t enableMask = dpiEnableMask(s);
  for (int level = 0; level < kDpiLevels; ++level) {
    s.appliedDpiCode[level] = dpiDeviceCode(s.dpiStep[level]);
    count(outcome, channel.sendDpiLevel(s.dpiLevel.load(), level, s.appliedDpiCode[level], enableMask));
  }

  s.appliedLedMode = s.ledMode;
  count(outcome, channel.sendLedStatus(ledDeviceCode(s.ledMode)));

  if (repaint) repaint();

  const std::int32_t speed = systemMouseSpeed(s.pointerSpeed);
  if (pointer.set(PointerSetting::Speed, speed)) s.appliedMouseSpeed = static_cast<std::uint8_t>(speed);
  (void)pointer.set(PointerSetting::WheelLines, wheelScrollLines(s.wheelSpeed));  // no answer: left alone

  count(outcome, channel.sendFireTime(deviceFireValue(s.fireTime)));

  outcome.filesSaved = saveSettings(ini, configFile, currentConfig, s) && outcome.filesSaved;
  return outcome;
}

}  // namespace kov
