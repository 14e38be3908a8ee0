/*
 * Carries out the Linux realtime steps for the calling thread. Each step is a free function that
 * returns "" on success or the errno text, and linuxRealtimeSteps bundles them into a
 * RealtimeSteps. raiseThread runs them in order (timer slack, runtime limit, direct scheduling,
 * then RealtimeKit) and turns the outcome into one line of text. makeDeviceThreadPriority hands
 * out the Linux implementation behind ThreadPriority.
 */
#include "platform/realtime/realtime_threads.hpp"

#include <QDBusConnection>
#include <QDBusMessage>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sched.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <unistd.h>

#include "platform/system/system_services.hpp"

namespace kov {

namespace {

// 1000 ns, the 1 us that raiseThread's note reports.
constexpr unsigned long kTimerSlackNanos = 1000;
// RealtimeKit answers in milliseconds; a bus that does not answer must not hold a device thread
// (or the exit sequence that joins it) for D-Bus's default 25 s.
constexpr int kRealtimeKitTimeoutMs = 1000;

std::string errnoText(int error) { return std::strerror(error); }

std::string setTimerSlack() {
  return ::prctl(PR_SET_TIMERSLACK, kTimerSlackNanos, 0, 0, 0) == 0 ? std::string() : errnoText(errno);
}

std::string limitRealtimeRuntime() {
  rlimit limit{};
  if (::getrlimit(RLIMIT_RTTIME, &limit) != 0) return errnoText(errno);
  const auto wanted = static_cast<rlim_t>(kRealtimeRuntimeLimitMicros);
  // The hard limit is capped at the wanted value: RLIM_INFINITY becomes 200000 µs, while a hard
  // limit of 100000 stays 100000; the soft limit is then lowered so that it never exceeds the hard
  // one.
  limit.rlim_max = limit.rlim_max == RLIM_INFINITY ? wanted : std::min(limit.rlim_max, wanted);
  limit.rlim_cur = std::min(limit.rlim_cur, limit.rlim_max);
  return ::setrlimit(RLIMIT_RTTIME, &limit) == 0 ? std::string() : errnoText(errno);
}

std::string scheduleDirectly() {
  sched_param param{};
  param.sched_priority = kRealtimePriority;
  // Children started from the thread (the calculator, a terminal) begin as ordinary processes.
  return ::sched_setscheduler(0, SCHED_RR | SCHED_RESET_ON_FORK, &param) == 0 ? std::string() : errnoText(errno);
}

std::string askRealtimeKit() {
  QDBusConnection bus = QDBusConnection::systemBus();
  if (!bus.isConnected()) return "no system bus";
  QDBusMessage call = QDBusMessage::createMethodCall(
      QStringLiteral("org.freedesktop.RealtimeKit1"), QStringLiteral("/org/freedesktop/RealtimeKit1"),
      QStringLiteral("org.freedesktop.RealtimeKit1"), QStringLiteral("MakeThreadRealtime"));
  // The kernel thread id and the priority, sent as the 64-bit and 32-bit values the method takes.
  call << static_cast<qulonglong>(::gettid()) << static_cast<uint>(kRealtimePriority);
  const QDBusMessage reply = bus.call(call, QDBus::Block, kRealtimeKitTimeoutMs);
  if (reply.type() == QDBusMessage::ReplyMessage) return {};
  // The error's text when it has one, else its name.
  return reply.errorMessage().isEmpty() ? reply.errorName().toStdString() : reply.errorMessage().toStdString();
}

}  // namespace

std::string raiseThread(const RealtimeSteps& steps) {
  const std::string slack = steps.setTimerSlack();
  // A failed slack does not stop the other steps; it only changes the note appended to each
  // result.
  const std::string slackNote = slack.empty() ? "; timer slack 1 us" : "; timer slack unchanged (" + slack + ")";
  const std::string priority = "SCHED_RR priority " + std::to_string(kRealtimePriority);
  // Never realtime without the runtime limit: nothing would stop a thread that spins.
  if (const std::string limit = steps.limitRealtimeRuntime(); !limit.empty())
    return "plain thread (RLIMIT_RTTIME: " + limit + ")" + slackNote;
  // RealtimeKit is asked only when the scheduler refuses the direct request.
  const std::string direct = steps.scheduleDirectly();
  if (direct.empty()) return "realtime, " + priority + " (sched_setscheduler)" + slackNote;
  const std::string kit = steps.askRealtimeKit();
  if (kit.empty()) return "realtime, " + priority + " (RealtimeKit)" + slackNote;
  // For example "plain thread (sched_setscheduler: Operation not permitted; RealtimeKit: no system
  // bus); timer slack 1 us".
  return "plain thread (sched_setscheduler: " + direct + "; RealtimeKit: " + kit + ")" + slackNote;
}

RealtimeSteps linuxRealtimeSteps() { return {setTimerSlack, limitRealtimeRuntime, scheduleDirectly, askRealtimeKit}; }

std::unique_ptr<ThreadPriority> makeDeviceThreadPriority() { return std::make_unique<RealtimeThreadPriority>(); }

}  // namespace kov
