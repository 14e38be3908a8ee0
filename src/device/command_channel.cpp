/*
 * Every command is built in one shared buffer under the mutex: send writes the report ID and
 * command byte, the command's fill lambda writes its parameter bytes, and the first
 * featureReportLength_ bytes go to the attached collection. Bytes a command does not write keep
 * whatever earlier commands left there. attach must bind a writer and a non-zero length first;
 * until then every send still fills the buffer but returns Skipped.
 */
#include "device/command_channel.hpp"

#include <algorithm>
#include <span>

namespace kov {

namespace {

// Keeps bits 0..7 only, so negative or large values wrap: -1 gives 0xFF.
constexpr std::uint8_t lowByte(std::int32_t value) { return static_cast<std::uint8_t>(value & 0xFF); }
constexpr std::uint8_t highByte(std::uint16_t value) { return static_cast<std::uint8_t>(value >> 8); }

}  // namespace

void CommandChannel::attach(HidCollection* writer, std::size_t featureReportLength) {
  std::lock_guard lock(mutex_);
  writer_ = writer;
  // The cap keeps the span passed to sendFeatureReport inside reportBuffer_.
  featureReportLength_ = std::min(featureReportLength, kMaxReportBytes);
}

template <class Fill>
SendResult CommandChannel::send(std::uint8_t command, Fill&& fill) {
  std::lock_guard lock(mutex_);
  reportBuffer_[0] = kFeatureReportId;
  reportBuffer_[1] = command;
  // fill runs before the writer check, so a Skipped send still leaves its bytes for later reports.
  fill(reportBuffer_);
  if (writer_ == nullptr || featureReportLength_ == 0) return SendResult::Skipped;
  if (writer_->sendFeatureReport(std::span<const std::uint8_t>(reportBuffer_.data(), featureReportLength_)))
    return SendResult::Sent;
  failedSends_.fetch_add(1);
  return SendResult::Failed;
}

SendResult CommandChannel::sendDpiLevel(std::int32_t dpiLevel, int level, std::uint8_t dpiCode,
                                        std::uint8_t enableMask) {
  return send(kCmdDpiLevel, [&](auto& b) {
    b[2] = static_cast<std::uint8_t>(lowByte(dpiLevel) + kDpiCurrentLevelBase);
    // The sum is computed in int and cut to a byte: dpiCode 2, level 3 gives 32 + 8 + 3 = 43.
    b[3] = lowByte(dpiCode * 16 + kDpiLevelBase + level);
    b[4] = enableMask;
  });
}

SendResult CommandChannel::sendButtonFunction(std::uint8_t deviceButton, std::uint8_t functionCode) {
  return send(kCmdButtonFunction, [&](auto& b) {
    b[2] = deviceButton;
    b[3] = functionCode;
  });
}

SendResult CommandChannel::sendWheelStatus(std::int32_t wheelStatus) {
  return send(kCmdWheelStatus, [&](auto& b) {
    b[2] = lowByte(wheelStatus);
    b[3] = 0;
  });
}

SendResult CommandChannel::sendFireTime(std::uint16_t fireValue) {
  return send(kCmdFireTime, [&](auto& b) {
    b[2] = highByte(fireValue);
    b[3] = lowByte(fireValue);
    // Clears bytes 4 through kFireTimeLastByte inclusive.
    std::fill(b.begin() + 4, b.begin() + kFireTimeLastByte + 1, std::uint8_t{0});
  });
}

SendResult CommandChannel::sendLedStatus(std::uint8_t lightingCode) {
  return send(kCmdLedStatus, [&](auto& b) {
    b[2] = kLedParameter;
    b[3] = static_cast<std::uint8_t>(kLedCodeBase + lightingCode);
  });
}

SendResult CommandChannel::sendKeyState(const HeldKeys& heldKeys) {
  return send(kCmdKeyState, [&](auto& b) { std::copy(heldKeys.begin(), heldKeys.end(), b.begin() + 2); });
}

SendResult CommandChannel::sendMouseButtonState(std::uint8_t state) {
  // Byte 2 is not written and keeps the previous command's value.
  return send(kCmdMouseButtonState, [&](auto& b) { b[3] = state; });
}

SendResult CommandChannel::sendConsumerKey(std::uint16_t usage) {
  return send(kCmdConsumerKey, [&](auto& b) {
    b[2] = highByte(usage);
    b[3] = lowByte(usage);
  });
}

SendResult CommandChannel::sendDriverExit() {
  return send(kCmdDriverExit, [&](auto& b) {
    b[2] = 0;
    b[3] = 0;
  });
}

}  // namespace kov
