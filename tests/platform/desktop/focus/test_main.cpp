// The focus backends against desktops of the test's own, never the desktop of whoever runs the
// tests.
#include <QCoreApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
  qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/kov-glide-tests");
  QCoreApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
