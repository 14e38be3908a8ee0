// The request to RealtimeKit as it travels: over the system bus (here a private bus with a
// stand-in that judges requests as RealtimeKit does), for the kernel id of the calling thread,
// at priority 1, and refused until the process has its realtime runtime limit.

#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusMessage>
#include <string>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>

#include "desktop_services.hpp"
#include "platform/realtime/realtime_threads.hpp"

namespace kov {
namespace {

TEST(RealtimeKit, IsAskedForTheCallingThreadOnceTheRuntimeLimitIsSet) {
  test::PrivateSessionBus bus(QStringLiteral(KOV_REALTIME_KIT_STAND_IN));
  ASSERT_TRUE(bus.started()) << bus.error().toStdString();
  // Qt reads the system bus's address at its first use, which is the request below.
  qputenv("DBUS_SYSTEM_BUS_ADDRESS", bus.address().toUtf8());
  const RealtimeSteps steps = linuxRealtimeSteps();
  const auto askOnAThread = [&steps](pid_t* thread) {
    std::string answer;
    std::thread([&] {
      if (thread != nullptr) *thread = ::gettid();
      answer = steps.askRealtimeKit();
    }).join();
    return answer;
  };

  rlimit limit{};
  ASSERT_EQ(::getrlimit(RLIMIT_RTTIME, &limit), 0);
  if (limit.rlim_max == RLIM_INFINITY) {
    EXPECT_EQ(askOnAThread(nullptr), "RLIMIT_RTTIME is not set");
  }

  ASSERT_EQ(steps.limitRealtimeRuntime(), "");
  pid_t thread = 0;
  EXPECT_EQ(askOnAThread(&thread), "");
  const QDBusMessage grants =
      QDBusConnection::connectToBus(bus.address(), QStringLiteral("kov-test"))
          .call(QDBusMessage::createMethodCall(
              QStringLiteral("org.freedesktop.RealtimeKit1"), QStringLiteral("/org/freedesktop/RealtimeKit1"),
              QStringLiteral("org.freedesktop.RealtimeKit1"), QStringLiteral("Grants")));
  EXPECT_EQ(grants.arguments().value(0).toStringList().join(QStringLiteral("; ")).toStdString(),
            std::to_string(::getpid()) + " " + std::to_string(thread) + " 1");
}

}  // namespace
}  // namespace kov
