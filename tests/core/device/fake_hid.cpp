/*
 * Implements the recording HID fakes declared in fake_hid.hpp. One mutex guards all state, and
 * every change is followed by a notify on changed_, which wakes both blocked reads and test
 * helpers that are waiting. Tests push inputs onto a queue that readInputReport takes from in
 * order. Each feature send is recorded before its configured delay, failure and hook apply. The
 * wait helpers give up after kGuard, and FakeBackend builds a fresh collection per open unless
 * openError refuses it.
 */
#include "fake_hid.hpp"

#include <algorithm>
#include <thread>

namespace kov::test {

namespace {

// Only to turn a hang into a failure; never a timing expectation.
constexpr auto kGuard = std::chrono::seconds(20);

}  // namespace

void FakeCollection::clear() {
  std::lock_guard lock(mutex_);
  reports_.clear();
}

bool FakeCollection::sendFeatureReport(std::span<const std::uint8_t> report) {
  // The index, delay, result and hook are copied under the lock, which is then released for the
  // sleep and the hook. A hook may therefore call back into this collection without deadlocking.
  // Until the send ends, returned equals began, which is how a test sees a send still in flight.
  const SteadyTime began = std::chrono::steady_clock::now();
  std::function<void(std::size_t)> hook;
  std::size_t index = 0;
  std::chrono::milliseconds delay{0};
  bool succeed = true;
  {
    std::lock_guard lock(mutex_);
    index = reports_.size();
    reports_.push_back({Bytes(report.begin(), report.end()), began, began});
    if (auto it = sendDelays_.find(index); it != sendDelays_.end()) delay = it->second;
    // A send succeeds only if the global flag is set and its index is not listed; failSends({0})
    // fails just the first send since construction or clear().
    succeed = sendsSucceed_ && std::find(failingSends_.begin(), failingSends_.end(), index) == failingSends_.end();
    hook = onSend_;
  }
  if (delay.count() > 0) std::this_thread::sleep_for(delay);
  if (hook) hook(index);
  {
    std::lock_guard lock(mutex_);
    // Stamped after both the delay and the hook, so returned minus began covers them.
    reports_[index].returned = std::chrono::steady_clock::now();
  }
  changed_.notify_all();
  return succeed;
}

InputRead FakeCollection::readInputReport(std::span<std::uint8_t> buffer) {
  std::unique_lock lock(mutex_);
  ++readCalls_;
  // Set and announced before blocking, so waitUntilInputTaken can see the reader has come back for
  // more.
  readerWaiting_ = true;
  changed_.notify_all();
  changed_.wait(lock, [&] { return cancelled_ || !inputs_.empty(); });
  readerWaiting_ = false;
  // Cancellation wins over queued inputs, and cancelled_ is never reset, so every later read
  // returns Cancelled at once.
  if (cancelled_) {
    readerStopped_ = true;
    changed_.notify_all();
    return {InputRead::Status::Cancelled, 0};
  }
  Input input = std::move(inputs_.front());
  inputs_.pop_front();
  switch (input.kind) {
    case InputKind::Gone:
      readerStopped_ = true;
      changed_.notify_all();
      return {InputRead::Status::Gone, 0};
    // Unlike Gone, a failure leaves readerStopped_ unset, so waitUntilInputTaken keeps waiting for
    // the next read to begin.
    case InputKind::Failure:
      return {InputRead::Status::Failed, 0};
    case InputKind::Report:
      break;
  }
  // Longer reports are cut to the buffer: 10 queued bytes into an 8-byte buffer copy and return 8.
  const std::size_t n = std::min(buffer.size(), input.bytes.size());
  std::copy_n(input.bytes.begin(), n, buffer.begin());
  return {InputRead::Status::Report, n};
}

void FakeCollection::cancelRead() {
  {
    std::lock_guard lock(mutex_);
    cancelled_ = true;
  }
  changed_.notify_all();
}

void FakeCollection::pushInput(Bytes report) {
  {
    std::lock_guard lock(mutex_);
    inputs_.push_back({InputKind::Report, std::move(report)});
  }
  changed_.notify_all();
}

void FakeCollection::pushEvent(int deviceButton, std::uint8_t value) {
  // For deviceButton 3 this queues {0, 243, value, 0, 0, 0, 0, 0}.
  pushInput({0, static_cast<std::uint8_t>(240 + deviceButton), value, 0, 0, 0, 0, 0});
}

void FakeCollection::pushGone() {
  {
    std::lock_guard lock(mutex_);
    inputs_.push_back({InputKind::Gone, {}});
  }
  changed_.notify_all();
}

void FakeCollection::pushReadFailure() {
  {
    std::lock_guard lock(mutex_);
    inputs_.push_back({InputKind::Failure, {}});
  }
  changed_.notify_all();
}

bool FakeCollection::waitUntilInputTaken() {
  std::unique_lock lock(mutex_);
  // An empty queue alone is not enough; the reader must also be back inside readInputReport or
  // have stopped.
  return changed_.wait_for(lock, kGuard, [&] { return inputs_.empty() && (readerWaiting_ || readerStopped_); });
}

int FakeCollection::readCalls() const {
  std::lock_guard lock(mutex_);
  return readCalls_;
}

std::vector<SentReport> FakeCollection::reports() const {
  std::lock_guard lock(mutex_);
  return reports_;
}

std::vector<Bytes> FakeCollection::reportBytes() const {
  std::lock_guard lock(mutex_);
  std::vector<Bytes> out;
  for (const auto& r : reports_) out.push_back(r.bytes);
  return out;
}

bool FakeCollection::waitForReports(std::size_t count) {
  std::unique_lock lock(mutex_);
  return changed_.wait_for(lock, kGuard, [&] { return reports_.size() >= count; });
}

void FakeCollection::setSendsSucceed(bool succeed) {
  std::lock_guard lock(mutex_);
  sendsSucceed_ = succeed;
}

void FakeCollection::failSends(std::vector<std::size_t> indexes) {
  std::lock_guard lock(mutex_);
  failingSends_ = std::move(indexes);
}

void FakeCollection::delaySend(std::size_t index, std::chrono::milliseconds delay) {
  std::lock_guard lock(mutex_);
  sendDelays_[index] = delay;
}

void FakeCollection::onSend(std::function<void(std::size_t)> hook) {
  std::lock_guard lock(mutex_);
  onSend_ = std::move(hook);
}

// Failed opens are recorded too, with a null collection. The raw pointer kept in opened is valid
// only while the caller holds the returned owner.
HidBackend::OpenResult FakeBackend::open(const HidCollectionInfo& info, bool forReading) {
  const OpenError error = openError ? openError(info, forReading) : OpenError::None;
  if (error != OpenError::None) {
    opened.push_back({info, forReading, nullptr});
    return {nullptr, error};
  }
  auto collection = std::make_unique<FakeCollection>();
  opened.push_back({info, forReading, collection.get()});
  return {std::move(collection), OpenError::None};
}

HidCollectionInfo mouseReadCollection(const std::string& path) {
  // The read and write collections differ only in usage page and in which of the last two sizes is
  // 8.
  return {path, kVendorId, kProductId, kReadUsagePage, kCollectionUsage, 8, 0};
}

HidCollectionInfo mouseWriteCollection(const std::string& path) {
  return {path, kVendorId, kProductId, kWriteUsagePage, kCollectionUsage, 0, 8};
}

}  // namespace kov::test
