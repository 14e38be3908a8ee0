/*
 * The listener thread records a trigger or a stop request under the one mutex and wakes the
 * executor through the condition variable. The executor takes the trigger from waitForTrigger, can
 * check stopRequested and sleep with waitUntil while it runs, and calls finishTrigger to reopen
 * the slot.
 */
#include "core/device/playback_signals.hpp"

namespace kov {

void PlaybackSignals::press(Trigger trigger, bool loopMode) {
  {
    std::lock_guard lock(mutex_);
    // A press while a trigger is pending never replaces it; it only asks for a stop, and only with
    // loop mode off.
    if (pending_) {
      if (!loopMode) stopRequested_ = true;
      return;
    }
    trigger_ = trigger;
    pending_ = true;
  }
  changed_.notify_all();
}

void PlaybackSignals::pressWithoutFunction(bool loopMode) {
  std::lock_guard lock(mutex_);
  if (pending_ && !loopMode) stopRequested_ = true;
}

void PlaybackSignals::release(bool loopMode) {
  std::lock_guard lock(mutex_);
  if (pending_ && loopMode) stopRequested_ = true;
}

std::optional<Trigger> PlaybackSignals::waitForTrigger() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [&] { return pending_ || shutdown_; });
  if (shutdown_) return std::nullopt;
  return trigger_;
}

void PlaybackSignals::finishTrigger() {
  std::lock_guard lock(mutex_);
  pending_ = false;
  stopRequested_ = false;
}

bool PlaybackSignals::stopRequested() const {
  std::lock_guard lock(mutex_);
  return stopRequested_;
}

bool PlaybackSignals::busy() const {
  std::lock_guard lock(mutex_);
  return pending_;
}

bool PlaybackSignals::waitUntil(SteadyClock::time_point deadline) {
  std::unique_lock lock(mutex_);
  while (!shutdown_) {
    // press() also notifies this variable, and so can a spurious wake-up; the loop resumes waiting
    // until the deadline has really passed.
    if (SteadyClock::now() >= deadline) return true;
    changed_.wait_until(lock, deadline);
  }
  return false;
}

void PlaybackSignals::shutdown() {
  {
    std::lock_guard lock(mutex_);
    shutdown_ = true;
  }
  changed_.notify_all();
}

bool PlaybackSignals::shuttingDown() const {
  std::lock_guard lock(mutex_);
  return shutdown_;
}

}  // namespace kov
