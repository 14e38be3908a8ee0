#pragma once
// What the listener thread tells the executor thread: a pending trigger, a stop request for the
// running macro, and shutdown. One mutex and one condition variable carry all of it, so the
// executor sleeps until something happens (never polls) and a wait for a step's deadline ends
// early only for shutdown.
//
// Trigger states: idle -> pending (a press arrived) -> running (the executor handles it; the
// trigger stays pending throughout, so further presses do not queue) -> idle. While a trigger
// is pending, a further press with loop mode off, or a release with loop mode on, requests a
// stop: the running macro ends after its current pass. While idle, stop requests are dropped.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>

namespace kov {

using SteadyClock = std::chrono::steady_clock;

struct Trigger {
  std::uint8_t code = 0;   // byte 1 of the input report: 240 + device button
  std::uint8_t value = 0;  // byte 2: the new DPI level for a DPI button
};

class PlaybackSignals {
 public:
  // Listener side: a button event. loopMode is the macro loop mode at the time of the event.
  void press(Trigger trigger, bool loopMode);
  // A press of a button whose function the mouse runs itself: it never becomes a trigger (so it
  // never keeps a press after it from starting), but it is a further press for the rules above.
  void pressWithoutFunction(bool loopMode);
  void release(bool loopMode);

  // Executor side. Blocks until a trigger is pending (returned, still pending) or shutdown
  // (nullopt).
  [[nodiscard]] std::optional<Trigger> waitForTrigger();
  // The pending trigger has been handled: back to idle, any stop request dropped.
  void finishTrigger();
  [[nodiscard]] bool stopRequested() const;
  [[nodiscard]] bool busy() const;

  // Sleeps until `deadline` has really passed (a wait that returns early is resumed). Returns
  // false at once when shutdown is or becomes requested.
  [[nodiscard]] bool waitUntil(SteadyClock::time_point deadline);

  void shutdown();
  [[nodiscard]] bool shuttingDown() const;

 private:
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  bool pending_ = false;
  Trigger trigger_;
  bool stopRequested_ = false;
  bool shutdown_ = false;
};

}  // namespace kov
