/*
 * Starts a headless sway in a temporary directory that serves as its home and runtime dir, and
 * drives it with swaymsg. When run as root, a dedicated system user is found or created, and sway,
 * its foot clients and every swaymsg call run as that user through start(), so they all share one
 * environment and one IPC socket. The constructor stops at the first failure and leaves env_
 * without SWAYSOCK, which is exactly what ready() tests. The destructor kills the clients before
 * it stops sway.
 */
#pragma once
// A real sway, started headless (no GPU, no input devices), with real Wayland clients (foot) of
// given app ids, focused with swaymsg as a key binding would. sway refuses to run as root: as
// root it runs, with its clients, as a user of its own. ready() is false (why() says why) where
// it cannot start.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <pwd.h>
#include <unistd.h>
#include <vector>

namespace kov::test {

inline constexpr const char* kSwayUser = "kov-glide-sway";

class SwaySession {
 public:
  SwaySession() {
    for (const char* tool : {"sway", "swaymsg", "foot"}) {
      if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty()) {
        why_ = QStringLiteral("%1 is not installed (scripts/setup.sh --for test)").arg(QLatin1String(tool));
        return;
      }
    }
    // As root, asOwnUser() sets user_; if it fails, why_ already holds the reason.
    if (geteuid() == 0 && !asOwnUser()) return;
    if (!runtime_.isValid()) return;
    const QString dir = runtime_.path();
    // The directory goes to user_ so that sway, running as that user, can write its socket there.
    if (!user_.isEmpty() && !run({"chown", user_, dir})) return;
    QFile config(dir + "/config");
    if (!config.open(QIODevice::WriteOnly)) return;
    config.write("output HEADLESS-1 resolution 800x600\n");
    config.close();
    env_ = QProcessEnvironment::systemEnvironment();
    env_.remove(QStringLiteral("DISPLAY"));
    env_.insert(QStringLiteral("HOME"), dir);
    env_.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir);
    env_.insert(QStringLiteral("WLR_BACKENDS"), QStringLiteral("headless"));
    env_.insert(QStringLiteral("WLR_RENDERER"), QStringLiteral("pixman"));
    env_.insert(QStringLiteral("WLR_LIBINPUT_NO_DEVICES"), QStringLiteral("1"));
    start(sway_, {QStringLiteral("sway"), QStringLiteral("-c"), dir + "/config"});
    // The wait also ends if sway exits, so the socket is checked again afterwards to tell a start
    // from a crash.
    if (!QTest::qWaitFor([&] { return !socketPath().isEmpty() || sway_.state() == QProcess::NotRunning; }, 15000) ||
        socketPath().isEmpty()) {
      why_ = QStringLiteral("sway did not start: ") + QString::fromUtf8(sway_.readAllStandardError().right(400));
      return;
    }
    // SWAYSOCK is set only here, so any earlier return leaves ready() false.
    env_.insert(QStringLiteral("SWAYSOCK"), socketPath());
    env_.insert(QStringLiteral("WAYLAND_DISPLAY"), QStringLiteral("wayland-1"));
  }
  ~SwaySession() {
    for (QProcess* client : clients_) {
      client->kill();
      client->waitForFinished(3000);
      delete client;
    }
    sway_.terminate();
    if (!sway_.waitForFinished(5000)) sway_.kill();
  }
  [[nodiscard]] bool ready() const { return !env_.value(QStringLiteral("SWAYSOCK")).isEmpty(); }
  [[nodiscard]] const QString& why() const { return why_; }

  [[nodiscard]] QString socketPath() const {
    // QDir::System is needed because a socket is not a regular file; the first match is used.
    const QStringList found = QDir(runtime_.path()).entryList({QStringLiteral("sway-ipc.*.sock")}, QDir::System);
    return found.isEmpty() ? QString() : runtime_.path() + "/" + found.first();
  }
  // A terminal with this app id; true once sway shows it.
  bool openClient(const QString& appId) {
    auto* client = new QProcess;
    clients_.push_back(client);
    start(*client, {QStringLiteral("foot"), QStringLiteral("--app-id=") + appId, QStringLiteral("sleep"),
                    QStringLiteral("600")});
    return QTest::qWaitFor(
        [&] {
          // Polls the tree until this exact text appears, which depends on the spacing of
          // swaymsg's pretty-printed JSON.
          return swaymsg({QStringLiteral("-t"), QStringLiteral("get_tree")})
              .contains(QStringLiteral("\"app_id\": \"%1\"").arg(appId));
        },
        15000);
  }
  bool focus(const QString& appId) {
    // Success means the word "true" appears anywhere in swaymsg's reply.
    return swaymsg({QStringLiteral("[app_id=\"%1\"] focus").arg(appId)}).contains("true");
  }
  bool kill(const QString& appId) {
    return swaymsg({QStringLiteral("[app_id=\"%1\"] kill").arg(appId)}).contains("true");
  }

 private:
  bool asOwnUser() {
    // An existing user is reused; useradd runs only when the name is unknown.
    if (getpwnam(kSwayUser) == nullptr &&
        !run({"useradd", "--system", "--no-create-home", "--shell", "/usr/sbin/nologin", kSwayUser})) {
      why_ = QStringLiteral("could not create the user sway runs as");
      return false;
    }
    user_ = QString::fromLatin1(kSwayUser);
    return true;
  }
  static bool run(const QStringList& command) {
    QProcess p;
    p.start(command.first(), command.mid(1));
    // A timeout, a crash or a nonzero exit code all count as failure.
    return p.waitForFinished(10000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
  }
  void start(QProcess& process, QStringList command) {
    process.setProcessEnvironment(env_);
    if (!user_.isEmpty())
      command = QStringList{QStringLiteral("runuser"), QStringLiteral("-u"), user_, QStringLiteral("--")} + command;
    process.start(command.first(), command.mid(1));
  }
  QString swaymsg(const QStringList& args) {
    QProcess p;
    start(p, QStringList{QStringLiteral("swaymsg")} + args);
    // The wait's result is ignored; after a timeout the output so far, possibly empty, is returned
    // and the caller's contains() check decides.
    p.waitForFinished(10000);
    return QString::fromUtf8(p.readAllStandardOutput());
  }

  QTemporaryDir runtime_;
  QString user_;
  QString why_;
  QProcessEnvironment env_;
  QProcess sway_;
  std::vector<QProcess*> clients_;
};

}  // namespace kov::test
