// Desktop notes against a real notification service (dunst on a private Xvfb and a private
// session bus): each note replaces the one before; without a service nothing happens; each note
// names the application as it is called at that moment (the interface language may change).
#include "platform/desktop/dbus_notifier.hpp"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <gtest/gtest.h>

#include "desktop_services.hpp"

namespace kov {
namespace {

// A session bus of the test's own, with or without dunst serving notifications on it.
class NotificationSession {
 public:
  explicit NotificationSession(bool withService) {
    if (QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")).isEmpty()) return;
    bus_.start(QStringLiteral("dbus-daemon"),
               {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
    if (!QTest::qWaitFor([this] { return bus_.canReadLine(); }, 10000)) return;
    address_ = QString::fromUtf8(bus_.readLine()).trimmed();
    env_ = QProcessEnvironment::systemEnvironment();
    env_.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), address_);
    if (!withService) {
      ready_ = true;
      return;
    }
    if (!x_.started() || QStandardPaths::findExecutable(QStringLiteral("dunst")).isEmpty()) return;
    env_.insert(QStringLiteral("DISPLAY"), QString::fromStdString(x_.display()));
    dunst_.setProcessEnvironment(env_);
    dunst_.start(QStringLiteral("dunst"), {});
    ready_ = QTest::qWaitFor([this] { return displayed() == 0; }, 10000);
  }
  ~NotificationSession() {
    for (QProcess* p : {&dunst_, &bus_}) {
      p->terminate();
      if (!p->waitForFinished(3000)) p->kill();
    }
  }
  [[nodiscard]] bool ready() const { return ready_; }
  [[nodiscard]] const QString& address() const { return address_; }
  QDBusConnection connection() { return QDBusConnection::connectToBus(address_, QStringLiteral("notes")); }
  // Notes on screen now, as dunst counts them; -1 when it does not answer.
  int displayed() {
    QProcess ctl;
    ctl.setProcessEnvironment(env_);
    ctl.start(QStringLiteral("dunstctl"), {QStringLiteral("count"), QStringLiteral("displayed")});
    if (!ctl.waitForFinished(5000) || ctl.exitCode() != 0) return -1;
    bool ok = false;
    const int n = QString::fromUtf8(ctl.readAllStandardOutput()).trimmed().toInt(&ok);
    return ok ? n : -1;
  }

 private:
  test::PrivateXServer x_;
  QProcess bus_;
  QProcess dunst_;
  QString address_;
  QProcessEnvironment env_;
  bool ready_ = false;
};

TEST(DBusNotifier, EachNoteReplacesTheOneBefore) {
  NotificationSession session(true);
  if (!session.ready()) GTEST_SKIP() << "dbus-daemon, Xvfb or dunst missing (scripts/setup.sh --for test)";
  DBusNotifier notifier(
      session.connection(), [] { return QStringLiteral("KOV Glide"); }, QStringLiteral("io.github.kov_glide.KovGlide"));
  notifier.notify("DPI 1600 · Level 2", "");
  ASSERT_TRUE(QTest::qWaitFor([&] { return session.displayed() == 1; }, 10000));
  // A burst, the last one while the first is still unanswered.
  notifier.notify("DPI 800 · Level 1", "");
  notifier.notify("DPI 2400 · Level 3", "");
  notifier.notify("Profile 3 · Steam", "");
  ASSERT_TRUE(QTest::qWaitFor([&] { return !notifier.busy(); }, 10000));
  EXPECT_EQ(session.displayed(), 1);
}

// A notification service of the test's own: answers every Notify and keeps the application
// names it was given.
class RecordingService : public QDBusVirtualObject {
 public:
  QString introspect(const QString&) const override { return {}; }
  bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
    if (message.member() != QStringLiteral("Notify") || message.arguments().isEmpty()) return false;
    appNames.append(message.arguments().at(0).toString());
    (void)connection.send(message.createReply(QVariant::fromValue(static_cast<uint>(appNames.size()))));
    return true;
  }
  QStringList appNames;
};

TEST(DBusNotifier, EachNoteNamesTheApplicationInTheLanguageOfTheMoment) {
  NotificationSession session(false);
  if (!session.ready()) GTEST_SKIP() << "dbus-daemon missing";
  QDBusConnection service = QDBusConnection::connectToBus(session.address(), QStringLiteral("service"));
  RecordingService recorder;
  ASSERT_TRUE(service.registerVirtualObject(QStringLiteral("/org/freedesktop/Notifications"), &recorder));
  ASSERT_TRUE(service.registerService(QStringLiteral("org.freedesktop.Notifications")));
  QString name = QStringLiteral("Orvel Q512R Gaming Mouse Driver");
  DBusNotifier notifier(
      session.connection(), [&name] { return name; }, QStringLiteral("io.github.kov_glide.KovGlide"));
  notifier.notify("DPI 1600 · Level 2", "");
  ASSERT_TRUE(QTest::qWaitFor([&] { return recorder.appNames.size() == 1 && !notifier.busy(); }, 10000));
  name = QStringLiteral("欧维尔Q512R宏编程游戏鼠标驱动");  // the language switched
  notifier.notify("DPI 800 · 档位 1", "");
  ASSERT_TRUE(QTest::qWaitFor([&] { return recorder.appNames.size() == 2; }, 10000));
  EXPECT_EQ(recorder.appNames, (QStringList{QStringLiteral("Orvel Q512R Gaming Mouse Driver"),
                                            QStringLiteral("欧维尔Q512R宏编程游戏鼠标驱动")}));
  QDBusConnection::disconnectFromBus(QStringLiteral("service"));
}

TEST(DBusNotifier, WithoutAServiceNothingHappens) {
  NotificationSession session(false);
  if (!session.ready()) GTEST_SKIP() << "dbus-daemon missing";
  DBusNotifier notifier(
      session.connection(), [] { return QStringLiteral("KOV Glide"); }, QStringLiteral("io.github.kov_glide.KovGlide"));
  notifier.notify("DPI 1600 · Level 2", "");
  notifier.notify("DPI 800 · Level 1", "");
  // The failed calls come back; nothing blocks, and the next note still goes out.
  EXPECT_TRUE(QTest::qWaitFor([&] { return !notifier.busy(); }, 10000));
}

}  // namespace
}  // namespace kov
