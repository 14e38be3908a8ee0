/*
 * Implements the function-code ranges, the clamped value tables and the window's edits of
 * MouseSettings, and checks at compile time that DeviceThreadSettings holds only atomics. An edit
 * given a slot or level index out of range does nothing. Two rules hold across the edits: after
 * setButtonFunction some slot holds the left-click function, and toggleDpiLevelEnabled never
 * leaves every level off and moves the current level away from one it disables. DPI steps and
 * speeds are stored as given, and the mapping functions clamp them only when they map them.
 */
#include "core/settings/mouse_settings.hpp"

#include <algorithm>
#include <type_traits>


namespace kov {

namespace {

// False by default and true for std::atomic<T> and for a std::array of atomics of any length, the
// two shapes a DeviceThreadSettings member may take.
template <class T>
constexpr bool kIsAtomic = false;
template <class T>
constexpr bool kIsAtomic<std::atomic<T>> = true;
template <class T, std::size_t N>
constexpr bool kIsAtomic<std::array<std::atomic<T>, N>> = true;

// Binds every member of DeviceThreadSettings: a member added without being listed here breaks
// the binding, and one that is not atomic breaks the assertion.
[[maybe_unused]] void checkOnlyAtomics(DeviceThreadSettings& s) {
  [[maybe_unused]] auto& [buttonFunction, macroLoopMode, dpiLevel, appliedLedMode, slotReportsDpi] = s;
  // This needs no call, because the binding and the assertion are checked when the function is
  // compiled. decltype of each binding gives the member's declared type, and remove_cvref_t strips
  // any const before the test.
  static_assert(kIsAtomic<std::remove_cvref_t<decltype(buttonFunction)>> &&
                    kIsAtomic<std::remove_cvref_t<decltype(macroLoopMode)>> &&
                    kIsAtomic<std::remove_cvref_t<decltype(dpiLevel)>> &&
                    kIsAtomic<std::remove_cvref_t<decltype(appliedLedMode)>> &&
                    kIsAtomic<std::remove_cvref_t<decltype(slotReportsDpi)>>,
                "the device threads may only share atomics with the window");
}

bool validSlot(int slot) { return slot >= 0 && slot < kButtonSlots; }
bool validLevel(int level) { return level >= 0 && level < kDpiLevels; }

bool anySlotHoldsLeftClick(const MouseSettings& s) {
  // Each atomic slot is loaded, and the search stops at the first one holding kLeftClickFunction.
  return std::any_of(s.buttonFunction.begin(), s.buttonFunction.end(),
                     [](const auto& code) { return code.load() == kLeftClickFunction; });
}

}  // namespace

FunctionKind functionKind(std::int32_t code) noexcept {
  // The ranges do not overlap, so the order of the tests does not matter; 0, 7 or 53 falls through
  // to None.
  if ((code >= 1 && code <= 6) || (code >= 11 && code <= 17)) return FunctionKind::Mouse;
  if (code >= 21 && code <= 30) return FunctionKind::MediaKey;
  if (code >= 31 && code <= 38) return FunctionKind::ConstMacro;
  if (code == 39 || code == 40) return FunctionKind::Program;
  if (code >= 41 && code <= 52) return FunctionKind::UserMacro;
  return FunctionKind::None;
}

std::int32_t dpiValue(std::int32_t step) noexcept {
  constexpr std::array<std::int32_t, kDpiStepChoices> values{800, 1200, 1600, 2400, 3200};
  return values[std::clamp(step, 0, kTopDpiStep)];
}

std::int32_t systemMouseSpeed(std::int32_t step) noexcept {
  // Ten entries, one per step 0..kTopSpeedStep, so the clamped step always indexes inside the
  // array.
  constexpr std::array<std::int32_t, kTopSpeedStep + 1> speeds{1, 2, 4, 6, 8, 10, 12, 14, 16, 18};
  return speeds[std::clamp(step, 0, kTopSpeedStep)];
}

std::int32_t defaultPointerSpeedStep() noexcept {
  std::int32_t step = 0;
  while (step < kTopSpeedStep && systemMouseSpeed(step) < kDesktopDefaultMouseSpeed) ++step;
  return step;
}

// Out-of-range steps are clamped first, so -2 gives 1 line and 12 gives 10.
std::int32_t wheelScrollLines(std::int32_t step) noexcept { return std::clamp(step, 0, kTopSpeedStep) + 1; }

std::uint8_t dpiEnableMask(const MouseSettings& s) noexcept {
  unsigned mask = 0;
  // Any nonzero byte counts as enabled: levels 0 and 2 on give 0b0101, that is 5, and the four
  // levels fit in the low bits of one byte.
  for (int level = 0; level < kDpiLevels; ++level)
    if (s.dpiLevelEnabled[level]) mask |= 1u << level;
  return static_cast<std::uint8_t>(mask);
}

void setButtonFunction(MouseSettings& s, int slot, std::int32_t code) noexcept {
  if (!validSlot(slot)) return;
  s.buttonFunction[slot] = code;
  // Example: slot 0 is the only left click and is set to 2, so slot 1's function is overwritten
  // with 1. Doing the same to slot 5 gives the left click back to slot 5, undoing that edit.
  if (anySlotHoldsLeftClick(s)) return;
  s.buttonFunction[slot == kButtonSlots - 1 ? slot : slot + 1] = kLeftClickFunction;
}

bool ensureLeftClickSlot(MouseSettings& s) noexcept {
  if (anySlotHoldsLeftClick(s)) return false;
  // Slot 0's previous function is overwritten here; when a slot already holds the left click,
  // nothing changes.
  s.buttonFunction[0] = kLeftClickFunction;
  return true;
}

void setWheelStatus(MouseSettings& s, std::int32_t value) noexcept { s.wheelStatus = value; }

// Any nonzero mode becomes 0, and 0 becomes 1.
void toggleMacroLoopMode(MouseSettings& s) noexcept { s.macroLoopMode = s.macroLoopMode.load() == 0 ? 1 : 0; }

void selectDpiLevel(MouseSettings& s, int level) noexcept {
  // A disabled or out-of-range level leaves the current level as it is.
  if (validLevel(level) && s.dpiLevelEnabled[level] != 0) s.dpiLevel = level;
}

void toggleDpiLevelEnabled(MouseSettings& s, int level) noexcept {
  if (!validLevel(level)) return;
  if (s.dpiLevelEnabled[level] == 0) {
    s.dpiLevelEnabled[level] = 1;
    return;
  }
  s.dpiLevelEnabled[level] = 0;
  // Only disabling the current level moves it; disabling any other level just clears its flag.
  if (s.dpiLevel.load() != level) return;
  int candidate = level;
  // Example: levels 0, 1 and 3 are on and 1 is current; disabling 1 tries 2 (off), then 3 (on),
  // which becomes current. dpiLevel is written at each try. The last try comes back to the level
  // itself, now 0, so when every other level is off the loop ends without a match.
  for (int tries = 0; tries < kDpiLevels; ++tries) {
    candidate = (candidate + 1) % kDpiLevels;
    s.dpiLevel = candidate;
    if (s.dpiLevelEnabled[candidate] == 1) return;
  }
  // Every other level is off: the level just switched off stays on and current.
  s.dpiLevel = level;
  s.dpiLevelEnabled[level] = 1;
}

void setDpiStep(MouseSettings& s, int level, std::int32_t step) noexcept {
  if (!validLevel(level)) return;
  // The step is stored unclamped, and dpiValue clamps it when mapping it.
  s.dpiStep[level] = step;
}

// These store the value as given, with no range check.
void setLedMode(MouseSettings& s, std::int32_t mode) noexcept { s.ledMode = mode; }
void setPointerSpeed(MouseSettings& s, std::int32_t step) noexcept { s.pointerSpeed = step; }
void setWheelSpeed(MouseSettings& s, std::int32_t step) noexcept { s.wheelSpeed = step; }

void setFireTimeFromSlider(MouseSettings& s, std::int32_t x, std::int32_t boxX, std::int32_t width) noexcept {
  // A width of 0 or less would divide by zero below, so the call does nothing.
  if (width <= 0) return;
  // The offset is taken in 64 bits so the product with kMaxFireTime cannot overflow. With boxX 100
  // and width 300, x 250 gives offset 150 and fireTime 150, x 50 gives 0, and x 500 clamps to 299
  // and gives 299.
  const std::int64_t offset = std::clamp<std::int64_t>(std::int64_t{x} - boxX, 0, width - 1);
  s.fireTime = static_cast<std::int32_t>(offset * kMaxFireTime / width);
}

void stepFireTime(MouseSettings& s, int direction) noexcept {
  // A direction of 0 changes nothing, and the result stays within 0..kMaxFireTime.
  if (direction > 0) s.fireTime = std::min(s.fireTime + 1, kMaxFireTime);
  if (direction < 0) s.fireTime = std::max(s.fireTime - 1, 0);
}

// Takes only the atomic part so the listener thread can call it; the level is stored without a
// range check.
void setDpiLevelFromDevice(DeviceThreadSettings& s, std::int32_t level) noexcept { s.dpiLevel = level; }

}  // namespace kov
