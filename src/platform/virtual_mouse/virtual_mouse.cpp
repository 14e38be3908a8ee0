/*
 * Simulates the mouse in memory behind the HidBackend interface. One shared Device holds the
 * state, the report log, the injected faults and the open input queues, all under one mutex.
 * VirtualMouse and every Collection hold it through a shared_ptr. Feature sends pass through
 * applyFeatureReport and are logged. Presses and releases push an input report into each open
 * queue, and readers sleep on inputChanged until a report, a cancel or an unplug arrives.
 */
#include "platform/virtual_mouse/virtual_mouse.hpp"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>

#include "core/device/wire_layout.hpp"

namespace kov {

namespace {

// The apply step begins with the button-function report of device button 1 and sends one per
// device button: after these the mouse is in the middle of the apply.
constexpr std::uint8_t kApplyFirstCommand = kCmdButtonFunction;
constexpr int kApplyButtonReports = kDeviceButtons;

// Written whole: a reader never sees half a state.
void writeStateFile(const std::string& path, const vmouse::DeviceState& state) {
  // The state goes to a side file that is then renamed over path, so a reader sees either the old
  // file or the new one. If the write fails, the old file stays and the side file is left behind.
  const std::string temporary = path + ".new";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << vmouse::formatState(state);
    if (!out.flush()) return;
  }
  std::error_code ignored;
  // A failed rename is ignored, and the state file keeps its previous contents.
  std::filesystem::rename(temporary, path, ignored);
}

// What one open collection has not read yet.
struct InputQueue {
  std::deque<vmouse::Report> reports;
  // Set by cancelRead and never cleared, so every later read on that collection returns Cancelled.
  bool cancelled = false;
};

}  // namespace

struct VirtualMouse::Device {
  explicit Device(const vmouse::DeviceState& initial) : state(initial), start(std::chrono::steady_clock::now()) {}

  [[nodiscard]] std::int64_t micros() const {
    const auto elapsed = std::chrono::steady_clock::now() - start;
    return std::chrono::duration_cast<std::chrono::microseconds>(elapsed).count();
  }

  // Guards everything below; `inputChanged` wakes readers on a new report, cancel or unplug.
  mutable std::mutex mutex;
  std::condition_variable inputChanged;
  vmouse::DeviceState state;
  // Bounded by kReportLogLimit: record() drops the oldest entry and counts it in dropped.
  std::deque<ReceivedReport> log;
  std::size_t dropped = 0;
  // Raw pointers to the queues of live collections. Each Collection adds its own in its
  // constructor and removes it in its destructor, both under the mutex, so buttonEvent never
  // reaches a destroyed queue.
  std::vector<InputQueue*> openQueues;
  const std::chrono::steady_clock::time_point start;
  // Injected faults (see VirtualMouse::failSends and the others).
  int failSends = 0;
  int stallSends = 0;
  std::chrono::milliseconds stall{0};
  bool unplugDuringApply = false;
  int applyReportsTaken = -1;  // button reports of the apply under way, -1 when none is counted
  std::string stateFile;

  void record(std::span<const std::uint8_t> report, bool refused, std::string fault = {}) {
    if (log.size() >= kReportLogLimit) {
      log.pop_front();
      ++dropped;
    }
    log.push_back({micros(), {report.begin(), report.end()}, refused, std::move(fault)});
  }

  void unplugLocked() {
    state.plugged = false;
    inputChanged.notify_all();
  }

  // Counts the reports of an apply when an unplug in its middle was asked for.
  void countApplyReport(std::span<const std::uint8_t> report) {
    // Every accepted report counts, not only button-function reports. The button-function report
    // for button 1 resets the count to 0 and the increment makes it 1. The report that brings the
    // count to kApplyButtonReports unplugs. report[1] and report[2] are readable because only
    // accepted, full-length reports get here.
    if (!unplugDuringApply) return;
    if (report[1] == kApplyFirstCommand && report[2] == 1) applyReportsTaken = 0;
    if (applyReportsTaken < 0 || ++applyReportsTaken < kApplyButtonReports) return;
    unplugDuringApply = false;
    applyReportsTaken = -1;
    unplugLocked();
  }
};

class VirtualMouse::Collection final : public HidCollection {
 public:
  // The queue is registered at open, so it receives presses made after the open and none from
  // before.
  explicit Collection(std::shared_ptr<Device> device) : device_(std::move(device)) {
    const std::lock_guard lock(device_->mutex);
    device_->openQueues.push_back(&queue_);
  }

  ~Collection() override {
    const std::lock_guard lock(device_->mutex);
    std::erase(device_->openQueues, &queue_);
  }

  Collection(const Collection&) = delete;
  Collection& operator=(const Collection&) = delete;

  bool sendFeatureReport(std::span<const std::uint8_t> report) override {
    std::unique_lock lock(device_->mutex);
    Device& d = *device_;
    // Order matters: unplugged beats the faults, and failSends takes a send before stallSends
    // does. A faulted send changes no state, counts toward no apply and writes no file.
    if (!d.state.plugged) return false;
    if (d.failSends > 0) {
      --d.failSends;
      d.record(report, false, "failed");
      return false;
    }
    if (d.stallSends > 0) {
      --d.stallSends;
      // The lock is let go while hanging: presses, reads and the control socket go on.
      d.inputChanged.wait_for(lock, d.stall, [&] { return !d.state.plugged; });
      d.record(report, false, "timed-out");
      return false;
    }
    const bool refused = vmouse::applyFeatureReport(d.state, report) == vmouse::FeatureVerdict::Refused;
    d.record(report, refused);
    if (refused) return false;
    d.countApplyReport(report);
    if (!d.stateFile.empty()) writeStateFile(d.stateFile, d.state);
    return true;
  }

  InputRead readInputReport(std::span<std::uint8_t> buffer) override {
    std::unique_lock lock(device_->mutex);
    Device& d = *device_;
    // Gone wins over Cancelled, which wins over a waiting report, so queued reports are never
    // delivered after an unplug.
    d.inputChanged.wait(lock, [&] { return !d.state.plugged || queue_.cancelled || !queue_.reports.empty(); });
    if (!d.state.plugged) return {InputRead::Status::Gone, 0};
    if (queue_.cancelled) return {InputRead::Status::Cancelled, 0};
    // A short buffer takes the front of the report, as a read on hidraw does.
    const vmouse::Report report = queue_.reports.front();
    queue_.reports.pop_front();
    // For example, a 4-byte buffer and an 8-byte report give the first 4 bytes and length 4; the
    // rest of that report is lost.
    const std::size_t length = std::min(buffer.size(), report.size());
    std::copy_n(report.begin(), length, buffer.begin());
    return {InputRead::Status::Report, length};
  }

  void cancelRead() override {
    {
      const std::lock_guard lock(device_->mutex);
      queue_.cancelled = true;
    }
    // Notified after the lock is released. Every waiter wakes and rechecks its own predicate, and
    // only this collection's reader finds cancelled set.
    device_->inputChanged.notify_all();
  }

 private:
  std::shared_ptr<Device> device_;
  InputQueue queue_;  // registered with the device while this collection lives
};

VirtualMouse::VirtualMouse(const vmouse::DeviceState& initial) : device_(std::make_shared<Device>(initial)) {}

VirtualMouse::~VirtualMouse() = default;

std::vector<HidCollectionInfo> VirtualMouse::enumerate() {
  {
    const std::lock_guard lock(device_->mutex);
    if (!device_->state.plugged) return {};
  }
  const auto collection = [](std::uint16_t usagePage) {
    return HidCollectionInfo{
        kPath, kVendorId, kProductId, usagePage, kCollectionUsage, vmouse::kReportBytes, vmouse::kReportBytes};
  };
  return {collection(kReadUsagePage), collection(kWriteUsagePage)};
}

// forReading is ignored: both collections open the same Collection type, which can read and send.
HidBackend::OpenResult VirtualMouse::open(const HidCollectionInfo& info, bool /*forReading*/) {
  const bool ours = info.path == kPath && info.usage == kCollectionUsage &&
                    (info.usagePage == kReadUsagePage || info.usagePage == kWriteUsagePage);
  if (!ours) return {nullptr, OpenError::Failed};
  {
    const std::lock_guard lock(device_->mutex);
    if (!device_->state.plugged) return {nullptr, OpenError::Gone};
  }
  return {std::make_unique<Collection>(device_), OpenError::None};
}

ButtonEventResult VirtualMouse::press(int deviceButton) { return buttonEvent(deviceButton, true); }

ButtonEventResult VirtualMouse::release(int deviceButton) { return buttonEvent(deviceButton, false); }

ButtonEventResult VirtualMouse::buttonEvent(int deviceButton, bool pressed) {
  if (deviceButton < 1 || deviceButton > kDeviceButtons) return {ButtonEventResult::Status::NoSuchButton, {}};
  ButtonEventResult result{ButtonEventResult::Status::Sent, {}};
  {
    const std::lock_guard lock(device_->mutex);
    Device& d = *device_;
    if (!d.state.plugged) return {ButtonEventResult::Status::Unplugged, {}};
    std::uint8_t value = kEventReleased;
    if (pressed) {
      // A press sends 0 unless the button's function switches DPI; then it sends the new level,
      // which the state takes too. dpiLevelAfterPress returns the current level when no other
      // level qualifies, so such a press still sends that level.
      value = 0;
      const std::uint8_t function = d.state.buttonFunction[deviceButton - 1];
      if (const auto level = vmouse::dpiLevelAfterPress(d.state, function)) {
        d.state.dpiLevel = *level;
        value = *level;
      }
    }
    wire::ButtonEventReport{static_cast<std::uint8_t>(deviceButton), value}.encode(result.report);
    for (InputQueue* queue : d.openQueues) {
      // A full queue drops this report for its own reader only; the other queues still get it.
      if (queue->reports.size() < kInputQueueLimit) queue->reports.push_back(result.report);
    }
  }
  device_->inputChanged.notify_all();
  return result;
}

void VirtualMouse::unplug() {
  const std::lock_guard lock(device_->mutex);
  device_->unplugLocked();
}

void VirtualMouse::failSends(int count) {
  const std::lock_guard lock(device_->mutex);
  device_->failSends = std::max(count, 0);
}

void VirtualMouse::stallSends(int count, std::chrono::milliseconds stall) {
  const std::lock_guard lock(device_->mutex);
  device_->stallSends = std::max(count, 0);
  device_->stall = stall;
}

void VirtualMouse::unplugDuringApply() {
  const std::lock_guard lock(device_->mutex);
  device_->unplugDuringApply = true;
  // Counting starts at the next button-function report for button 1, not with reports already
  // sent.
  device_->applyReportsTaken = -1;
}

void VirtualMouse::keepStateIn(std::string path) {
  const std::lock_guard lock(device_->mutex);
  device_->stateFile = std::move(path);
  // Written at once, so the file holds the current state before the next accepted report.
  if (!device_->stateFile.empty()) writeStateFile(device_->stateFile, device_->state);
}

vmouse::DeviceState VirtualMouse::loadStateFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  // A missing or unreadable file gives empty text, and parseState then returns its default base.
  text << in.rdbuf();
  vmouse::DeviceState state = vmouse::parseState(text.str());
  // Plugged whatever the file says, so a run that ended unplugged starts usable.
  state.plugged = true;
  return state;
}

vmouse::DeviceState VirtualMouse::state() const {
  const std::lock_guard lock(device_->mutex);
  return device_->state;
}

ReportLog VirtualMouse::reports() const {
  const std::lock_guard lock(device_->mutex);
  return {{device_->log.begin(), device_->log.end()}, device_->dropped};
}

void VirtualMouse::clearReports() {
  const std::lock_guard lock(device_->mutex);
  device_->log.clear();
  device_->dropped = 0;
}

}  // namespace kov
