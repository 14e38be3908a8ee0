// Offscreen widgets for the window's part; every backend talks to services of the test's own
// (an Xvfb, a private session bus, a keyfile settings store), never to the desktop of whoever
// runs the tests.
#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // Nothing here may reach the user's own settings or session: GSettings keeps its values in
  // memory unless a test points it at a file of its own, and no session bus is found.
  if (!qEnvironmentVariableIsSet("GSETTINGS_BACKEND")) qputenv("GSETTINGS_BACKEND", "memory");
  qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/kov-glide-tests");
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
