#include "platform/desktop/focus/dbus_focus_reports.hpp"

#include <QDBusMessage>
#include <QMetaObject>
#include <algorithm>

#include "core/settings/app_profiles.hpp"

namespace kov {

DBusFocusReports::DBusFocusReports(QDBusConnection bus, QString sender, QObject* parent)
    : QObject(parent), bus_(std::move(bus)), sender_(std::move(sender)) {
  registered_ = !sender_.isEmpty() && bus_.isConnected() &&
                bus_.registerObject(QString::fromLatin1(kPath), this, QDBusConnection::ExportAllSlots);
}

DBusFocusReports::~DBusFocusReports() {
  if (registered_) bus_.unregisterObject(QString::fromLatin1(kPath));
}

void DBusFocusReports::Activated(const QString& first, const QString& second) {
  if (!calledFromDBus() || message().service() != sender_) return;  // anyone else on the bus
  std::vector<std::string> ids;
  for (const QString& id : {first, second}) {
    if (id.size() > static_cast<qsizetype>(kMaxAppIdBytes)) continue;
    const std::string text = id.toStdString();
    if (isValidAppId(text) && std::find(ids.begin(), ids.end(), text) == ids.end()) ids.push_back(text);
  }
  pending_ = std::move(ids);
  if (queued_) return;  // a flood is one report, of its last state
  queued_ = true;
  QMetaObject::invokeMethod(
      this,
      [this] {
        queued_ = false;
        if (last_ && *last_ == pending_) return;
        last_ = pending_;
        Q_EMIT changed(*last_);
      },
      Qt::QueuedConnection);
}

}  // namespace kov
