#pragma once
// The feature-report protocol: one report buffer, one lock, one method per command.
//
// Frame of every report: byte 0 = kFeatureReportId (7), byte 1 = command, bytes 2.. its
// parameters. A command writes only its own bytes; every other byte keeps what an earlier
// command left there, and the whole report of the collection's feature length is sent. The
// mouse accepts these leftovers (its own driver has always sent them), so they are part of the
// wire format and kept: the lighting report, for instance, carries the DPI enable mask in byte 4.
//
// Filling the buffer and sending it is one step under the channel's lock, so reports from the
// window (apply, exit) and from playback never mix bytes. A send blocks until the device has
// taken the report.

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>

#include "device/device_protocol.hpp"
#include "device/hid_backend.hpp"

namespace kov {

using HeldKeys = std::array<std::uint8_t, kHeldKeySlots>;

enum class SendResult {
  Sent,
  Skipped,  // no write collection: the buffer was filled, nothing went out
  Failed,   // the device refused the report or is gone; counted, never retried
};

class CommandChannel {
 public:
  CommandChannel() = default;
  CommandChannel(const CommandChannel&) = delete;
  CommandChannel& operator=(const CommandChannel&) = delete;

  // Binds the collection that takes feature reports and the length of every report (capped at
  // kMaxReportBytes; discovery refuses a longer one before it gets here). nullptr unbinds:
  // every later report is skipped. The collection must outlive its binding.
  void attach(HidCollection* writer, std::size_t featureReportLength);

  // byte 2 = low byte of dpiLevel + 0x40, byte 3 = dpiCode * 16 + 8 + level, byte 4 = enable mask.
  SendResult sendDpiLevel(std::int32_t dpiLevel, int level, std::uint8_t dpiCode, std::uint8_t enableMask);
  // byte 2 = device button, byte 3 = device function code.
  SendResult sendButtonFunction(std::uint8_t deviceButton, std::uint8_t functionCode);
  // byte 2 = low byte of the status, byte 3 = 0.
  SendResult sendWheelStatus(std::int32_t wheelStatus);
  // bytes 2, 3 = the fire value, high byte first; bytes 4..7 = 0.
  SendResult sendFireTime(std::uint16_t fireValue);
  // byte 2 = 0x3F, byte 3 = 0x10 + lighting code.
  SendResult sendLedStatus(std::uint8_t lightingCode);
  // bytes 2..7 = the six held key codes.
  SendResult sendKeyState(const HeldKeys& heldKeys);
  // byte 3 = button state, active low (bit 0 left, 1 right, 2 middle).
  SendResult sendMouseButtonState(std::uint8_t state);
  // bytes 2, 3 = the consumer-page usage, high byte first.
  SendResult sendConsumerKey(std::uint16_t usage);
  // bytes 2, 3 = 0: the mouse leaves the tool's control.
  SendResult sendDriverExit();

  // Sends that the device refused since construction.
  [[nodiscard]] std::uint64_t failedSends() const noexcept { return failedSends_.load(); }

 private:
  // Fills bytes 0 and 1, lets `fill` write the parameters, and sends, all under the lock.
  template <class Fill>
  SendResult send(std::uint8_t command, Fill&& fill);

  std::mutex mutex_;
  std::array<std::uint8_t, kMaxReportBytes> reportBuffer_{};
  HidCollection* writer_ = nullptr;
  std::size_t featureReportLength_ = 0;
  std::atomic<std::uint64_t> failedSends_{0};
};

}  // namespace kov
