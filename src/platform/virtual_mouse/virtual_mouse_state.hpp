#pragma once
// What the virtual mouse remembers from the feature reports it was sent, and how it reads them.
// Pure functions over a plain struct: the threading lives in VirtualMouse.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/device/device_protocol.hpp"

namespace kov::vmouse {

// The mouse reads the reports the tool sends by the same protocol definitions.
constexpr std::size_t kReportBytes = kProtocolReportBytes;
constexpr int kDpiLevels = kDeviceDpiLevels;

using Report = std::array<std::uint8_t, kReportBytes>;

// The mouse's state. A fresh mouse holds its factory values, which are also what the tool's
// built-in defaults send.
struct DeviceState {
  std::array<std::uint8_t, kDeviceButtons> buttonFunction{1, 2, 3, 4, 5, 6};  // [button − 1]
  std::array<std::uint8_t, kDpiLevels> dpiCode{4, 6, 7, 13};
  std::uint8_t dpiEnableMask = 0x0F;  // bit L: level L enabled
  std::uint8_t dpiLevel = 0;
  std::uint8_t led = 0;
  std::uint8_t wheel = 0;
  std::uint16_t fire = 6;
  std::array<std::uint8_t, kHeldKeySlots> heldKeys{};
  std::uint8_t buttons = kMouseButtonsReleased;  // bit 0 left, 1 right, 2 middle; 0 = held
  std::uint16_t consumer = 0;                    // last consumer-control usage
  bool driverExit = false;
  bool plugged = true;

  bool operator==(const DeviceState&) const = default;
};

// A state with every setting zero (plugged, nothing held): a start from which every value the
// defaults set is visible.
[[nodiscard]] DeviceState zeroedState() noexcept;

enum class FeatureVerdict {
  Accepted,  // taken (the state changed where the bytes made sense)
  Refused,   // wrong report id or length: the state is untouched and the send fails
};

// Reads one feature report into the state. Parameters the mouse cannot make sense of (a DPI
// level byte out of range, a device button outside 1..6, an unknown command) change nothing but
// the report is still taken, as a real device acknowledges any well-framed report.
[[nodiscard]] FeatureVerdict applyFeatureReport(DeviceState& state, std::span<const std::uint8_t> report) noexcept;

// The DPI level after a press of a button with the given device function, or nothing when the
// function is not a DPI function. Only enabled levels are chosen:
//  - cycle (6): the next enabled level above, wrapping round to the lowest enabled one;
//  - up (11) / down (12): the next enabled level above / below, staying put at the end;
// with no enabled level at all the level stays where it is.
[[nodiscard]] std::optional<std::uint8_t> dpiLevelAfterPress(const DeviceState& state,
                                                             std::uint8_t deviceFunction) noexcept;

// The state as `name=value` lines, each ending in '\n', numbers in decimal, lists joined by ','.
[[nodiscard]] std::string formatState(const DeviceState& state);
// Reads formatState's text back. Names it does not know, and values out of range, are skipped;
// what the text does not name keeps its value from `base`.
[[nodiscard]] DeviceState parseState(std::string_view text, const DeviceState& base = {});

}  // namespace kov::vmouse
