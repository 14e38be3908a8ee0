#pragma once
// A recording fake of the HID seam: every feature report is kept with the times its send began
// and returned; input reports, removal and read failures are pushed by the test.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "core/device/hid_backend.hpp"

namespace kov::test {

using Bytes = std::vector<std::uint8_t>;
using SteadyTime = std::chrono::steady_clock::time_point;

struct SentReport {
  Bytes bytes;
  SteadyTime began;
  SteadyTime returned;
};

class FakeCollection : public HidCollection {
 public:
  [[nodiscard]] bool sendFeatureReport(std::span<const std::uint8_t> report) override;
  [[nodiscard]] InputRead readInputReport(std::span<std::uint8_t> buffer) override;
  void cancelRead() override;

  // ---- input side ----
  void pushInput(Bytes report);
  // An 8-byte report {0, 240 + deviceButton, value, 0...}.
  void pushEvent(int deviceButton, std::uint8_t value);
  void pushGone();
  void pushReadFailure();
  // Waits until the reader has taken everything pushed and is reading again (or has stopped
  // reading). False after a generous guard time, so a broken test fails instead of hanging.
  [[nodiscard]] bool waitUntilInputTaken();
  [[nodiscard]] int readCalls() const;

  // ---- feature side ----
  [[nodiscard]] std::vector<SentReport> reports() const;
  [[nodiscard]] std::vector<Bytes> reportBytes() const;
  // Forgets the reports so far: the next one has index 0 again.
  void clear();
  // Waits until at least `count` reports were sent (false after the guard time).
  [[nodiscard]] bool waitForReports(std::size_t count);
  void setSendsSucceed(bool succeed);
  // Faults of a real mouse: the sends with these indexes (0-based) fail, as the kernel reports
  // EIO or EPIPE; with delaySend below, a send that hangs and then fails is a timeout.
  void failSends(std::vector<std::size_t> indexes);
  // Send number `index` (0-based) takes this long before it returns.
  void delaySend(std::size_t index, std::chrono::milliseconds delay);
  // Runs inside each send, after it was recorded, with the report's index (on the sender's thread).
  void onSend(std::function<void(std::size_t)> hook);

 private:
  enum class InputKind { Report, Gone, Failure };
  struct Input {
    InputKind kind;
    Bytes bytes;
  };

  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Input> inputs_;
  bool cancelled_ = false;
  bool readerWaiting_ = false;
  bool readerStopped_ = false;
  int readCalls_ = 0;
  std::vector<SentReport> reports_;
  bool sendsSucceed_ = true;
  std::vector<std::size_t> failingSends_;
  std::map<std::size_t, std::chrono::milliseconds> sendDelays_;
  std::function<void(std::size_t)> onSend_;
};

// Hands out FakeCollections for the listed entries and records every open. The collections it
// opened stay reachable through `opened` after ownership went to the caller.
class FakeBackend : public HidBackend {
 public:
  struct Open {
    HidCollectionInfo info;
    bool forReading;
    FakeCollection* collection;  // nullptr when the open failed
  };

  std::vector<HidCollectionInfo> entries;
  // Decides the result of each open; success when unset.
  std::function<OpenError(const HidCollectionInfo&, bool forReading)> openError;
  std::vector<Open> opened;

  [[nodiscard]] std::vector<HidCollectionInfo> enumerate() override { return entries; }
  [[nodiscard]] OpenResult open(const HidCollectionInfo& info, bool forReading) override;
};

// The two collections of the mouse as hidapi lists them on Linux: one path, 8-byte reports.
[[nodiscard]] HidCollectionInfo mouseReadCollection(const std::string& path = "/dev/hidraw3");
[[nodiscard]] HidCollectionInfo mouseWriteCollection(const std::string& path = "/dev/hidraw3");

}  // namespace kov::test
