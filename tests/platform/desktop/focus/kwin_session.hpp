#pragma once
// A real KWin (kwin_wayland --virtual, headless) on a private session bus, with real Wayland
// clients (Qt windows, kov_wayland_window_client) of given app ids. ready() is false (why()
// says why) where it cannot start. The includer defines KOV_WAYLAND_WINDOW_CLIENT.

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <vector>

namespace kov::test {

class KWinSession {
 public:
  KWinSession() {
    const QString kwin = QStandardPaths::findExecutable(QStringLiteral("kwin_wayland"));
    if (kwin.isEmpty() || QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")).isEmpty()) {
      why_ = QStringLiteral("kwin_wayland or dbus-daemon missing (scripts/setup.sh --for test)");
      return;
    }
    if (!runtime_.isValid()) return;
    // Debian gives kwin_wayland a file capability (CAP_SYS_RESOURCE), which a container without
    // it in its bounding set refuses to execute; a copy without it runs the same (it keeps its
    // name: KWin's own platform plugin loads only into a program called kwin_wayland).
    const QString copy = runtime_.path() + QStringLiteral("/bin/kwin_wayland");
    if (!QDir().mkpath(runtime_.path() + QStringLiteral("/bin")) || !QFile::copy(kwin, copy)) return;
    bus_.start(QStringLiteral("dbus-daemon"),
               {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
    if (!QTest::qWaitFor([this] { return bus_.canReadLine(); }, 10000)) return;
    address_ = QString::fromUtf8(bus_.readLine()).trimmed();
    env_ = QProcessEnvironment::systemEnvironment();
    env_.remove(QStringLiteral("DISPLAY"));
    env_.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), address_);
    env_.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime_.path());
    env_.insert(QStringLiteral("HOME"), runtime_.path());
    env_.insert(QStringLiteral("WAYLAND_DISPLAY"), QStringLiteral("wayland-kov"));
    kwinProgram_ = copy;
    bus = QDBusConnection::connectToBus(address_, QStringLiteral("kwin-test"));
    ready_ = startKWin();
    if (!ready_) why_ = QStringLiteral("kwin_wayland did not start: ") + QString::fromUtf8(kwin_.readAll().right(400));
  }
  ~KWinSession() {
    for (QProcess* client : clients_) {
      client->kill();
      client->waitForFinished(3000);
      delete client;
    }
    for (QProcess* p : {&kwin_, &bus_}) {
      p->terminate();
      if (!p->waitForFinished(5000)) p->kill();
    }
    QDBusConnection::disconnectFromBus(QStringLiteral("kwin-test"));
  }
  KWinSession(const KWinSession&) = delete;
  KWinSession& operator=(const KWinSession&) = delete;

  [[nodiscard]] bool ready() const { return ready_; }
  // KWin ends (its windows with it) and a new one takes its place, as after `kwin --replace` or a
  // crash; true once the new one answers.
  bool restart() {
    for (QProcess* client : clients_) client->kill();
    kwin_.terminate();
    if (!kwin_.waitForFinished(10000)) kwin_.kill();
    kwin_.waitForFinished(5000);
    return startKWin();
  }
  [[nodiscard]] const QString& why() const { return why_; }
  [[nodiscard]] const QString& address() const { return address_; }
  [[nodiscard]] QString runtimePath() const { return runtime_.path(); }

  // A window with this app id; the process prints "shown" once KWin shows it.
  QProcess* openClient(const QString& appId) {
    auto* client = new QProcess;
    clients_.push_back(client);
    QProcessEnvironment env = env_;
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("wayland"));
    client->setProcessEnvironment(env);
    client->start(QStringLiteral(KOV_WAYLAND_WINDOW_CLIENT), {appId});
    return client;
  }
  bool scriptingAnswers() { return scriptingCall(QStringLiteral("x")).type() == QDBusMessage::ReplyMessage; }
  bool scriptLoaded(const QString& name) { return scriptingCall(name).arguments().value(0).toBool(); }
  QDBusMessage scriptingCall(const QString& name) {
    QDBusMessage call =
        QDBusMessage::createMethodCall(QStringLiteral("org.kde.KWin"), QStringLiteral("/Scripting"),
                                       QStringLiteral("org.kde.kwin.Scripting"), QStringLiteral("isScriptLoaded"));
    call << name;
    return bus.call(call, QDBus::Block, 2000);
  }

  QDBusConnection bus{QString()};

 private:
  bool startKWin() {
    kwin_.setProcessEnvironment(env_);
    kwin_.start(kwinProgram_,
                {QStringLiteral("--virtual"), QStringLiteral("--no-lockscreen"),
                 QStringLiteral("--no-global-shortcuts"), QStringLiteral("--socket"), QStringLiteral("wayland-kov")});
    // KWin takes its name before its scripting object is there: ready once that answers.
    return QTest::qWaitFor(
        [this] {
          return bus.interface() && bus.interface()->isServiceRegistered(QStringLiteral("org.kde.KWin")) &&
                 scriptingAnswers();
        },
        20000);
  }

  QTemporaryDir runtime_;
  QString kwinProgram_;
  QProcess bus_;
  QProcess kwin_;
  QString address_;
  QString why_;
  QProcessEnvironment env_;
  std::vector<QProcess*> clients_;
  bool ready_ = false;
};

}  // namespace kov::test
