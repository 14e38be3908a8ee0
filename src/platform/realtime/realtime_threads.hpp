#pragma once
// Realtime scheduling for the device threads on Linux, the way audio servers get it: a low
// SCHED_RR priority (1: ahead of every ordinary thread, behind any audio server), asked of
// the scheduler directly where the process may (root, CAP_SYS_NICE, an RLIMIT_RTPRIO), else
// of RealtimeKit (org.freedesktop.RealtimeKit1 on the system bus, MakeThreadRealtime), else
// nothing: the thread stays a plain one, quietly. Before any grant the process's
// RLIMIT_RTTIME is set to 200 ms (RealtimeKit insists on it; it also lets the kernel stop a
// realtime thread that would spin without sleeping). Every thread also gets a 1 µs timer
// slack, so its timed waits end when asked rather than up to 50 µs later.

#include <functional>
#include <string>

#include "core/device/thread_priority.hpp"

namespace kov {

inline constexpr int kRealtimePriority = 1;
inline constexpr long kRealtimeRuntimeLimitMicros = 200'000;

// The steps, each returning "" when it worked or what went wrong; replaceable in tests.
struct RealtimeSteps {
  std::function<std::string()> setTimerSlack;
  std::function<std::string()> limitRealtimeRuntime;
  std::function<std::string()> scheduleDirectly;
  std::function<std::string()> askRealtimeKit;
};

// Runs the steps in their order of fallback; returns what the thread was granted.
[[nodiscard]] std::string raiseThread(const RealtimeSteps& steps);

// The steps for the calling thread of this process.
[[nodiscard]] RealtimeSteps linuxRealtimeSteps();

class RealtimeThreadPriority final : public ThreadPriority {
 public:
  RealtimeThreadPriority() : steps_(linuxRealtimeSteps()) {}
  std::string raiseCurrentThread() override { return raiseThread(steps_); }

 private:
  RealtimeSteps steps_;
};

}  // namespace kov
