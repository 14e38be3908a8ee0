#include "platform/desktop/focus/dbus_focus_reports.hpp"

#include <QDBusMessage>
#include <QMetaObject>
#include <algorithm>

#include "core/settings/app_links.hpp"

namespace kov {

DBusFocusReports::DBusFocusReports(QDBusConnection bus, const QString& compositorName, QString owner, QObject* parent)
    : QObject(parent),
      bus_(std::move(bus)),
      owner_(compositorName, bus_, QDBusServiceWatcher::WatchForOwnerChange),
      sender_(std::move(owner)) {
  registered_ = !sender_.isEmpty() && bus_.isConnected() &&
                bus_.registerObject(QString::fromLatin1(kPath), this, QDBusConnection::ExportAllSlots);
  connect(&owner_, &QDBusServiceWatcher::serviceOwnerChanged, this,
          [this](const QString&, const QString&, const QString& newOwner) {
            if (newOwner == sender_) return;
            sender_ = newOwner;
            Q_EMIT ownerChanged(newOwner);
          });
}

DBusFocusReports::~DBusFocusReports() {
  if (registered_) bus_.unregisterObject(QString::fromLatin1(kPath));
}

void DBusFocusReports::Activated(const QString& first, const QString& second) {
  if (!calledFromDBus() || sender_.isEmpty() || message().service() != sender_) return;  // anyone else on the bus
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
        if (!last_->empty()) noteSeen(last_->front());
        Q_EMIT changed(*last_);
      },
      Qt::QueuedConnection);
}

void DBusFocusReports::noteSeen(const std::string& id) {
  const auto it = std::find_if(seen_.begin(), seen_.end(), [&](const OpenApplication& a) { return a.appId == id; });
  if (it != seen_.end()) {
    std::rotate(seen_.begin(), it, it + 1);  // the latest first
    return;
  }
  if (seen_.size() == kMaxSeen) seen_.pop_back();
  seen_.insert(seen_.begin(), {id, id});
}

}  // namespace kov
