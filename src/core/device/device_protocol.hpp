#pragma once
// The mouse's wire protocol in one place: the command byte of each feature report, the values
// its parameters are built from, the event codes of its input reports, and every mapping from a
// setting or a function code to the code the mouse takes. Where each byte sits, with the encode
// and decode of every report, is wire_layout.hpp. The sending side (CommandChannel, the apply
// step, the executor) and the virtual mouse's decoding side both use these definitions, so a
// change here changes both ends at once.

#include <array>
#include <cstddef>
#include <cstdint>

#include "core/device/hid_backend.hpp"

namespace kov {

// Every input and feature report of the mouse, report-id byte included.
constexpr std::size_t kProtocolReportBytes = 8;
static_assert(kProtocolReportBytes <= kMaxReportBytes, "a protocol report must fit the report buffers");

// ---- Feature reports: byte 0 = kFeatureReportId, byte 1 = command, bytes 2.. parameters ----

constexpr std::uint8_t kCmdDpiLevel = 0x09;
constexpr std::uint8_t kCmdButtonFunction = 0x10;
constexpr std::uint8_t kCmdWheelStatus = 0x11;
constexpr std::uint8_t kCmdFireTime = 0x12;
constexpr std::uint8_t kCmdLedStatus = 0x13;
constexpr std::uint8_t kCmdKeyState = 0x15;
constexpr std::uint8_t kCmdMouseButtonState = 0x16;
constexpr std::uint8_t kCmdConsumerKey = 0x17;
constexpr std::uint8_t kCmdDriverExit = 0x20;

// DPI report: byte 2 = kDpiCurrentLevelBase + current level; byte 3 = code · 16 +
// kDpiLevelBase + level (low nibble: the level, high nibble: its code); byte 4 = enable mask.
constexpr std::uint8_t kDpiCurrentLevelBase = 0x40;
constexpr std::uint8_t kDpiLevelBase = 8;
constexpr int kDeviceDpiLevels = 4;
static_assert(kDpiLevelBase + kDeviceDpiLevels <= 0x10, "the level must stay in the low nibble");

// Lighting report: byte 2 = kLedParameter, byte 3 = kLedCodeBase + lighting code.
constexpr std::uint8_t kLedParameter = 0x3F;
constexpr std::uint8_t kLedCodeBase = 0x10;

// Key-state report: bytes 2.. = the held key codes.
constexpr std::size_t kHeldKeySlots = 6;
static_assert(2 + kHeldKeySlots <= kProtocolReportBytes, "the held keys must fit one report");
// Fire-time report: bytes 2, 3 = the fire value (high byte first), bytes 4..kFireTimeLastByte = 0.
constexpr std::size_t kFireTimeLastByte = 7;
static_assert(kFireTimeLastByte < kProtocolReportBytes, "the fire-time report must fit one report");
// Mouse-button report: byte 3 = the button state, active low: a button's bit is 0 while held.
constexpr std::uint8_t kMouseButtonLeft = 0x01;
constexpr std::uint8_t kMouseButtonRight = 0x02;
constexpr std::uint8_t kMouseButtonMiddle = 0x04;
constexpr std::uint8_t kMouseButtonsAll = kMouseButtonLeft | kMouseButtonRight | kMouseButtonMiddle;
constexpr std::uint8_t kMouseButtonsReleased = 0xFF;

// ---- Input reports: byte 1 = kEventCodeBase + device button (241..246) for a button event,
// any value up to kEventCodeBase is no event; byte 2 = kEventReleased on release, else a press
// (for a DPI button: the new DPI level 0..3). ----

constexpr std::uint8_t kEventCodeBase = 240;
constexpr std::uint8_t kEventReleased = 0x80;
constexpr int kDeviceButtons = 6;
static_assert(kEventCodeBase + kDeviceButtons <= 0xFF, "every button needs an event code");

// ---- Device function codes (byte 3 of a button-function report) ----

// The functions after which the mouse switches its DPI level and reports the new one.
constexpr std::uint8_t kDpiCycleFunction = 6;
constexpr std::uint8_t kDpiUpFunction = 11;
constexpr std::uint8_t kDpiDownFunction = 12;

struct DeviceFunction {
  std::uint8_t code;  // device function code sent for the slot
  bool reportsDpi;    // the mouse reports the new DPI level with the slot's button event
};

// The tool's function code → the device's: 6 → 6 (DPI), 15 → 11 (DPI), 16 → 12 (DPI),
// below 6 → the code's low byte, 11..17 → code − 4, anything else (all tool-run codes) → 0.
[[nodiscard]] constexpr DeviceFunction deviceFunction(std::int32_t code) noexcept {
  if (code == 6) return {kDpiCycleFunction, true};
  if (code == 15) return {kDpiUpFunction, true};
  if (code == 16) return {kDpiDownFunction, true};
  // Negative codes (only from a hand-edited file) pass on their low byte like any code below 6.
  if (code < 6) return {static_cast<std::uint8_t>(code & 0xFF), false};
  if (code >= 11 && code <= 17) return {static_cast<std::uint8_t>(code - 4), false};
  return {0, false};
}

// ---- Setting values → device codes ----

// DPI step 0..3 → 4, 6, 7, 11; any other step → 13.
constexpr std::array<std::uint8_t, 4> kDpiStepCodes{4, 6, 7, 11};
constexpr std::uint8_t kTopDpiCode = 13;
[[nodiscard]] constexpr std::uint8_t dpiDeviceCode(std::uint8_t step) noexcept {
  return step < kDpiStepCodes.size() ? kDpiStepCodes[step] : kTopDpiCode;
}
static_assert(kTopDpiCode < 0x10, "a DPI code must fit the high nibble");

// Lighting mode 0..3 → 0, 3, 6, 7. A mode outside 0..3 can only come from a hand-edited file;
// it is sent as "off" (0), one of the codes the mouse knows, rather than an undefined value.
constexpr std::array<std::uint8_t, 4> kLightingCodes{0, 3, 6, 7};
[[nodiscard]] constexpr std::uint8_t ledDeviceCode(std::uint8_t mode) noexcept {
  return mode < kLightingCodes.size() ? kLightingCodes[mode] : 0;
}

// The fire interval in milliseconds → the mouse's units of 8 ms.
[[nodiscard]] constexpr std::uint16_t deviceFireValue(std::int32_t fireTime) noexcept {
  return static_cast<std::uint16_t>(fireTime / 8);
}

// ---- Functions the tool runs itself ----

// HID Consumer page usages sent for the media-key functions 21..30 (entry = code - 21): AC Home,
// AL Consumer Control Configuration, AL Email Reader, Volume Increment, Volume Decrement, Scan
// Previous Track, Scan Next Track, Mute, Play/Pause, AL Calculator.
constexpr int kFirstMediaKeyFunction = 21;
constexpr std::array<std::uint16_t, 10> kConsumerUsages{0x0223, 0x0183, 0x018A, 0x00E9, 0x00EA,
                                                        0x00B6, 0x00B5, 0x00E2, 0x00CD, 0x0192};
// The two program functions.
constexpr std::int32_t kCalculatorFunction = 39;
constexpr std::int32_t kTerminalFunction = 40;

}  // namespace kov
