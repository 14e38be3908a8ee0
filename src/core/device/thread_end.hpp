#pragma once
// When a thread is done with everything it shares: the last thing it does is end(). A thread
// that may hang in a send to a mouse that stopped answering can then be waited for with a
// deadline and, past it, let go (detached); whoever owns what it uses waits with waitUntil(max)
// before freeing it. Copies share one state, so the thread's copy outlives its owner's.

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace kov {

class ThreadEnd {
 public:
  using Clock = std::chrono::steady_clock;

  void end() const {
    std::lock_guard lock(state_->mutex);
    state_->ended = true;
    state_->changed.notify_all();
  }

  // True once end() was called; false when `deadline` came first. Clock::time_point::max()
  // waits without a deadline.
  [[nodiscard]] bool waitUntil(Clock::time_point deadline) const {
    std::unique_lock lock(state_->mutex);
    if (deadline == Clock::time_point::max()) {
      state_->changed.wait(lock, [&] { return state_->ended; });
      return true;
    }
    return state_->changed.wait_until(lock, deadline, [&] { return state_->ended; });
  }

 private:
  struct State {
    std::mutex mutex;
    std::condition_variable changed;
    bool ended = false;
  };
  std::shared_ptr<State> state_ = std::make_shared<State>();
};

}  // namespace kov
