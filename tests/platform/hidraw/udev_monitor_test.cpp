#include "platform/hidraw/udev_monitor.hpp"

#include <gtest/gtest.h>
#include <poll.h>

namespace kov {
namespace {

TEST(UdevMonitor, DevnodeFallsBackToTheSysname) {
  EXPECT_EQ(devnodeOf("/dev/hidraw3", "hidraw3"), "/dev/hidraw3");
  EXPECT_EQ(devnodeOf(nullptr, "hidraw3"), "/dev/hidraw3");
  EXPECT_EQ(devnodeOf("", "hidraw4"), "/dev/hidraw4");
  EXPECT_EQ(devnodeOf(nullptr, nullptr), "");
}

TEST(UdevMonitor, ReceiveNeverBlocksWhenNothingWaits) {
  // The app calls receive() from its event loop until nullopt: a blocking receive would freeze
  // the window. Arrival and removal themselves are checked against a real kernel (label kernel).
  const auto monitor = UdevMonitor::create();
  if (!monitor) GTEST_SKIP() << "no netlink uevent socket in this environment";
  pollfd p{monitor->fd(), POLLIN, 0};
  if (::poll(&p, 1, 0) == 0) {
    EXPECT_EQ(monitor->receive(), std::nullopt);
  }
}

}  // namespace
}  // namespace kov
