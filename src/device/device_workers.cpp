#include "device/device_workers.hpp"

#include <algorithm>
#include <chrono>

#include "settings/settings_store.hpp"

namespace kov {

namespace {

// A read that fails without the device being gone is tried again, but not in a tight loop:
// the pause doubles up to a second and resets with the next good report.
constexpr std::chrono::milliseconds kFirstRetryPause{2};
constexpr std::chrono::milliseconds kLongestRetryPause{1000};

}  // namespace

DeviceWorkers::DeviceWorkers(DeviceLinkState state, DeviceCallbacks callbacks, DeviceThreadSetup setup)
    : state_(state), callbacks_(std::move(callbacks)), setup_(setup), player_(state.channel, signals_) {}

DeviceWorkers::~DeviceWorkers() { stop(); }

void DeviceWorkers::start(HidCollection* reader, std::size_t inputReportLength) {
  if (executor_.joinable() || signals_.shuttingDown()) return;
  reader_ = reader;
  executor_ = std::jthread([this] { execute(); });
  if (reader_ != nullptr) {
    const std::size_t length = std::min(inputReportLength, kMaxReportBytes);
    listener_ = std::jthread([this, length] { listen(*reader_, length); });
  }
}

void DeviceWorkers::stop() {
  signals_.shutdown();
  if (reader_ != nullptr) reader_->cancelRead();
  if (executor_.joinable()) executor_.join();
  if (listener_.joinable()) listener_.join();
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
        if (read.length >= 3) onInputReport(report.data());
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

void DeviceWorkers::onInputReport(const std::uint8_t* report) {
  const std::uint8_t code = report[1];
  const std::uint8_t value = report[2];
  if (code <= kEventCodeBase) return;
  const bool loopMode = state_.settings.macroLoopMode.load() != 0;
  if (value == kEventReleased) {
    signals_.release(loopMode);
  } else {
    signals_.press({code, value}, loopMode);
  }
}

void DeviceWorkers::execute() {
  raiseThisThread("executor");
  while (const auto trigger = signals_.waitForTrigger()) {
    runFunction(*trigger);
    signals_.finishTrigger();
  }
}

void DeviceWorkers::runFunction(Trigger trigger) {
  // Event codes of buttons the mouse does not have (247..255) match no slot: nothing to do.
  const auto slot = std::find(slotDeviceButton.begin(), slotDeviceButton.end(), trigger.code - kEventCodeBase);
  if (slot == slotDeviceButton.end()) return;
  const auto index = static_cast<std::size_t>(slot - slotDeviceButton.begin());
  DeviceThreadSettings& settings = state_.settings;

  if (settings.slotReportsDpi[index].load() != 0) followDpiChange(trigger.value);

  const std::int32_t function = settings.buttonFunction[index].load();
  switch (functionKind(function)) {
    case FunctionKind::UserMacro:
      playUserMacro(function);
      break;
    case FunctionKind::ConstMacro:
      // Constant macros play once, whatever their repeat fields and the loop mode say.
      (void)player_.playMacro(state_.macros, *state_.macros.macroForFunctionCode(function), 1);
      break;
    case FunctionKind::MediaKey:
      // The mouse sends the key's release by itself: no second report.
      (void)state_.channel.sendConsumerKey(kConsumerUsages[static_cast<std::size_t>(function - kFirstMediaKeyFunction)]);
      break;
    case FunctionKind::Program:
      state_.launcher.start(function == kCalculatorFunction ? ProgramLauncher::Program::Calculator
                                                            : ProgramLauncher::Program::Terminal);
      break;
    case FunctionKind::Mouse:
    case FunctionKind::None:
      break;  // the mouse runs these itself
  }
}

void DeviceWorkers::followDpiChange(std::uint8_t level) {
  setDpiLevelFromDevice(state_.settings, level);
  // A failed write leaves the file's level behind the mouse's: the window says so, and the next
  // save or apply of this configuration writes it again.
  const bool saved = saveDpiLevel(state_.ini, state_.runtime.configFilePath(), state_.runtime.currentConfig.load(),
                                  state_.settings);
  if (callbacks_.dpiChanged) callbacks_.dpiChanged(saved);
}

void DeviceWorkers::playUserMacro(std::int32_t function) {
  const MacroRecord& record = *state_.macros.macroForFunctionCode(function);
  int passes = kLoopModePasses;
  if (state_.settings.macroLoopMode.load() == 0) {
    std::lock_guard lock(state_.macros.mutex);
    passes = record.repeatMode() == 0 ? 1 : record.repeatCount();
  }
  (void)player_.playMacro(state_.macros, record, passes);
}

}  // namespace kov
