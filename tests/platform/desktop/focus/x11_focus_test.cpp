// The X11 focus backend on a private Xvfb with a real window manager (openbox) and real X
// clients, focused the way a user's alt-tab does: xdotool windowactivate, which asks the window
// manager over _NET_ACTIVE_WINDOW.
#include "platform/desktop/focus/x11_focus_watcher.hpp"

#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <gtest/gtest.h>

#include "desktop_services.hpp"

// Xlib last: its macros would break the names above.
#include <X11/Xlib.h>

namespace kov {
namespace {

using Ids = std::vector<std::string>;

// A private X server with real clients and then a real window manager (openbox), started in that
// order: openbox takes the windows that exist when it starts, which spares the tests a race
// with its start-up.
class X11Desktop {
 public:
  explicit X11Desktop(const std::vector<QStringList>& clients) {
    if (!server_.started() || QStandardPaths::findExecutable(QStringLiteral("openbox")).isEmpty() ||
        QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
      return;
    env_ = QProcessEnvironment::systemEnvironment();
    env_.insert(QStringLiteral("DISPLAY"), QString::fromStdString(server_.display()));
    // A connection held for the test's length: Xvfb resets itself when its last client leaves,
    // and closes connections that come in meanwhile.
    if (!QTest::qWaitFor([this] { return (keepAlive_ = openX11Display(server_.display())) != nullptr; }, 10000)) return;
    for (const QStringList& args : clients) {
      windows_.push_back(open(args));
      if (windows_.back().isEmpty()) return;
    }
    wm_.setProcessEnvironment(env_);
    wm_.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
    ready_ = QTest::qWaitFor(
        [this] {
          return X11FocusWatcher::managerPublishesFocus(keepAlive_.get()) &&
                 std::all_of(windows_.begin(), windows_.end(), [this](const QString& w) { return managed(w); });
        },
        10000);
  }
  ~X11Desktop() {
    for (QProcess* client : clients_) {
      client->kill();
      client->waitForFinished(3000);
      delete client;
    }
    wm_.terminate();
    if (!wm_.waitForFinished(3000)) wm_.kill();
  }
  [[nodiscard]] bool ready() const { return ready_; }
  [[nodiscard]] const std::string& display() const { return server_.display(); }
  [[nodiscard]] const QString& window(std::size_t i) const { return windows_.at(i); }

  bool activate(const QString& window) {
    QProcess xdotool;
    xdotool.setProcessEnvironment(env_);
    xdotool.start(QStringLiteral("xdotool"), {QStringLiteral("windowactivate"), window});
    return xdotool.waitForFinished(10000) && xdotool.exitCode() == 0;
  }

 private:
  // Starts a client; its window id once the server has the window, else empty.
  QString open(const QStringList& args) {
    auto* client = new QProcess;
    clients_.push_back(client);
    client->setProcessEnvironment(env_);
    client->start(QStringLiteral(KOV_X11_WINDOW_CLIENT), args);
    if (!QTest::qWaitFor([client] { return client->canReadLine(); }, 10000)) return {};
    return QString::fromUtf8(client->readLine()).trimmed();
  }
  // Whether the window is in the window manager's client list.
  bool managed(const QString& window) {
    Display* d = keepAlive_.get();
    Atom type = 0;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(d, DefaultRootWindow(d), XInternAtom(d, "_NET_CLIENT_LIST", False), 0, 1024, False,
                           AnyPropertyType, &type, &format, &items, &after, &data) != Success ||
        !data)
      return false;
    const auto* windows = reinterpret_cast<const unsigned long*>(data);
    const bool found = std::find(windows, windows + items, window.toULong()) != windows + items;
    XFree(data);
    return found;
  }

  test::PrivateXServer server_;
  X11Display keepAlive_;
  QProcessEnvironment env_;
  QProcess wm_;
  std::vector<QProcess*> clients_;
  std::vector<QString> windows_;
  bool ready_ = false;
};

TEST(X11FocusWatcher, ReportsTheApplicationInFrontAsTheUserSwitchesWindows) {
  // The last window's instance could be read as another INI line and its class is too long.
  X11Desktop desktop({{"alpha", "KovAlpha", "Alpha window"},
                      {"beta", "KovBeta", "Beta window"},
                      {"gamma", "KovGamma", "Gamma window", "org.example.Gamma"},
                      {"x=1", QString(300, 'h'), "Hostile"}});
  if (!desktop.ready())
    GTEST_SKIP() << "Xvfb, openbox or xdotool missing or did not start (scripts/setup.sh --for test)";
  const QString& alpha = desktop.window(0);
  const QString& beta = desktop.window(1);
  const QString& gamma = desktop.window(2);
  const QString& hostile = desktop.window(3);

  X11FocusWatcher watcher(openX11Display(desktop.display()));
  ASSERT_TRUE(watcher.available());
  std::vector<Ids> seen;
  watcher.setListener([&seen](Ids ids) { seen.push_back(std::move(ids)); });
  ASSERT_EQ(seen.size(), 1u);  // the state at once

  const auto inFront = [&](const QString& window, const Ids& expected) {
    if (!desktop.activate(window)) return false;
    return QTest::qWaitFor([&] { return !seen.empty() && seen.back() == expected; }, 10000);
  };
  EXPECT_TRUE(inFront(alpha, {"KovAlpha", "alpha"}));
  EXPECT_TRUE(inFront(beta, {"KovBeta", "beta"}));
  EXPECT_TRUE(inFront(gamma, {"org.example.Gamma"}));  // the GTK id, not the class
  EXPECT_TRUE(inFront(hostile, Ids{}));                // nothing of it is taken
  EXPECT_TRUE(inFront(alpha, {"KovAlpha", "alpha"}));

  const std::vector<OpenApplication> open = watcher.openApplications();
  const auto has = [&open](const OpenApplication& app) {
    return std::find(open.begin(), open.end(), app) != open.end();
  };
  EXPECT_TRUE(has({"KovAlpha", "Alpha window"}));
  EXPECT_TRUE(has({"KovBeta", "Beta window"}));
  EXPECT_TRUE(has({"org.example.Gamma", "Gamma window"}));
  EXPECT_EQ(open.size(), 3u);
}

TEST(X11FocusWatcher, IsUnavailableWithoutAWindowManagerThatPublishesTheActiveWindow) {
  test::PrivateXServer bare;
  if (!bare.started()) GTEST_SKIP() << "Xvfb missing";
  X11FocusWatcher watcher(openX11Display(bare.display()));
  EXPECT_FALSE(watcher.available());
  EXPECT_TRUE(watcher.openApplications().empty());
}

}  // namespace
}  // namespace kov
