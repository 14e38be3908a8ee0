#include "platform/desktop/focus/gnome_focus_watcher.hpp"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QVariantMap>
#include <algorithm>

namespace kov {

namespace {

const QString kShell = QStringLiteral("org.gnome.Shell");
constexpr int kAnswerMs = 2000;
// org.gnome.Shell.Extensions' states: 1 is enabled and running.
constexpr double kEnabled = 1;

}  // namespace

GnomeFocusWatcher::GnomeFocusWatcher(QDBusConnection bus, QObject* parent) : QObject(parent), bus_(std::move(bus)) {
  if (!bus_.isConnected() || !bus_.interface()) return;
  const QDBusReply<QString> owner = bus_.interface()->serviceOwner(kShell);
  if (!owner.isValid()) return;
  QDBusMessage call =
      QDBusMessage::createMethodCall(kShell, QStringLiteral("/org/gnome/Shell"),
                                     QStringLiteral("org.gnome.Shell.Extensions"), QStringLiteral("GetExtensionInfo"));
  call << QString::fromLatin1(kExtensionUuid);
  const QDBusMessage info = bus_.call(call, QDBus::Block, kAnswerMs);
  if (info.type() != QDBusMessage::ReplyMessage) return;
  const QVariantMap fields = qdbus_cast<QVariantMap>(info.arguments().value(0));
  if (fields.isEmpty()) {
    state_ = State::NotInstalled;
    return;
  }
  reports_ = std::make_unique<DBusFocusReports>(bus_, owner.value());
  ownsName_ = reports_->registered() && bus_.registerService(QString::fromLatin1(kBusName));
  if (!ownsName_) {
    state_ = State::NameTaken;  // another running copy of the tool (another session) has it
    return;
  }
  connect(reports_.get(), &DBusFocusReports::changed, this, [this](const std::vector<std::string>& ids) {
    if (!ids.empty() && std::none_of(seen_.begin(), seen_.end(), [&](const auto& a) { return a.appId == ids.front(); }))
      seen_.push_back({ids.front(), ids.front()});
    if (listener_) listener_(ids);
  });
  state_ = fields.value(QStringLiteral("state")).toDouble() == kEnabled ? State::Ready : State::NotEnabled;
}

GnomeFocusWatcher::~GnomeFocusWatcher() {
  if (ownsName_) bus_.unregisterService(QString::fromLatin1(kBusName));
}

void GnomeFocusWatcher::setListener(Listener listener) {
  listener_ = std::move(listener);
  if (listener_ && reports_ && reports_->last()) listener_(*reports_->last());
}

std::vector<OpenApplication> GnomeFocusWatcher::openApplications() { return seen_; }

}  // namespace kov
