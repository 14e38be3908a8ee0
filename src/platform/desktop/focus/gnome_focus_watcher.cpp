/*
 * Builds the GNOME Shell backend by walking a chain of bus questions in the constructor: is the
 * shell on the bus, does it answer for the extension, is the extension installed, can the tool
 * take its well-known name. state_ records where that chain stopped, and available() is true only
 * in Ready. Once the name is owned, DBusFocusReports' reports go to the listener. When the shell's
 * owner changes, shellRestarted asks the extension's state again without blocking.
 */
#include "platform/desktop/focus/gnome_focus_watcher.hpp"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusReply>
#include <QVariantMap>

#include "platform/desktop/focus/focus_log.hpp"

namespace kov {

namespace {

const QString kShell = QStringLiteral("org.gnome.Shell");
constexpr int kAnswerMs = 2000;
// org.gnome.Shell.Extensions' states: 1 is enabled and running.
constexpr double kEnabled = 1;

QDBusMessage extensionInfoCall() {
  QDBusMessage call =
      QDBusMessage::createMethodCall(kShell, QStringLiteral("/org/gnome/Shell"),
                                     QStringLiteral("org.gnome.Shell.Extensions"), QStringLiteral("GetExtensionInfo"));
  call << QString::fromLatin1(GnomeFocusWatcher::kExtensionUuid);
  return call;
}

}  // namespace

GnomeFocusWatcher::GnomeFocusWatcher(QDBusConnection bus, QObject* parent) : QObject(parent), bus_(std::move(bus)) {
  if (!bus_.isConnected() || !bus_.interface()) return;
  const QDBusReply<QString> owner = bus_.interface()->serviceOwner(kShell);
  if (!owner.isValid()) return;
  // Blocks for at most kAnswerMs; a failed or timed-out call leaves state_ at NoShell.
  const QDBusMessage info = bus_.call(extensionInfoCall(), QDBus::Block, kAnswerMs);
  if (info.type() != QDBusMessage::ReplyMessage) return;
  const QVariantMap fields = qdbus_cast<QVariantMap>(info.arguments().value(0));
  // An empty info map is taken as the extension not being installed, and no reports object is
  // made.
  if (fields.isEmpty()) {
    state_ = State::NotInstalled;
    return;
  }
  reports_ = std::make_unique<DBusFocusReports>(bus_, kShell, owner.value());
  // The name is asked for only once reports are registered; ownsName_ stays false otherwise, so
  // the destructor releases nothing it does not own.
  ownsName_ = reports_->registered() && bus_.registerService(QString::fromLatin1(kBusName));
  if (!ownsName_) {
    state_ = State::NameTaken;  // another running copy of the tool (another session) has it
    return;
  }
  connect(reports_.get(), &DBusFocusReports::changed, this, [this](const std::vector<std::string>& ids) {
    if (listener_) listener_(ids);
  });
  connect(reports_.get(), &DBusFocusReports::ownerChanged, this, &GnomeFocusWatcher::shellRestarted);
  // A missing or non-numeric state reads as 0, so it gives NotEnabled; only exactly 1 gives Ready.
  state_ = fields.value(QStringLiteral("state")).toDouble() == kEnabled ? State::Ready : State::NotEnabled;
}

GnomeFocusWatcher::~GnomeFocusWatcher() {
  if (ownsName_) bus_.unregisterService(QString::fromLatin1(kBusName));
}

void GnomeFocusWatcher::shellRestarted(const QString& owner) {
  if (owner.isEmpty()) {
    qCDebug(lcFocus, "GNOME Shell left the session bus: focus reports wait for its return");
    return;
  }
  // The new shell loads the extension as the old one did, and it reports to the tool's name
  // once it sees it. Whether the extension is still on is asked without waiting.
  qCDebug(lcFocus, "GNOME Shell restarted (%s): its reports are taken", qPrintable(owner));
  // Parented to this and freed by deleteLater in its handler, so an answer arriving after the
  // watcher is gone goes nowhere.
  auto* answer = new QDBusPendingCallWatcher(bus_.asyncCall(extensionInfoCall(), kAnswerMs), this);
  connect(answer, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* call) {
    call->deleteLater();
    const QDBusMessage info = call->reply();
    if (info.type() != QDBusMessage::ReplyMessage) return;  // not asked yet: the state stays
    const QVariantMap fields = qdbus_cast<QVariantMap>(info.arguments().value(0));
    if (fields.isEmpty())
      state_ = State::NotInstalled;
    else
      state_ = fields.value(QStringLiteral("state")).toDouble() == kEnabled ? State::Ready : State::NotEnabled;
  });
}

void GnomeFocusWatcher::setListener(Listener listener) {
  listener_ = std::move(listener);
  // A new listener gets the latest report at once rather than waiting for the next focus change.
  if (listener_ && reports_ && reports_->last()) listener_(*reports_->last());
}

std::vector<OpenApplication> GnomeFocusWatcher::openApplications() {
  // Without reports_ (no shell, no answer, not installed) the list is empty.
  return reports_ ? reports_->seen() : std::vector<OpenApplication>{};
}

std::vector<std::string_view> GnomeFocusWatcher::hint(Language language) const {
  if (available()) return {};
  const AppListTexts& t = resources(language).appList;
  return {t.gnomeOff, t.gnomeCommand, t.gnomeLogin};
}

}  // namespace kov
