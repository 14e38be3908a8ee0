#pragma once
// A plain copy of what the user sets in the working copy, to tell whether it changed since it
// was last loaded or applied. The fields the apply step fills (applied DPI codes, lighting mode
// and mouse speed, the slots that report DPI) are left out: they follow from the others. A
// field added to MouseSettings that the user can change belongs here too.

#include <array>
#include <cstddef>
#include <cstdint>

#include "core/settings/mouse_settings.hpp"

namespace kov {

struct SettingsSnapshot {
  std::array<std::int32_t, kButtonSlots> buttonFunction{};
  std::int32_t macroLoopMode = 0;
  std::int32_t dpiLevel = 0;
  std::int32_t wheelStatus = 0;
  std::array<std::int32_t, kDpiLevels> dpiStep{};
  std::array<std::uint8_t, kDpiLevels> dpiLevelEnabled{};
  std::int32_t ledMode = 0;
  std::int32_t pointerSpeed = 0;
  std::int32_t wheelSpeed = 0;
  std::int32_t usbSpeed = 0;
  std::int32_t fireTime = 0;

  friend bool operator==(const SettingsSnapshot&, const SettingsSnapshot&) = default;
};

[[nodiscard]] inline SettingsSnapshot snapshotOf(const MouseSettings& s) noexcept {
  SettingsSnapshot copy;
  for (std::size_t slot = 0; slot < copy.buttonFunction.size(); ++slot)
    copy.buttonFunction[slot] = s.buttonFunction[slot].load();
  copy.macroLoopMode = s.macroLoopMode.load();
  copy.dpiLevel = s.dpiLevel.load();
  copy.wheelStatus = s.wheelStatus;
  copy.dpiStep = s.dpiStep;
  copy.dpiLevelEnabled = s.dpiLevelEnabled;
  copy.ledMode = s.ledMode;
  copy.pointerSpeed = s.pointerSpeed;
  copy.wheelSpeed = s.wheelSpeed;
  copy.usbSpeed = s.usbSpeed;
  copy.fireTime = s.fireTime;
  return copy;
}

}  // namespace kov
