#include "core/device/device_workers.hpp"

#include <algorithm>
#include <chrono>
#include <optional>

#include "core/settings/settings_store.hpp"

namespace kov {

namespace {

// A read that fails without the device being gone is tried again, but not in a tight loop:
// the pause doubles up to a second and resets with the next good report.
constexpr std::chrono::milliseconds kFirstRetryPause{2};
constexpr std::chrono::milliseconds kLongestRetryPause{1000};

}  // namespace

DeviceWorkers::DeviceWorkers(DeviceLinkState state, DeviceCallbacks callbacks, DeviceThreadSetup setup)
    : state_(state),
      callbacks_(std::move(callbacks)),
      setup_(setup),
      player_(state.channel, signals_),
      actions_([this] { raiseThisThread("action"); }) {}

DeviceWorkers::~DeviceWorkers() {
  // An executor that was given up on is waited for until it has left everything of this object.
  if (!stop() && executorLetGo_) (void)executorEnded_.waitUntil(SteadyClock::time_point::max());
}

void DeviceWorkers::start(HidCollection* reader, std::size_t inputReportLength) {
  if (executor_.joinable() || signals_.shuttingDown()) return;
  reader_ = reader;
  executor_ = std::jthread([this, ended = executorEnded_] {
    execute();
    ended.end();  // nothing of this object is touched from here on
  });
  if (reader_ != nullptr) {
    const std::size_t length = std::min(inputReportLength, kMaxReportBytes);
    listener_ = std::jthread([this, length] { listen(*reader_, length); });
  }
}

bool DeviceWorkers::stop(SteadyClock::time_point deadline) {
  if (abandoned_) return false;
  signals_.shutdown();
  if (reader_ != nullptr) reader_->cancelRead();
  // The listener never waits on the mouse; once it is gone, nothing posts any more.
  if (listener_.joinable()) listener_.join();
  // Actions not yet run are dropped (they look at shutdown); one in flight has until the deadline.
  bool ended = actions_.stop(deadline);
  if (executor_.joinable()) {
    if (executorEnded_.waitUntil(deadline)) {
      executor_.join();
    } else {
      executor_.detach();  // it ends by itself once its send comes back
      executorLetGo_ = true;
      ended = false;
    }
  }
  (void)saves_.stop();  // the disk, not the mouse: always waited for
  abandoned_ = !ended;
  return ended;
}

void DeviceWorkers::raiseThisThread(const char* name) {
  if (setup_.priority == nullptr) return;
  const std::string granted = setup_.priority->raiseCurrentThread();
  logTo(setup_.log, LogLevel::Debug, std::string(name) + " thread: " + granted);
}

void DeviceWorkers::listen(HidCollection& reader, std::size_t inputReportLength) {
  raiseThisThread("listener");
  // A collection that did not state its length still delivers whole reports up to the buffer.
  std::array<std::uint8_t, kMaxReportBytes> report{};
  const std::size_t length = inputReportLength != 0 ? inputReportLength : report.size();
  auto retryPause = kFirstRetryPause;
  for (;;) {
    const InputRead read = reader.readInputReport(std::span<std::uint8_t>(report.data(), length));
    switch (read.status) {
      case InputRead::Status::Report:
        retryPause = kFirstRetryPause;
        if (const auto event = wire::ButtonEventReport::decode(std::span(report.data(), read.length)))
          onInputReport(*event);
        break;
      case InputRead::Status::Cancelled:
        return;
      case InputRead::Status::Gone:
        if (callbacks_.deviceGone) callbacks_.deviceGone();
        return;
      case InputRead::Status::Failed:
        if (!signals_.waitUntil(SteadyClock::now() + retryPause)) return;
        retryPause = std::min(retryPause * 2, kLongestRetryPause);
        break;
    }
  }
}

namespace {

// The slot of a device button, or nullopt for buttons the mouse does not have (event codes
// 247..255).
std::optional<std::size_t> slotOfButton(std::uint8_t deviceButton) {
  const auto slot = std::find(slotDeviceButton.begin(), slotDeviceButton.end(), deviceButton);
  if (slot == slotDeviceButton.end()) return std::nullopt;
  return static_cast<std::size_t>(slot - slotDeviceButton.begin());
}

// A function the tool runs with one report or one program start: it never waits for a macro.
bool runsAtOnce(std::int32_t function) {
  const FunctionKind kind = functionKind(function);
  return kind == FunctionKind::MediaKey || kind == FunctionKind::Program;
}

}  // namespace

void DeviceWorkers::onInputReport(const wire::ButtonEventReport& event) {
  const std::uint8_t value = event.value;
  const bool loopMode = state_.applied.macroLoopMode.load() != 0;
  const std::optional<std::size_t> slot = slotOfButton(event.deviceButton);
  const std::int32_t function = slot ? state_.applied.buttonFunction[*slot].load() : 0;
  if (slot) noteHeld(*slot, !event.released());
  if (event.released()) {
    // The release of a media key or program button is not the macro's: it stops nothing.
    if (!runsAtOnce(function)) signals_.release(loopMode);
    return;
  }
  if (slot && state_.applied.slotReportsDpi[*slot].load() != 0) followDpiChange(value);
  if (runsAtOnce(function)) {
    actions_.post([this, function] {
      if (!signals_.shuttingDown()) runAction(function);
    });
    return;
  }
  const FunctionKind kind = functionKind(function);
  if (kind == FunctionKind::UserMacro || kind == FunctionKind::ConstMacro)
    signals_.press({event.eventCode(), value}, loopMode);
  else
    signals_.pressWithoutFunction(loopMode);  // a click, a DPI switch: the mouse did it already
}

void DeviceWorkers::execute() {
  raiseThisThread("executor");
  while (const auto trigger = signals_.waitForTrigger()) {
    notePlaying(true);
    runFunction(*trigger);
    signals_.finishTrigger();
    notePlaying(false);
  }
}

void DeviceWorkers::noteHeld(std::size_t slot, bool held) {
  std::lock_guard lock(busyMutex_);
  const std::uint32_t bit = 1u << slot;
  heldButtons_ = held ? heldButtons_ | bit : heldButtons_ & ~bit;
  tellBusy();
}

void DeviceWorkers::notePlaying(bool playing) {
  std::lock_guard lock(busyMutex_);
  playing_ = playing;
  tellBusy();
}

void DeviceWorkers::tellBusy() {
  const bool busy = heldButtons_ != 0 || playing_;
  if (busy == busyTold_) return;
  busyTold_ = busy;
  if (callbacks_.busyChanged) callbacks_.busyChanged(busy);
}

void DeviceWorkers::runFunction(Trigger trigger) {
  // Event codes of buttons the mouse does not have (247..255) match no slot: nothing to do.
  const std::optional<std::size_t> slot = slotOfButton(static_cast<std::uint8_t>(trigger.code - kEventCodeBase));
  if (!slot) return;
  const std::int32_t function = state_.applied.buttonFunction[*slot].load();
  switch (functionKind(function)) {
    case FunctionKind::UserMacro:
      playUserMacro(function);
      break;
    case FunctionKind::ConstMacro:
      // Constant macros play once, whatever their repeat fields and the loop mode say.
      (void)player_.playMacro(state_.macros, *state_.macros.macroForFunctionCode(function), 1);
      break;
    case FunctionKind::MediaKey:
    case FunctionKind::Program:
      // The window changed the slot's function since the press: run it all the same.
      runAction(function);
      break;
    case FunctionKind::Mouse:
    case FunctionKind::None:
      break;  // the mouse runs these itself
  }
}

void DeviceWorkers::runAction(std::int32_t function) {
  if (functionKind(function) == FunctionKind::MediaKey) {
    // The mouse sends the key's release by itself: no second report.
    (void)state_.channel.sendConsumerKey(kConsumerUsages[static_cast<std::size_t>(function - kFirstMediaKeyFunction)]);
  } else if (functionKind(function) == FunctionKind::Program) {
    state_.launcher.start(function == kCalculatorFunction ? ProgramLauncher::Program::Calculator
                                                          : ProgramLauncher::Program::Terminal);
  }
}

void DeviceWorkers::followDpiChange(std::uint8_t level) {
  state_.applied.dpiLevel = level;
  // One save writes the level of the moment: changes that come while one waits ride along.
  if (dpiSavePosted_.exchange(true)) return;
  saves_.post({}, [this] { saveFollowedDpiLevel(); });
}

void DeviceWorkers::saveFollowedDpiLevel() {
  dpiSavePosted_ = false;  // a change from here on needs a save of its own
  // A failed write leaves the file's level behind the mouse's: the window says so, and the next
  // save or apply of this configuration writes it again. The level is the profile's on the
  // mouse, not that of a profile the window only shows.
  const WriteCheck saved =
      state_.applied.saveDpiLevel(state_.ini, state_.runtime.configFilePath(), state_.applied.profile.load());
  if (callbacks_.dpiChanged) callbacks_.dpiChanged(saved);
}

void DeviceWorkers::playUserMacro(std::int32_t function) {
  const MacroRecord& record = *state_.macros.macroForFunctionCode(function);
  int passes = kLoopModePasses;
  if (state_.applied.macroLoopMode.load() == 0) {
    std::lock_guard lock(state_.macros.mutex);
    passes = record.repeatMode() == 0 ? 1 : record.repeatCount();
  }
  (void)player_.playMacro(state_.macros, record, passes);
}

}  // namespace kov
