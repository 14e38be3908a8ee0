#pragma once
// Where each value sits in the mouse's reports: one struct per report, its byte positions named
// once, and its encode and decode side by side. The tool's sender, its input listener and the
// virtual mouse all read and write reports through these, so the two ends cannot drift apart.
//
// Feature reports (tool → mouse): byte 0 = kFeatureReportId, byte 1 = the command, bytes 2.. its
// parameters. encode() writes the frame and the bytes its command owns, nothing else: the bytes
// after them keep what an earlier report left there, and the mouse has always been sent those
// leftovers (see CommandChannel). decode() reads a report of its command back, or nothing for a
// report too short or of another command.
//
// Input reports (mouse → tool): byte 1 = kEventCodeBase + device button for a button event,
// byte 2 = what happened.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "core/device/device_protocol.hpp"
#include "core/device/hid_backend.hpp"
#include "core/settings/settings_table.hpp"

namespace kov::wire {

constexpr std::size_t kReportIdByte = 0;
constexpr std::size_t kCommandByte = 1;

[[nodiscard]] constexpr std::uint8_t highByte(std::uint16_t value) noexcept {
  return static_cast<std::uint8_t>(value >> 8);
}
[[nodiscard]] constexpr std::uint8_t lowByte(std::uint16_t value) noexcept {
  return static_cast<std::uint8_t>(value & 0xFF);
}
[[nodiscard]] constexpr std::uint16_t bigEndian(std::uint8_t high, std::uint8_t low) noexcept {
  return static_cast<std::uint16_t>((high << 8) | low);
}

// The command of a feature report, or nothing when it is not framed as one.
[[nodiscard]] inline std::optional<std::uint8_t> commandOf(std::span<const std::uint8_t> report) noexcept {
  if (report.size() <= kCommandByte || report[kReportIdByte] != kFeatureReportId) return std::nullopt;
  return report[kCommandByte];
}

namespace detail {

// Writes the frame of a feature report; the report must hold kProtocolReportBytes.
inline void frame(std::span<std::uint8_t> report, std::uint8_t command) noexcept {
  report[kReportIdByte] = kFeatureReportId;
  report[kCommandByte] = command;
}

// Whether `report` is a feature report of `command` holding at least `bytes` bytes.
[[nodiscard]] inline bool framed(std::span<const std::uint8_t> report, std::uint8_t command,
                                 std::size_t bytes) noexcept {
  return report.size() >= bytes && commandOf(report) == command;
}

}  // namespace detail

// One DPI level's code, with the current level and the enable mask. The current level and the
// level sit above their bases: kDpiCurrentLevelBase + current, and in the low nibble
// kDpiLevelBase + level under the code in the high nibble. Decoding undoes the bases modulo 256,
// so a byte the mouse cannot place decodes to a level of 4 or more.
struct DpiLevelReport {
  static constexpr std::uint8_t kCommand = kCmdDpiLevel;
  static constexpr std::size_t kCurrentLevelByte = 2;
  static constexpr std::size_t kLevelCodeByte = 3;
  static constexpr std::size_t kEnableMaskByte = 4;

  std::uint8_t currentLevel = 0;
  std::uint8_t level = 0;
  std::uint8_t code = 0;  // 0..15
  std::uint8_t enableMask = 0;

  void encode(std::span<std::uint8_t> report) const noexcept {
    detail::frame(report, kCommand);
    report[kCurrentLevelByte] = static_cast<std::uint8_t>(currentLevel + kDpiCurrentLevelBase);
    report[kLevelCodeByte] = static_cast<std::uint8_t>(code * 16 + kDpiLevelBase + level);
    report[kEnableMaskByte] = enableMask;
  }
  [[nodiscard]] static std::optional<DpiLevelReport> decode(std::span<const std::uint8_t> report) noexcept {
    if (!detail::framed(report, kCommand, kEnableMaskByte + 1)) return std::nullopt;
    return DpiLevelReport{static_cast<std::uint8_t>(report[kCurrentLevelByte] - kDpiCurrentLevelBase),
                          static_cast<std::uint8_t>((report[kLevelCodeByte] & 0x0F) - kDpiLevelBase),
                          static_cast<std::uint8_t>(report[kLevelCodeByte] >> 4), report[kEnableMaskByte]};
  }
  bool operator==(const DpiLevelReport&) const = default;
};

// The device function of one device button (1..6).
struct ButtonFunctionReport {
  static constexpr std::uint8_t kCommand = kCmdButtonFunction;
  static constexpr std::size_t kDeviceButtonByte = 2;
  static constexpr std::size_t kFunctionByte = 3;

  std::uint8_t deviceButton = 0;
  std::uint8_t function = 0;

  void encode(std::span<std::uint8_t> report) const noexcept {
    detail::frame(report, kCommand);
    report[kDeviceButtonByte] = deviceButton;
    report[kFunctionByte] = function;
  }
  [[nodiscard]] static std::optional<ButtonFunctionReport> decode(std::span<const std::uint8_t> report) noexcept {
    if (!detail::framed(report, kCommand, kFunctionByte + 1)) return std::nullopt;
    return ButtonFunctionReport{report[kDeviceButtonByte], report[kFunctionByte]};
  }
  bool operator==(const ButtonFunctionReport&) const = default;
};

// The wheel status; the byte after it is 0.
struct WheelStatusReport {
  static constexpr std::uint8_t kCommand = kCmdWheelStatus;
  static constexpr std::size_t kStatusByte = 2;
  static constexpr std::size_t kZeroByte = 3;

  std::uint8_t status = 0;

  void encode(std::span<std::uint8_t> report) const noexcept {
    detail::frame(report, kCommand);
    report[kStatusByte] = status;
    report[kZeroByte] = 0;
  }
  [[nodiscard]] static std::optional<WheelStatusReport> decode(std::span<const std::uint8_t> report) noexcept {
    if (!detail::framed(report, kCommand, kZeroByte + 1)) return std::nullopt;
    return WheelStatusReport{report[kStatusByte]};
  }
  bool operator==(const WheelStatusReport&) const = default;
};

// The fire interval in the mouse's units, high byte first; the rest of the report is 0.
struct FireTimeReport {
  static constexpr std::uint8_t kCommand = kCmdFireTime;
  static constexpr std::size_t kHighByte = 2;
  static constexpr std::size_t kLowByte = 3;
  static constexpr std::size_t kLastZeroByte = kFireTimeLastByte;

  std::uint16_t value = 0;
#ifdef KOV_TRIAL_SETTING
  static constexpr std::size_t kTrialByte = kLowByte + 1;  // the trial build's throwaway setting
  std::uint8_t trial = 0;
#endif

  void encode(std::span<std::uint8_t> report) const noexcept {
    detail::frame(report, kCommand);
    report[kHighByte] = highByte(value);
    report[kLowByte] = lowByte(value);
    std::fill(report.begin() + kLowByte + 1, report.begin() + kLastZeroByte + 1, std::uint8_t{0});
#ifdef KOV_TRIAL_SETTING
    report[kTrialByte] = trial;
#endif
  }
  [[nodiscard]] static std::optional<FireTimeReport> decode(std::span<const std::uint8_t> report) noexcept {
    if (!detail::framed(report, kCommand, kLowByte + 1)) return std::nullopt;
    return FireTimeReport{bigEndian(report[kHighByte], report[kLowByte])};
  }
  bool operator==(const FireTimeReport&) const = default;
};

// The lighting code, above kLedCodeBase, after the fixed kLedParameter. A code byte below the
// base is no lighting code: it decodes to nothing.
struct LedStatusReport {
  static constexpr std::uint8_t kCommand = kCmdLedStatus;
  static constexpr std::size_t kParameterByte = 2;
  static constexpr std::size_t kCodeByte = 3;

  std::uint8_t code = 0;  // 0..0xEF

  void encode(std::span<std::uint8_t> report) const noexcept {
    detail::frame(report, kCommand);
    report[kParameterByte] = kLedParameter;
    report[kCodeByte] = static_cast<std::uint8_t>(kLedCodeBase + code);
  }
  [[nodiscard]] static std::optional<LedStatusReport> decode(std::span<const std::uint8_t> report) noexcept {
    if (!detail::framed(report, kCommand, kCodeByte + 1) || report[kCodeByte] < kLedCodeBase) return std::nullopt;
    return LedStatusReport{static_cast<std::uint8_t>(report[kCodeByte] - kLedCodeBase)};
  }
  bool operator==(const LedStatusReport&) const = default;
};

// The keys a macro holds down, one key code per slot, 0 for an empty slot.
struct KeyStateReport {
  static constexpr std::uint8_t kCommand = kCmdKeyState;
  static constexpr std::size_t kFirstKeyByte = 2;

  std::array<std::uint8_t, kHeldKeySlots> keys{};

  void encode(std::span<std::uint8_t> report) const noexcept {
    detail::frame(report, kCommand);
    std::copy(keys.begin(), keys.end(), report.begin() + kFirstKeyByte);
  }
  [[nodiscard]] static std::optional<KeyStateReport> decode(std::span<const std::uint8_t> report) noexcept {
    if (!detail::framed(report, kCommand, kFirstKeyByte + kHeldKeySlots)) return std::nullopt;
    KeyStateReport decoded;
    std::copy_n(report.begin() + kFirstKeyByte, kHeldKeySlots, decoded.keys.begin());
    return decoded;
  }
  bool operator==(const KeyStateReport&) const = default;
};

// The mouse buttons a macro holds, active low (kMouseButtonLeft/Right/Middle bits are 0 while
// held). Byte 2 is not the command's: it keeps what an earlier report left there.
struct MouseButtonStateReport {
  static constexpr std::uint8_t kCommand = kCmdMouseButtonState;
  static constexpr std::size_t kStateByte = 3;

  std::uint8_t state = kMouseButtonsReleased;

  void encode(std::span<std::uint8_t> report) const noexcept {
    detail::frame(report, kCommand);
    report[kStateByte] = state;
  }
  [[nodiscard]] static std::optional<MouseButtonStateReport> decode(std::span<const std::uint8_t> report) noexcept {
    if (!detail::framed(report, kCommand, kStateByte + 1)) return std::nullopt;
    return MouseButtonStateReport{report[kStateByte]};
  }
  bool operator==(const MouseButtonStateReport&) const = default;
};

// One HID consumer-page usage (a media key), high byte first.
struct ConsumerKeyReport {
  static constexpr std::uint8_t kCommand = kCmdConsumerKey;
  static constexpr std::size_t kHighByte = 2;
  static constexpr std::size_t kLowByte = 3;

  std::uint16_t usage = 0;

  void encode(std::span<std::uint8_t> report) const noexcept {
    detail::frame(report, kCommand);
    report[kHighByte] = highByte(usage);
    report[kLowByte] = lowByte(usage);
  }
  [[nodiscard]] static std::optional<ConsumerKeyReport> decode(std::span<const std::uint8_t> report) noexcept {
    if (!detail::framed(report, kCommand, kLowByte + 1)) return std::nullopt;
    return ConsumerKeyReport{bigEndian(report[kHighByte], report[kLowByte])};
  }
  bool operator==(const ConsumerKeyReport&) const = default;
};

// The mouse leaves the tool's control: two zero parameter bytes.
struct DriverExitReport {
  static constexpr std::uint8_t kCommand = kCmdDriverExit;
  static constexpr std::size_t kFirstZeroByte = 2;
  static constexpr std::size_t kLastZeroByte = 3;

  void encode(std::span<std::uint8_t> report) const noexcept {
    detail::frame(report, kCommand);
    report[kFirstZeroByte] = 0;
    report[kLastZeroByte] = 0;
  }
  [[nodiscard]] static std::optional<DriverExitReport> decode(std::span<const std::uint8_t> report) noexcept {
    if (!detail::framed(report, kCommand, kCommandByte + 1)) return std::nullopt;
    return DriverExitReport{};
  }
  bool operator==(const DriverExitReport&) const = default;
};

// An input report's button event: byte 1 = kEventCodeBase + device button (1..15), byte 2 =
// kEventReleased on release, else a press (for a DPI button: the new DPI level). Byte 0 is the
// report id, 0 for a device that numbers no input reports.
struct ButtonEventReport {
  static constexpr std::size_t kEventCodeByte = 1;
  static constexpr std::size_t kValueByte = 2;
  static constexpr std::size_t kBytes = kValueByte + 1;  // the shortest report with an event

  std::uint8_t deviceButton = 0;
  std::uint8_t value = 0;

  [[nodiscard]] std::uint8_t eventCode() const noexcept {
    return static_cast<std::uint8_t>(kEventCodeBase + deviceButton);
  }
  [[nodiscard]] bool released() const noexcept { return value == kEventReleased; }

  // The whole report as the mouse sends it, every byte after the event 0.
  void encode(std::span<std::uint8_t> report) const noexcept {
    std::fill(report.begin(), report.end(), std::uint8_t{0});
    report[kEventCodeByte] = eventCode();
    report[kValueByte] = value;
  }
  // Nothing for a report too short or without an event (an event code up to kEventCodeBase).
  [[nodiscard]] static std::optional<ButtonEventReport> decode(std::span<const std::uint8_t> report) noexcept {
    if (report.size() < kBytes || report[kEventCodeByte] <= kEventCodeBase) return std::nullopt;
    return ButtonEventReport{static_cast<std::uint8_t>(report[kEventCodeByte] - kEventCodeBase), report[kValueByte]};
  }
  bool operator==(const ButtonEventReport&) const = default;
};

// The stored settings' ranges (settings_table.hpp) and the bytes that carry them.
static_assert(kDpiStepCodes.size() + 1 == kDpiStepChoices, "one DPI code per step, the top one last");
static_assert(kLightingCodes.size() == kTopLedMode + 1, "one lighting code per mode");
#ifdef KOV_TRIAL_SETTING
static_assert(storedKey(kTrialSettingKey)->hi <= 0xFF && storedKey(kTrialSettingKey)->lo >= 0,
              "the trial setting fits its byte");
static_assert(storedKey(kTrialSettingKey)->group == SettingGroup::FireTime,
              "the trial setting is sent with the fire-time report");
static_assert(FireTimeReport::kTrialByte <= FireTimeReport::kLastZeroByte, "the trial byte is one of the report's");
#endif

}  // namespace kov::wire
