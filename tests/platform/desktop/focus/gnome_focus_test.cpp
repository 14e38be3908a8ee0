// The GNOME focus backend against a stand-in for the shell on a private session bus (see
// gnome_shell_stand_in.cpp: gnome-shell --headless needs logind, which these machines lack):
// what the extension reports reaches the listener; reports from anyone but the shell do not;
// the extension's state is said.
#include "platform/desktop/focus/gnome_focus_watcher.hpp"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QProcess>
#include <QTest>
#include <gtest/gtest.h>

#include "desktop_services.hpp"

namespace kov {
namespace {

using Ids = std::vector<std::string>;

struct GnomeSession {
  explicit GnomeSession(const char* extensionState)
      : bus(QStringLiteral(KOV_GNOME_SHELL_STAND_IN), {QString::fromLatin1(extensionState)}) {}
  test::PrivateSessionBus bus;
};

void focus(const QString& address, const QString& appId, const QString& wmClass) {
  QDBusConnection test = QDBusConnection::connectToBus(address, QStringLiteral("driver"));
  QDBusMessage call =
      QDBusMessage::createMethodCall(QStringLiteral("org.gnome.Shell"), QStringLiteral("/test"),
                                     QStringLiteral("io.github.kov_glide.Test"), QStringLiteral("Focus"));
  call << appId << wmClass;
  test.call(call, QDBus::BlockWithGui, 5000);  // the tool answers the shell meanwhile
}

TEST(GnomeFocusWatcher, TakesWhatTheExtensionReportsFromTheShellOnly) {
  GnomeSession gnome("enabled");
  if (!gnome.bus.started()) GTEST_SKIP() << gnome.bus.error().toStdString();
  QDBusConnection tool = QDBusConnection::connectToBus(gnome.bus.address(), QStringLiteral("tool"));
  std::vector<Ids> seen;
  {
    GnomeFocusWatcher watcher(tool);
    ASSERT_EQ(watcher.state(), GnomeFocusWatcher::State::Ready);
    watcher.setListener([&seen](Ids ids) { seen.push_back(std::move(ids)); });
    focus(gnome.bus.address(), QStringLiteral("org.gnome.Nautilus"), QStringLiteral("org.gnome.Nautilus"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !seen.empty(); }, 10000));
    EXPECT_EQ(seen.back(), Ids{"org.gnome.Nautilus"});
    focus(gnome.bus.address(), QStringLiteral("steam"), QStringLiteral("Steam"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return seen.back() == Ids({"steam", "Steam"}); }, 10000));
    // Ids that could be read as another line, or longer than any id, are not taken.
    focus(gnome.bus.address(), QStringLiteral("a=b"), QString(400, 'x'));
    EXPECT_TRUE(QTest::qWaitFor([&] { return seen.back().empty(); }, 10000));

    // Another client of the bus calling the service as the extension would.
    QDBusConnection other = QDBusConnection::connectToBus(gnome.bus.address(), QStringLiteral("other"));
    QDBusMessage forged = QDBusMessage::createMethodCall(
        QString::fromLatin1(GnomeFocusWatcher::kBusName), QString::fromLatin1(DBusFocusReports::kPath),
        QStringLiteral("io.github.kov_glide.Focus"), QStringLiteral("Activated"));
    forged << QStringLiteral("forged") << QString();
    other.call(forged, QDBus::BlockWithGui, 5000);
    focus(gnome.bus.address(), QStringLiteral("org.gnome.Terminal"), QString());
    EXPECT_TRUE(QTest::qWaitFor([&] { return seen.back() == Ids{"org.gnome.Terminal"}; }, 10000));
    for (const Ids& ids : seen) EXPECT_NE(ids, Ids{"forged"});
    QDBusConnection::disconnectFromBus(QStringLiteral("other"));
  }
  QDBusConnection::disconnectFromBus(QStringLiteral("tool"));
  QDBusConnection::disconnectFromBus(QStringLiteral("driver"));
}

// GNOME Shell restarting (Alt+F2 r on X11, a crash): the shell that comes back owns the name
// under another unique name, and its extension reports to the tool as the old one did.
TEST(GnomeFocusWatcher, TakesTheReportsOfTheShellThatComesBackAfterARestart) {
  GnomeSession gnome("enabled");
  if (!gnome.bus.started()) GTEST_SKIP() << gnome.bus.error().toStdString();
  QDBusConnection tool = QDBusConnection::connectToBus(gnome.bus.address(), QStringLiteral("tool3"));
  std::vector<Ids> seen;
  {
    GnomeFocusWatcher watcher(tool);
    ASSERT_EQ(watcher.state(), GnomeFocusWatcher::State::Ready);
    watcher.setListener([&seen](Ids ids) { seen.push_back(std::move(ids)); });
    focus(gnome.bus.address(), QStringLiteral("org.gnome.Nautilus"), QString());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !seen.empty() && seen.back() == Ids{"org.gnome.Nautilus"}; }, 10000));

    QDBusConnection driver = QDBusConnection::connectToBus(gnome.bus.address(), QStringLiteral("driver"));
    driver.call(QDBusMessage::createMethodCall(QStringLiteral("org.gnome.Shell"), QStringLiteral("/test"),
                                               QStringLiteral("io.github.kov_glide.Test"), QStringLiteral("Quit")),
                QDBus::BlockWithGui, 5000);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return !tool.interface()->isServiceRegistered(QStringLiteral("org.gnome.Shell")).value(); }, 10000));
    QProcess shell;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), gnome.bus.address());
    shell.setProcessEnvironment(env);
    shell.start(QStringLiteral(KOV_GNOME_SHELL_STAND_IN), {QStringLiteral("enabled")});
    ASSERT_TRUE(QTest::qWaitFor([&] { return shell.canReadLine(); }, 10000)) << "the shell did not come back";

    focus(gnome.bus.address(), QStringLiteral("steam"), QStringLiteral("Steam"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return seen.back() == Ids({"steam", "Steam"}); }, 10000));
    EXPECT_TRUE(watcher.available());
    shell.terminate();
    shell.waitForFinished(5000);
  }
  QDBusConnection::disconnectFromBus(QStringLiteral("tool3"));
  QDBusConnection::disconnectFromBus(QStringLiteral("driver"));
}

// The list to link from offers the applications seen in front, the latest first, and no more
// than it keeps: a desktop reporting ever new ids does not make the tool grow.
TEST(GnomeFocusWatcher, OffersTheLatestApplicationsSeenAndKeepsNoMore) {
  GnomeSession gnome("enabled");
  if (!gnome.bus.started()) GTEST_SKIP() << gnome.bus.error().toStdString();
  QDBusConnection tool = QDBusConnection::connectToBus(gnome.bus.address(), QStringLiteral("tool4"));
  {
    GnomeFocusWatcher watcher(tool);
    ASSERT_EQ(watcher.state(), GnomeFocusWatcher::State::Ready);
    Ids last;
    watcher.setListener([&last](Ids ids) { last = std::move(ids); });
    const auto inFront = [&](const QString& id) {
      focus(gnome.bus.address(), id, QString());
      return QTest::qWaitFor([&] { return last == Ids{id.toStdString()}; }, 10000);
    };
    const std::size_t kept = DBusFocusReports::kMaxSeen;
    for (std::size_t i = 0; i < kept + 10; ++i) ASSERT_TRUE(inFront(QStringLiteral("app.n%1").arg(i))) << i;
    ASSERT_TRUE(inFront(QStringLiteral("app.n3")));   // gone from the list: back at its head
    ASSERT_TRUE(inFront(QStringLiteral("app.n20")));  // in it: moved to its head
    const std::vector<OpenApplication> open = watcher.openApplications();
    ASSERT_EQ(open.size(), kept);
    EXPECT_EQ(open[0].appId, "app.n20");
    EXPECT_EQ(open[1].appId, "app.n3");
    EXPECT_EQ(open[2].appId, "app.n" + std::to_string(kept + 9));
  }
  QDBusConnection::disconnectFromBus(QStringLiteral("tool4"));
  QDBusConnection::disconnectFromBus(QStringLiteral("driver"));
}

TEST(GnomeFocusWatcher, SaysWhenTheExtensionIsMissingOrNotEnabled) {
  for (const auto& [state, expected] : {std::pair{"disabled", GnomeFocusWatcher::State::NotEnabled},
                                        std::pair{"absent", GnomeFocusWatcher::State::NotInstalled}}) {
    GnomeSession gnome(state);
    if (!gnome.bus.started()) GTEST_SKIP() << gnome.bus.error().toStdString();
    QDBusConnection tool = QDBusConnection::connectToBus(gnome.bus.address(), QStringLiteral("tool2"));
    GnomeFocusWatcher watcher(tool);
    EXPECT_EQ(watcher.state(), expected) << state;
    EXPECT_FALSE(watcher.available());
    // The user can change that: the list of applications says how, in the interface language.
    EXPECT_EQ(watcher.readiness(), FocusState::NeedsEnabling);
    EXPECT_EQ(watcher.displayName(), "GNOME Shell");
    for (const Language language : {Language::English, Language::Chinese}) {
      const AppListTexts& t = resources(language).appList;
      EXPECT_EQ(watcher.hint(language), (std::vector<std::string_view>{t.gnomeOff, t.gnomeCommand, t.gnomeLogin}));
    }
    QDBusConnection::disconnectFromBus(QStringLiteral("tool2"));
  }
}

}  // namespace
}  // namespace kov
