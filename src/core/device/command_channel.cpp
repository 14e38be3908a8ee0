/*
 * Implements the channel's sends. Each public method builds its report from wire_layout.hpp and
 * passes it to the one `send` template, which encodes it into the shared buffer and writes it
 * while holding the lock. `attach` sets or clears the target collection under that same lock. A
 * send therefore sees either the old binding or the new one, never a mix.
 */
#include "core/device/command_channel.hpp"

#include <algorithm>
#include <span>

namespace kov {

void CommandChannel::attach(HidCollection* writer, std::size_t featureReportLength) {
  std::lock_guard lock(mutex_);
  writer_ = writer;
  // Clamped so a sent span never runs past `reportBuffer_`.
  featureReportLength_ = std::min(featureReportLength, kMaxReportBytes);
}

template <class Report>
SendResult CommandChannel::send(const Report& report) {
  std::lock_guard lock(mutex_);
  // Encoding comes before the writer check, so even a skipped send leaves its bytes in the buffer.
  // Later reports carry them along as leftovers.
  report.encode(reportBuffer_);
  if (writer_ == nullptr || featureReportLength_ == 0) return SendResult::Skipped;
  if (writer_->sendFeatureReport(std::span<const std::uint8_t>(reportBuffer_.data(), featureReportLength_)))
    return SendResult::Sent;
  // Atomic, so `failedSends()` can read the count without taking the lock.
  failedSends_.fetch_add(1);
  return SendResult::Failed;
}

SendResult CommandChannel::sendDpiLevel(std::int32_t dpiLevel, int level, std::uint8_t dpiCode,
                                        std::uint8_t enableMask) {
  // Only the low byte of the current level counts.
  return send(wire::DpiLevelReport{static_cast<std::uint8_t>(dpiLevel & 0xFF), static_cast<std::uint8_t>(level),
                                   dpiCode, enableMask});
}

SendResult CommandChannel::sendButtonFunction(std::uint8_t deviceButton, std::uint8_t functionCode) {
  return send(wire::ButtonFunctionReport{deviceButton, functionCode});
}

SendResult CommandChannel::sendWheelStatus(std::int32_t wheelStatus) {
  // Only the low byte is kept. For example, a wheelStatus of 0x105 goes out as 0x05.
  return send(wire::WheelStatusReport{static_cast<std::uint8_t>(wheelStatus & 0xFF)});
}

SendResult CommandChannel::sendFireTime(std::uint16_t fireValue) { return send(wire::FireTimeReport{fireValue}); }
#ifdef KOV_TRIAL_SETTING
SendResult CommandChannel::sendFireTime(std::uint16_t fireValue, std::uint8_t trial) {
  return send(wire::FireTimeReport{fireValue, trial});
}
#endif

SendResult CommandChannel::sendLedStatus(std::uint8_t lightingCode) {
  return send(wire::LedStatusReport{lightingCode});
}

SendResult CommandChannel::sendKeyState(const HeldKeys& heldKeys) { return send(wire::KeyStateReport{heldKeys}); }

SendResult CommandChannel::sendMouseButtonState(std::uint8_t state) {
  return send(wire::MouseButtonStateReport{state});
}

SendResult CommandChannel::sendConsumerKey(std::uint16_t usage) { return send(wire::ConsumerKeyReport{usage}); }

SendResult CommandChannel::sendDriverExit() { return send(wire::DriverExitReport{}); }

}  // namespace kov
