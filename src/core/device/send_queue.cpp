#include "core/device/send_queue.hpp"

#include <utility>
#include <vector>

namespace kov {

SendQueue::SendQueue(std::function<void()> onThreadStart)
    : thread_([this, ended = ended_, start = std::move(onThreadStart)]() mutable {
        run(std::move(start));
        ended.end();  // nothing of this object is touched from here on
      }) {}

SendQueue::~SendQueue() {
  // A thread that was given up on is waited for until it has left everything of this object.
  if (!stop()) (void)ended_.waitUntil(ThreadEnd::Clock::time_point::max());
}

void SendQueue::post(std::function<void()> work, std::function<void()> fileWork) {
  {
    std::lock_guard lock(mutex_);
    if (!stopping_) {
      jobs_.push_back({std::move(work), std::move(fileWork)});
      changed_.notify_all();
      return;
    }
  }
  if (work) work();
  if (fileWork) fileWork();
}

void SendQueue::drain() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [&] { return jobs_.empty() && !busy_; });
}

bool SendQueue::stop(std::chrono::steady_clock::time_point deadline) {
  {
    std::lock_guard lock(mutex_);
    if (abandoned_) return false;
    stopping_ = true;
  }
  changed_.notify_all();
  if (!thread_.joinable()) return true;
  if (ended_.waitUntil(deadline)) {
    thread_.join();
    return true;
  }
  // The job in flight is still inside a send: what is left of the file work is done here.
  std::vector<Job> left;
  {
    std::unique_lock lock(mutex_);
    if (inFileWork_) {
      // Not the mouse but the disk: the queue runs dry quickly, its sends skipped.
      lock.unlock();
      thread_.join();
      return true;
    }
    abandoned_ = true;
    thread_.detach();  // it ends by itself once its send comes back
    if (currentFileWork_) left.push_back({{}, std::exchange(currentFileWork_, {})});
    for (Job& job : jobs_) left.push_back(std::move(job));
    jobs_.clear();
  }
  changed_.notify_all();
  for (Job& job : left) {
    if (job.work) job.work();  // sees stopping(): skips its sends
    if (job.fileWork) job.fileWork();
  }
  return false;
}

bool SendQueue::stopping() const {
  std::lock_guard lock(mutex_);
  return stopping_;
}

bool SendQueue::idle() const {
  std::lock_guard lock(mutex_);
  return jobs_.empty() && !busy_;
}

void SendQueue::run(std::function<void()> onThreadStart) {
  if (onThreadStart) onThreadStart();
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [&] { return !jobs_.empty() || stopping_; });
    if (jobs_.empty()) break;  // stopping and nothing left
    Job job = std::move(jobs_.front());
    jobs_.pop_front();
    currentFileWork_ = std::move(job.fileWork);
    busy_ = true;
    lock.unlock();
    if (job.work) job.work();
    lock.lock();
    // Taken by stop() when it gave up waiting for the work.
    if (std::function<void()> fileWork = std::exchange(currentFileWork_, {})) {
      inFileWork_ = true;
      lock.unlock();
      fileWork();
      lock.lock();
      inFileWork_ = false;
    }
    busy_ = false;
    changed_.notify_all();
  }
}

}  // namespace kov
