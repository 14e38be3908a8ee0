/*
 * Two polling threads replay user macros against the device channel. listen reads input reports
 * and turns button events into flags, and execute picks up a pending trigger, maps its button to a
 * slot and that slot's function, and plays the macro step by step. The threads talk through the
 * atomics triggerPending_, triggerCode_ and stopRequested_. stop sets quit_ and cancels the
 * pending read so that both loops end.
 */
#include "reference_loop.hpp"

#include <algorithm>
#include <array>
#include <chrono>

namespace kov::bench {

namespace {
constexpr std::chrono::milliseconds kPoll{2};
}

void ReferenceWorkers::start(HidCollection* reader, std::size_t inputReportLength) {
  reader_ = reader;
  executor_ = std::jthread([this] { execute(); });
  // reader_ is set before either thread starts because both lambdas read it; with no reader only
  // the executor runs.
  if (reader_ != nullptr) listener_ = std::jthread([this, inputReportLength] { listen(*reader_, inputReportLength); });
}

void ReferenceWorkers::stop() {
  quit_ = true;
  // Cancelling unblocks readInputReport, so listen sees Cancelled and returns, and the join below
  // can finish.
  if (reader_ != nullptr) reader_->cancelRead();
  if (executor_.joinable()) executor_.join();
  if (listener_.joinable()) listener_.join();
}

void ReferenceWorkers::listen(HidCollection& reader, std::size_t length) {
  std::array<std::uint8_t, kMaxReportBytes> report{};
  while (!quit_) {
    const InputRead read = reader.readInputReport(std::span<std::uint8_t>(report.data(), length));
    if (read.status == InputRead::Status::Cancelled || read.status == InputRead::Status::Gone) return;
    // length >= 3 makes sure bytes 1 and 2 came from this report; only codes above kEventCodeBase
    // count as button events.
    if (read.status == InputRead::Status::Report && read.length >= 3 && report[1] > kEventCodeBase) {
      const bool loopMode = state_.applied.macroLoopMode.load() != 0;
      // The first press only records its code. After that, loop mode stops on the release, and
      // other modes stop on a second press while the trigger is still pending.
      if (report[2] == kEventReleased) {
        if (loopMode) stopRequested_ = 1;
      } else if (triggerPending_ == 0) {
        triggerCode_ = report[1];
        triggerPending_ = 1;
      } else if (!loopMode) {
        stopRequested_ = 1;
      }
    }
    std::this_thread::sleep_for(kPoll);
  }
}

void ReferenceWorkers::execute() {
  while (!quit_) {
    if (triggerPending_ != 0) {
      // A code of kEventCodeBase + 3 gives button 3, which is then looked up in slotDeviceButton.
      const int button = triggerCode_ - kEventCodeBase;
      const auto slot = std::find(slotDeviceButton.begin(), slotDeviceButton.end(), button);
      if (slot != slotDeviceButton.end()) {
        const std::int32_t function = state_.applied.buttonFunction[slot - slotDeviceButton.begin()].load();
        if (functionKind(function) == FunctionKind::UserMacro) {
          const MacroRecord& record = *state_.macros.macroForFunctionCode(function);
          // In loop mode the macro plays kLoopModePasses passes unless stopRequested_ ends it.
          // Otherwise repeat mode 0 means one pass, and any other mode means repeatCount passes.
          int passes = kLoopModePasses;
          if (state_.applied.macroLoopMode.load() == 0) {
            std::lock_guard lock(state_.macros.mutex);
            passes = record.repeatMode() == 0 ? 1 : record.repeatCount();
          }
          playMacro(record, passes);
        }
      }
    }
    // Both flags are cleared after every poll, so busy() turns false and a stale stop request
    // cannot carry into the next trigger.
    triggerPending_ = 0;
    stopRequested_ = 0;
    std::this_thread::sleep_for(kPoll);
  }
}

void ReferenceWorkers::playMacro(const MacroRecord& record, int passes) {
  if (passes <= 0) return;
  int stepCount = 0;
  {
    std::lock_guard lock(state_.macros.mutex);
    stepCount = record.stepCount();
  }
  for (int pass = 0; pass < passes; ++pass) {
    for (int k = 0; k < stepCount; ++k) {
      KeyCode code = 0;
      std::uint8_t type = 0;
      std::uint16_t delay = 0;
      {
        std::lock_guard lock(state_.macros.mutex);
        code = record.stepCode(k);
        type = record.stepType(k);
        delay = record.delay(k);
      }
      sendStep(code, type);
      std::this_thread::sleep_for(std::max<std::chrono::milliseconds>(std::chrono::milliseconds(delay), kMinStepDelay));
    }
    releaseAll();
    // The stop flag is checked only between passes, after releaseAll, so a started pass always
    // plays to its end.
    if (stopRequested_ != 0) return;
  }
}

void ReferenceWorkers::sendStep(KeyCode code, std::uint8_t type) {
  if (code < kKeyMouseLeft) {
    if (type == kStepDown) {
      // A key-down takes the first zero slot and is dropped when every slot is held.
      auto free = std::find(heldKeys_.begin(), heldKeys_.end(), std::uint8_t{0});
      if (free != heldKeys_.end()) *free = code;
    } else if (type == kStepUp) {
      auto held = std::find(heldKeys_.begin(), heldKeys_.end(), code);
      if (held != heldKeys_.end()) {
        // Shifting the later keys left keeps the held keys packed at the front, with zeros after
        // them.
        std::copy(held + 1, heldKeys_.end(), held);
        heldKeys_.back() = 0;
      }
    }
    (void)state_.channel.sendKeyState(heldKeys_);
    return;
  }
  // Codes other than the three mouse buttons give bit 0, so the state stays as it was but is still
  // sent.
  const int bit = code == kKeyMouseLeft ? 1 : code == kKeyMouseRight ? 2 : code == kKeyMouseMiddle ? 4 : 0;
  // A held button is a cleared bit and a released one a set bit.
  if (type == kStepDown) mouseButtonState_ = static_cast<std::uint8_t>(mouseButtonState_ & ~bit);
  if (type == kStepUp) mouseButtonState_ = static_cast<std::uint8_t>(mouseButtonState_ | bit);
  (void)state_.channel.sendMouseButtonState(mouseButtonState_);
}

void ReferenceWorkers::releaseAll() {
  std::this_thread::sleep_for(kReleaseWait);
  mouseButtonState_ = kMouseButtonsReleased;
  (void)state_.channel.sendMouseButtonState(mouseButtonState_);
  std::this_thread::sleep_for(kReleaseWait);
  heldKeys_.fill(0);
  (void)state_.channel.sendKeyState(heldKeys_);
}

}  // namespace kov::bench
