#include "platform/desktop/focus/kwin_focus_watcher.hpp"

#include <QCoreApplication>
#include <QDir>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QRegularExpression>
#include <algorithm>

namespace kov {

namespace {

const QString kKWin = QStringLiteral("org.kde.KWin");
const QString kScriptingPath = QStringLiteral("/Scripting");
const QString kScripting = QStringLiteral("org.kde.kwin.Scripting");
constexpr int kAnswerMs = 2000;

QDBusMessage scripting(const QString& method, const QVariantList& args) {
  QDBusMessage call = QDBusMessage::createMethodCall(kKWin, kScriptingPath, kScripting, method);
  call.setArguments(args);
  return call;
}

}  // namespace

QString KWinFocusWatcher::scriptText(const QString& busName) {
  static const QRegularExpression uniqueName(QStringLiteral("^:[0-9]+\\.[0-9]+$"));
  if (!uniqueName.match(busName).hasMatch()) return {};
  // Plasma 6 names the signal windowActivated, Plasma 5 clientActivated. resourceClass is the
  // Wayland app id or the X class; desktopFileName the application's desktop id where known.
  return QStringLiteral(R"js(
function kovGlideReport(w) {
  var first = w ? String(w.desktopFileName || "") : "";
  var second = w ? String(w.resourceClass || "") : "";
  callDBus("%1", "%2", "io.github.kov_glide.Focus", "Activated", first, second);
}
if (workspace.windowActivated) workspace.windowActivated.connect(kovGlideReport);
else workspace.clientActivated.connect(kovGlideReport);
kovGlideReport(workspace.activeWindow || workspace.activeClient);
)js")
      .arg(busName, QString::fromLatin1(DBusFocusReports::kPath));
}

KWinFocusWatcher::KWinFocusWatcher(QDBusConnection bus, QObject* parent)
    : QObject(parent),
      bus_(std::move(bus)),
      pluginName_(QStringLiteral("kov-glide-focus-%1").arg(QCoreApplication::applicationPid())) {
  if (!bus_.isConnected() || !bus_.interface()) return;
  const QDBusReply<QString> owner = bus_.interface()->serviceOwner(kKWin);
  if (!owner.isValid()) return;
  const QString text = scriptText(bus_.baseService());
  if (text.isEmpty()) return;
  reports_ = std::make_unique<DBusFocusReports>(bus_, owner.value());
  if (!reports_->registered()) return;
  connect(reports_.get(), &DBusFocusReports::changed, this, [this](const std::vector<std::string>& ids) {
    if (!ids.empty() && std::none_of(seen_.begin(), seen_.end(), [&](const auto& a) { return a.appId == ids.front(); }))
      seen_.push_back({ids.front(), ids.front()});
    if (listener_) listener_(ids);
  });
  // A file of the user's own that KWin (the same user) reads once at load.
  script_ = std::make_unique<QTemporaryFile>(QDir::tempPath() + QStringLiteral("/kov-glide-kwin-XXXXXX.js"));
  if (!script_->open() || script_->write(text.toUtf8()) < 0 || !script_->flush()) return;
  const QDBusMessage load =
      bus_.call(scripting(QStringLiteral("loadScript"), {script_->fileName(), pluginName_}), QDBus::Block, kAnswerMs);
  if (load.type() != QDBusMessage::ReplyMessage || load.arguments().value(0).toInt() < 0) return;
  const QDBusMessage start = bus_.call(scripting(QStringLiteral("start"), {}), QDBus::Block, kAnswerMs);
  loaded_ = start.type() == QDBusMessage::ReplyMessage;
}

KWinFocusWatcher::~KWinFocusWatcher() {
  if (loaded_) bus_.call(scripting(QStringLiteral("unloadScript"), {pluginName_}), QDBus::Block, kAnswerMs);
}

void KWinFocusWatcher::setListener(Listener listener) {
  listener_ = std::move(listener);
  if (listener_ && reports_ && reports_->last()) listener_(*reports_->last());
}

std::vector<OpenApplication> KWinFocusWatcher::openApplications() { return seen_; }

}  // namespace kov
