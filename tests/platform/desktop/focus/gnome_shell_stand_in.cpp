// A stand-in for GNOME Shell on a private session bus, for the focus backend's tests:
// gnome-shell --headless does not start on these machines (it needs logind on the system bus).
// It takes org.gnome.Shell and serves what the tool asks of the shell: /org/gnome/Shell
// org.gnome.Shell.Extensions.GetExtensionInfo(s) -> a{sv}, for the tool's extension in the
// state given as the first argument ("enabled", "disabled" or "absent"). And it does what the
// tool's extension does inside the shell: on io.github.kov_glide.Test.Focus(ss) from the test,
// it calls the tool's io.github.kov_glide.Focus.Activated(ss) as the shell; on
// io.github.kov_glide.Test.Quit() it ends, leaving the name, as the shell does to restart.
// Prints "ready".
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>
#include <QVariantMap>
#include <cstdio>

namespace {

class Extensions : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.gnome.Shell.Extensions")
 public:
  explicit Extensions(QString state) : state_(std::move(state)) {}

 public Q_SLOTS:
  QVariantMap GetExtensionInfo(const QString& uuid) {
    // The shell answers an unknown extension with an empty dictionary; states: 1 enabled, 2 disabled.
    if (uuid != QStringLiteral("focus@kov-glide.github.io") || state_ == QStringLiteral("absent")) return {};
    return {{QStringLiteral("uuid"), uuid}, {QStringLiteral("state"), state_ == QStringLiteral("enabled") ? 1.0 : 2.0}};
  }

 private:
  QString state_;
};

class Test : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "io.github.kov_glide.Test")
 public Q_SLOTS:
  void Focus(const QString& appId, const QString& wmClass) {
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("io.github.kov_glide.KovGlide"), QStringLiteral("/io/github/kov_glide/Focus"),
        QStringLiteral("io.github.kov_glide.Focus"), QStringLiteral("Activated"));
    call << appId << wmClass;
    QDBusConnection::sessionBus().call(call, QDBus::Block, 2000);
  }
  // Ends the stand-in once the answer is out, as the shell ends for a restart.
  void Quit() {
    QMetaObject::invokeMethod(
        qApp, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
  }
};

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QString state = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("enabled");
  QDBusConnection bus = QDBusConnection::sessionBus();
  Extensions extensions(state);
  Test test;
  if (!bus.registerObject(QStringLiteral("/org/gnome/Shell"), &extensions, QDBusConnection::ExportAllSlots) ||
      !bus.registerObject(QStringLiteral("/test"), &test, QDBusConnection::ExportAllSlots) ||
      !bus.registerService(QStringLiteral("org.gnome.Shell")))
    return 1;
  std::puts("ready");
  std::fflush(stdout);
  return QCoreApplication::exec();
}

#include "gnome_shell_stand_in.moc"
