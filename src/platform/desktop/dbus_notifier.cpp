#include "platform/desktop/dbus_notifier.hpp"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QVariantMap>

namespace kov {

namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");

QString fromUtf8(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

}  // namespace

DBusNotifier::DBusNotifier(QDBusConnection bus, std::function<QString()> appName, QString desktopEntry, QObject* parent)
    : QObject(parent), bus_(std::move(bus)), appName_(std::move(appName)), desktopEntry_(std::move(desktopEntry)) {}

void DBusNotifier::notify(std::string_view summary, std::string_view body) {
  if (!bus_.isConnected()) return;
  if (inFlight_) {
    waiting_.emplace(fromUtf8(summary), fromUtf8(body));
    return;
  }
  send(fromUtf8(summary), fromUtf8(body));
}

void DBusNotifier::send(const QString& summary, const QString& body) {
  inFlight_ = true;
  QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kService, QStringLiteral("Notify"));
  // transient: not kept in the desktop's history; suppress-sound: a DPI step is no event.
  const QVariantMap hints{{QStringLiteral("transient"), true},
                          {QStringLiteral("suppress-sound"), true},
                          {QStringLiteral("desktop-entry"), desktopEntry_},
                          {QStringLiteral("urgency"), QVariant::fromValue<uchar>(0)}};
  const QString appName = appName_ ? appName_() : QString();
  call << appName << lastId_ << desktopEntry_ << summary << body << QStringList{} << hints << kShownMs;
  auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call), this);
  connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* done) {
    const QDBusPendingReply<uint> reply = *done;
    if (reply.isValid()) lastId_ = reply.value();  // no service: nothing to replace next time
    done->deleteLater();
    inFlight_ = false;
    if (waiting_) {
      const auto [summary, body] = *std::exchange(waiting_, std::nullopt);
      send(summary, body);
    }
  });
}

}  // namespace kov
