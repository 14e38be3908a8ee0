#pragma once
// Sends that can stall, off the window's thread and in order. A feature report blocks until the
// mouse takes it, and a mouse that does not answer costs the kernel's timeout (5 s) per report:
// the window posts such work here and hears back when it is done, so it never waits on the
// mouse.
//
// One thread runs the posted jobs one after another in posting order. stop() lets the queue
// run dry with stopping() true: a job skips the sends it has not made yet (the tool is ending)
// but still does its file work, so nothing the window asked for is half done.
//
// The exit must not wait for a mouse that stopped answering: stop() takes a deadline. A job still
// inside a send then is left to the thread, and its file work (posted apart from its sends) is
// done by the caller instead, with that of every job still queued; the job skips it when its send
// comes back. The queue must then outlive the thread: the destructor waits for it.
//
// The device threads run their quick actions (media keys, programs) and their DPI saves on queues
// of this kind too: one ordered thread that sleeps until posted to.

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

#include "core/device/thread_end.hpp"

namespace kov {

class SendQueue {
 public:
  // `onThreadStart` runs first on the queue's thread (to raise it, say); may be empty.
  explicit SendQueue(std::function<void()> onThreadStart = {});
  ~SendQueue();  // stop(), then waits for a thread that was left inside a send to end
  SendQueue(const SendQueue&) = delete;
  SendQueue& operator=(const SendQueue&) = delete;

  // Queues a job; returns at once. `work` runs on the queue's thread and should skip its sends
  // once stopping() is true; `fileWork`, when given, runs after it, also when the queue had to
  // give up waiting for `work`. A job posted after stop() runs on the caller's thread with
  // stopping() true, so its file work is still done.
  void post(std::function<void()> work, std::function<void()> fileWork = {});
  // Blocks until every job posted so far has run.
  void drain();
  // Sets stopping(), lets what is queued run, and ends the thread. Past `deadline` it gives up
  // on the job in flight (stuck in a send) and returns false after doing the file work that is
  // left; the thread then ends by itself once its send comes back. Idempotent.
  bool stop(std::chrono::steady_clock::time_point deadline = std::chrono::steady_clock::time_point::max());
  [[nodiscard]] bool stopping() const;
  // Nothing queued and nothing running.
  [[nodiscard]] bool idle() const;

 private:
  struct Job {
    std::function<void()> work;
    std::function<void()> fileWork;
  };
  void run(std::function<void()> onThreadStart);

  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Job> jobs_;
  // The file work of the job in flight until its thread or stop() takes it.
  std::function<void()> currentFileWork_;
  bool busy_ = false;
  bool inFileWork_ = false;
  bool stopping_ = false;
  bool abandoned_ = false;  // stop() gave up waiting: the thread was let go
  ThreadEnd ended_;
  std::jthread thread_;  // last: starts once everything above exists
};

}  // namespace kov
