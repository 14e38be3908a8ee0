// A stand-in for RealtimeKit on a private bus, judging a request as RealtimeKit does:
// org.freedesktop.RealtimeKit1 at /org/freedesktop/RealtimeKit1, MakeThreadRealtime(t thread,
// u priority) refused unless the thread is one of the calling process's, the process has
// RLIMIT_RTTIME set (a hard limit of at most 200 ms) and the priority is at most 20. It changes
// no scheduling: it records each grant as "pid thread priority", returned by Grants() (as).
// Prints "ready" once the service name is taken.
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusContext>
#include <QDBusMessage>
#include <QFile>
#include <QObject>
#include <QStringList>
#include <cstdio>

namespace {

constexpr qulonglong kRuntimeLimitMaxMicros = 200000;
constexpr uint kMaxPriority = 20;

// The hard limit of "Max realtime timeout" in /proc/PID/limits, in microseconds; 0 when it is
// unlimited or unreadable.
qulonglong runtimeLimit(uint pid) {
  QFile limits(QStringLiteral("/proc/%1/limits").arg(pid));
  if (!limits.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray& line : limits.readAll().split('\n')) {
    if (!line.startsWith("Max realtime timeout")) continue;
    const QList<QByteArray> fields = line.mid(20).simplified().split(' ');
    return fields.size() >= 2 ? fields[1].toULongLong() : 0;  // soft, hard, units
  }
  return 0;
}

class RealtimeKit : public QObject, protected QDBusContext {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.RealtimeKit1")

 public Q_SLOTS:
  void MakeThreadRealtime(qulonglong thread, uint priority) {
    const uint pid = connection().interface()->servicePid(message().service()).value();
    const qulonglong limit = runtimeLimit(pid);
    if (limit == 0 || limit > kRuntimeLimitMaxMicros)
      return sendErrorReply(QDBusError::AccessDenied, QStringLiteral("RLIMIT_RTTIME is not set"));
    if (!QFile::exists(QStringLiteral("/proc/%1/task/%2").arg(pid).arg(thread)))
      return sendErrorReply(QDBusError::InvalidArgs, QStringLiteral("not a thread of the caller"));
    if (priority > kMaxPriority) return sendErrorReply(QDBusError::AccessDenied, QStringLiteral("priority too high"));
    grants_ << QStringLiteral("%1 %2 %3").arg(pid).arg(thread).arg(priority);
  }
  QStringList Grants() const { return grants_; }

 private:
  QStringList grants_;
};

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QDBusConnection bus = QDBusConnection::sessionBus();
  RealtimeKit kit;
  if (!bus.registerObject(QStringLiteral("/org/freedesktop/RealtimeKit1"), &kit, QDBusConnection::ExportAllSlots) ||
      !bus.registerService(QStringLiteral("org.freedesktop.RealtimeKit1"))) {
    std::fprintf(stderr, "realtime kit stand-in: %s\n", bus.lastError().message().toUtf8().constData());
    return 1;
  }
  std::printf("ready\n");
  std::fflush(stdout);
  return QCoreApplication::exec();
}

#include "realtime_kit_stand_in.moc"
