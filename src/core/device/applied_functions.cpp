/*
 * Keeps AppliedFunctions, the atomics the device threads answer presses from, in step with what
 * reached the mouse. setButton writes a function together with its DPI-report flag, so take and
 * followMacroSlots keep slotReportsDpi matching buttonFunction. buttonReports and saveDpiLevel
 * read the atomics back to re-send the buttons or save the level, and mouseMustKnow compares two
 * functions only by what the mouse is sent.
 */
#include "core/device/applied_functions.hpp"

#include "core/device/device_protocol.hpp"
#include "core/macros/macro_record.hpp"
#include "core/settings/settings_store.hpp"

namespace kov {

namespace {

void setButton(AppliedFunctions& a, std::size_t slot, std::int32_t function) noexcept {
  a.buttonFunction[slot] = function;
  // The flag follows the function; the two are separate stores, so a reader between them can see
  // the new function with the old flag.
  a.slotReportsDpi[slot] = deviceFunction(function).reportsDpi ? 1 : 0;
}

}  // namespace

void AppliedFunctions::take(const MouseSettings& sent, std::int32_t n) noexcept {
  // Each slot is loaded and stored on its own; profile is set last.
  for (std::size_t slot = 0; slot < kButtonSlots; ++slot) setButton(*this, slot, sent.buttonFunction[slot].load());
  macroLoopMode = sent.macroLoopMode.load();
  dpiLevel = sent.dpiLevel.load();
  profile = n;
}

std::array<std::int32_t, kButtonSlots> AppliedFunctions::buttons() const noexcept {
  std::array<std::int32_t, kButtonSlots> out{};
  for (std::size_t slot = 0; slot < kButtonSlots; ++slot) out[slot] = buttonFunction[slot].load();
  return out;
}

std::vector<LostMacro> AppliedFunctions::followMacroSlots(const MacroSlotChange& change,
                                                          const std::vector<LostMacro>& givenBack) {
  std::vector<LostMacro> lost;
  for (int slot = 0; slot < kButtonSlots; ++slot) {
    const auto i = static_cast<std::size_t>(slot);
    const std::int32_t before = buttonFunction[i].load();
    std::int32_t after = functionAfter(before, slot, change);
    // For a Restored change, a mouse button listed in givenBack that still holds what it was given
    // goes back to the restored macro at change.index.
    if (change.kind == MacroSlotChange::Kind::Restored)
      for (const LostMacro& b : givenBack)
        if (b.profile == kOnMouseProfile && b.slot == slot && b.now == before)
          after = kFirstUserMacroFunction + change.index;
    if (after == before) continue;
    setButton(*this, i, after);
    // Only a button left without a user macro is reported, with the macro index it held and the
    // function it holds now.
    if (functionKind(after) != FunctionKind::UserMacro)
      lost.push_back({kOnMouseProfile, slot, before - kFirstUserMacroFunction, after});
  }
  return lost;
}

WriteCheck AppliedFunctions::saveDpiLevel(IniFiles& ini, const std::string& file, std::int32_t n) const {
  // Only the level is filled in; every other field of DeviceThreadSettings stays at its default.
  DeviceThreadSettings level;
  level.dpiLevel = dpiLevel.load();
  return kov::saveDpiLevel(ini, file, n, level);
}

bool mouseMustKnow(std::int32_t before, std::int32_t after) noexcept {
  const DeviceFunction was = deviceFunction(before);
  const DeviceFunction is = deviceFunction(after);
  // Two different tool functions with the same code and DPI flag need no new report.
  return was.code != is.code || was.reportsDpi != is.reportsDpi;
}

ApplyReports AppliedFunctions::buttonReports() const noexcept {
  ApplyReports reports;
  const auto functions = buttons();
  for (std::size_t slot = 0; slot < kButtonSlots; ++slot) {
    // Only the button reports are filled; wheel, DPI, lighting and fire values keep their
    // defaults.
    reports.deviceButton[slot] = static_cast<std::uint8_t>(slotDeviceButton[slot]);
    reports.functionCode[slot] = deviceFunction(functions[slot]).code;
  }
  return reports;
}

}  // namespace kov
