#include "core/device/macro_player.hpp"

#include <algorithm>
#include <thread>

namespace kov {

namespace {

// Sleeps until the deadline has really passed; some platforms' sleeps wake a little early.
// Used where the wait must not be cut short, not even by shutdown (the release reports).
void sleepUntil(SteadyClock::time_point deadline) {
  while (SteadyClock::now() < deadline) std::this_thread::sleep_until(deadline);
}

int mouseButtonBit(KeyCode code) {
  switch (code) {
    case kKeyMouseLeft:
      return kMouseButtonLeft;
    case kKeyMouseRight:
      return kMouseButtonRight;
    case kKeyMouseMiddle:
      return kMouseButtonMiddle;
    default:
      return 0;
  }
}

}  // namespace

void MacroPlayer::sendStep(KeyCode code, std::uint8_t type) {
  // Playback ignores a refused report: the next report carries the whole state again, and every
  // pass ends by releasing everything.
  if (code < kKeyMouseLeft) {
    if (type == kStepDown) {
      auto free = std::find(heldKeys_.begin(), heldKeys_.end(), std::uint8_t{0});
      if (free != heldKeys_.end()) *free = code;
    } else if (type == kStepUp) {
      removeHeldKey(code);
    }
    (void)channel_.sendKeyState(heldKeys_);
    return;
  }
  const int bit = mouseButtonBit(code);
  if (type == kStepDown) mouseButtonState_ = static_cast<std::uint8_t>(mouseButtonState_ & ~bit);
  if (type == kStepUp) mouseButtonState_ = static_cast<std::uint8_t>(mouseButtonState_ | bit);
  (void)channel_.sendMouseButtonState(mouseButtonState_);
}

void MacroPlayer::removeHeldKey(KeyCode code) {
  auto held = std::find(heldKeys_.begin(), heldKeys_.end(), code);
  if (held == heldKeys_.end()) return;
  std::copy(held + 1, heldKeys_.end(), held);
  heldKeys_.back() = 0;
}

void MacroPlayer::releaseAll() {
  StepSchedule schedule(SteadyClock::now());
  releaseAll(schedule);
}

void MacroPlayer::releaseAll(StepSchedule& schedule) {
  schedule.advance(kReleaseWait);
  sleepUntil(schedule.next());
  mouseButtonState_ = static_cast<std::uint8_t>(mouseButtonState_ | kMouseButtonsAll);
  (void)channel_.sendMouseButtonState(mouseButtonState_);
  schedule.sent(SteadyClock::now());

  schedule.advance(kReleaseWait);
  sleepUntil(schedule.next());
  heldKeys_.fill(0);
  (void)channel_.sendKeyState(heldKeys_);
  schedule.sent(SteadyClock::now());
}

PlayEnd MacroPlayer::playMacro(const MacroStore& store, const MacroRecord& record, int passes) {
  if (passes <= 0) return PlayEnd::Done;
  int stepCount = 0;
  {
    std::lock_guard lock(store.mutex);
    stepCount = record.stepCount();
  }
  for (int pass = 0; pass < passes; ++pass) {
    // Every pass ended by releasing everything, so nothing is held here.
    if (signals_.shuttingDown()) return PlayEnd::Shutdown;
    StepSchedule schedule(SteadyClock::now());
    for (int k = 0; k <= stepCount; ++k) {
      // k == stepCount waits out the last step's delay before the release.
      if (!signals_.waitUntil(schedule.next())) {
        schedule.restart(SteadyClock::now());
        releaseAll(schedule);
        return PlayEnd::Shutdown;
      }
      if (k == stepCount) break;
      Step step{};
      {
        std::lock_guard lock(store.mutex);
        step = {record.stepCode(k), record.stepType(k), record.delay(k)};
      }
      sendStep(step.code, step.type);
      schedule.sent(SteadyClock::now());
      schedule.advance(std::max<SteadyClock::duration>(std::chrono::milliseconds(step.delay), kMinStepDelay));
    }
    releaseAll(schedule);
    if (signals_.stopRequested()) return PlayEnd::Stopped;
  }
  return PlayEnd::Done;
}

}  // namespace kov
