#pragma once
// The feature-report protocol: one report buffer, one lock, one method per command, each
// encoded by its report in wire_layout.hpp.
//
// A command writes only its own bytes; every other byte keeps what an earlier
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

#include "core/device/device_protocol.hpp"
#include "core/device/hid_backend.hpp"
#include "core/device/wire_layout.hpp"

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

  // Only the low bytes of dpiLevel and wheelStatus are sent.
  SendResult sendDpiLevel(std::int32_t dpiLevel, int level, std::uint8_t dpiCode, std::uint8_t enableMask);
  SendResult sendButtonFunction(std::uint8_t deviceButton, std::uint8_t functionCode);
  SendResult sendWheelStatus(std::int32_t wheelStatus);
  SendResult sendFireTime(std::uint16_t fireValue);
#ifdef KOV_TRIAL_SETTING
  SendResult sendFireTime(std::uint16_t fireValue, std::uint8_t trial);  // the trial build's setting
#endif
  SendResult sendLedStatus(std::uint8_t lightingCode);
  SendResult sendKeyState(const HeldKeys& heldKeys);
  SendResult sendMouseButtonState(std::uint8_t state);
  SendResult sendConsumerKey(std::uint16_t usage);
  // The mouse leaves the tool's control.
  SendResult sendDriverExit();

  // Sends that the device refused since construction.
  [[nodiscard]] std::uint64_t failedSends() const noexcept { return failedSends_.load(); }

 private:
  // Encodes the report into the buffer and sends it, both under the lock.
  template <class Report>
  SendResult send(const Report& report);

  std::mutex mutex_;
  std::array<std::uint8_t, kMaxReportBytes> reportBuffer_{};
  HidCollection* writer_ = nullptr;
  std::size_t featureReportLength_ = 0;
  std::atomic<std::uint64_t> failedSends_{0};
};

}  // namespace kov
