// The Plasma focus backend against a real KWin (kwin_wayland --virtual, headless) on a private
// session bus, with real Wayland clients (Qt windows) of different app ids: the tool's script is
// loaded as the tool loads it, and unloaded when the watcher goes.
#include "platform/desktop/focus/kwin_focus_watcher.hpp"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include "kwin_session.hpp"

namespace kov {
namespace {

using Ids = std::vector<std::string>;

using test::KWinSession;

TEST(KWinFocusWatcher, ReportsEachWindowActivationThroughItsScript) {
  KWinSession kwin;
  if (!kwin.ready()) GTEST_SKIP() << kwin.why().toStdString();
  const QString plugin = QStringLiteral("kov-glide-focus-%1").arg(QCoreApplication::applicationPid());
  // The script KWin loads is in the tool's private folder: with a temporary folder every user
  // can write in, another user could otherwise put their own script there before KWin reads it.
  QTemporaryDir shared;
  QTemporaryDir privateFolder;
  ASSERT_TRUE(shared.isValid() && privateFolder.isValid());
  const QByteArray tmpdir = qgetenv("TMPDIR");
  qputenv("TMPDIR", shared.path().toLocal8Bit());
  QString script;
  std::vector<Ids> seen;
  {
    KWinFocusWatcher watcher(kwin.bus, privateFolder.path());
    qputenv("TMPDIR", tmpdir);
    ASSERT_TRUE(watcher.available());
    EXPECT_TRUE(kwin.scriptLoaded(plugin));
    script = watcher.scriptPath();
    EXPECT_EQ(QFileInfo(script).absolutePath().toStdString(), QDir(privateFolder.path()).absolutePath().toStdString());
    EXPECT_EQ(QFileInfo(script).permissions() & ~(QFile::ReadUser | QFile::WriteUser),
              QFile::ReadOwner | QFile::WriteOwner);
    EXPECT_TRUE(QDir(shared.path()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
    watcher.setListener([&seen](Ids ids) { seen.push_back(std::move(ids)); });
    const auto lastSeen = [&](const Ids& expected) {
      return QTest::qWaitFor([&] { return !seen.empty() && seen.back() == expected; }, 20000);
    };
    kwin.openClient(QStringLiteral("kov.alpha"));
    EXPECT_TRUE(lastSeen({"kov.alpha"}));
    QProcess* beta = kwin.openClient(QStringLiteral("kov.beta"));
    EXPECT_TRUE(lastSeen({"kov.beta"}));
    beta->kill();  // the window in front goes: KWin activates the other one
    EXPECT_TRUE(lastSeen({"kov.alpha"}));

    // Anyone else on the bus calling the service is not listened to.
    QDBusConnection other = QDBusConnection::connectToBus(kwin.address(), QStringLiteral("other"));
    QDBusMessage forged =
        QDBusMessage::createMethodCall(kwin.bus.baseService(), QString::fromLatin1(DBusFocusReports::kPath),
                                       QStringLiteral("io.github.kov_glide.Focus"), QStringLiteral("Activated"));
    forged << QStringLiteral("steam") << QString();
    other.call(forged, QDBus::BlockWithGui, 2000);
    const std::size_t before = seen.size();
    kwin.openClient(QStringLiteral("kov.gamma"));  // a real activation after the forged one
    EXPECT_TRUE(lastSeen({"kov.gamma"}));
    for (std::size_t i = before; i < seen.size(); ++i) EXPECT_NE(seen[i], Ids{"steam"});
    QDBusConnection::disconnectFromBus(QStringLiteral("other"));
  }
  EXPECT_FALSE(kwin.scriptLoaded(plugin));  // unloaded with the watcher
  EXPECT_FALSE(QFileInfo::exists(script));  // and its file removed
}

// KWin restarting (`kwin --replace`, a crash): the script is loaded into the new KWin and its
// reports are taken, though they come from another bus name.
TEST(KWinFocusWatcher, LoadsItsScriptIntoAKWinThatRestarted) {
  KWinSession kwin;
  if (!kwin.ready()) GTEST_SKIP() << kwin.why().toStdString();
  const QString plugin = QStringLiteral("kov-glide-focus-%1").arg(QCoreApplication::applicationPid());
  QTemporaryDir privateFolder;
  KWinFocusWatcher watcher(kwin.bus, privateFolder.path());
  ASSERT_TRUE(watcher.available());
  std::vector<Ids> seen;
  watcher.setListener([&seen](Ids ids) { seen.push_back(std::move(ids)); });
  const auto lastSeen = [&](const Ids& expected) {
    return QTest::qWaitFor([&] { return !seen.empty() && seen.back() == expected; }, 20000);
  };
  kwin.openClient(QStringLiteral("kov.before"));
  ASSERT_TRUE(lastSeen({"kov.before"}));

  ASSERT_TRUE(kwin.restart());
  EXPECT_TRUE(QTest::qWaitFor([&] { return watcher.available() && kwin.scriptLoaded(plugin); }, 30000));
  kwin.openClient(QStringLiteral("kov.after"));
  EXPECT_TRUE(lastSeen({"kov.after"}));
}

TEST(KWinFocusWatcher, TheScriptNamesOnlyAUniqueBusName) {
  EXPECT_FALSE(KWinFocusWatcher::scriptText(QStringLiteral(":1.42")).isEmpty());
  for (const char* bad : {"", "org.example", ":1.4\"); evil(\"", "1.42", ":1.42 "})
    EXPECT_TRUE(KWinFocusWatcher::scriptText(QString::fromLatin1(bad)).isEmpty()) << bad;
}

}  // namespace
}  // namespace kov
