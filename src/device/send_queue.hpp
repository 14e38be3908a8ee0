#pragma once
// Sends that can stall, off the window's thread and in order. A feature report blocks until the
// mouse takes it, and a mouse that does not answer costs the kernel's timeout (5 s) per report:
// the window posts such work here and hears back when it is done, so it never waits on the
// mouse.
//
// One thread runs the posted jobs one after another in posting order. stop() lets the queue
// run dry with stopping() true: a job skips the sends it has not made yet (the tool is ending)
// but still does its file work, so nothing the window asked for is half done.

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace kov {

class SendQueue {
 public:
  SendQueue();
  ~SendQueue();  // stop()
  SendQueue(const SendQueue&) = delete;
  SendQueue& operator=(const SendQueue&) = delete;

  // Queues a job; returns at once. A job posted after stop() runs on the caller's thread with
  // stopping() true, so its file work is still done.
  void post(std::function<void()> job);
  // Blocks until every job posted so far has run.
  void drain();
  // Sets stopping(), runs what is queued, and ends the thread. Idempotent.
  void stop();
  [[nodiscard]] bool stopping() const;

 private:
  void run();

  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<std::function<void()>> jobs_;
  bool busy_ = false;
  bool stopping_ = false;
  std::jthread thread_;  // last: starts once everything above exists
};

}  // namespace kov
