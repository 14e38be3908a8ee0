#include "platform/desktop/focus/kwin_focus_watcher.hpp"

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusReply>
#include <QFile>
#include <QRegularExpression>

#include "platform/desktop/focus/focus_log.hpp"

namespace kov {

namespace {

const QString kKWin = QStringLiteral("org.kde.KWin");
const QString kScriptingPath = QStringLiteral("/Scripting");
const QString kScripting = QStringLiteral("org.kde.kwin.Scripting");
constexpr int kAnswerMs = 2000;
// A restarted KWin takes its name before its scripting object is there: the load is tried
// again every kRetryMs, for kRetries times at most.
constexpr int kRetryMs = 500;
constexpr int kRetries = 60;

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

KWinFocusWatcher::KWinFocusWatcher(QDBusConnection bus, const QString& privateFolder, QObject* parent)
    : QObject(parent),
      bus_(std::move(bus)),
      pluginName_(QStringLiteral("kov-glide-focus-%1").arg(QCoreApplication::applicationPid())) {
  retry_.setSingleShot(true);
  retry_.setInterval(kRetryMs);
  connect(&retry_, &QTimer::timeout, this, &KWinFocusWatcher::loadAgain);
  if (privateFolder.isEmpty() || !bus_.isConnected() || !bus_.interface()) return;
  const QDBusReply<QString> owner = bus_.interface()->serviceOwner(kKWin);
  if (!owner.isValid()) return;
  const QString text = scriptText(bus_.baseService());
  if (text.isEmpty()) return;
  reports_ = std::make_unique<DBusFocusReports>(bus_, kKWin, owner.value());
  if (!reports_->registered()) return;
  connect(reports_.get(), &DBusFocusReports::changed, this, [this](const std::vector<std::string>& ids) {
    if (listener_) listener_(ids);
  });
  connect(reports_.get(), &DBusFocusReports::ownerChanged, this, &KWinFocusWatcher::kwinRestarted);
  // KWin (the same user) reads the file when it starts the script, and again after a restart.
  // It lies in the tool's private runtime folder, where no other user can put their own
  // JavaScript in its place between the write and the load.
  QFile script(privateFolder + QStringLiteral("/kov-glide-kwin-%1.js").arg(QCoreApplication::applicationPid()));
  (void)QFile::remove(script.fileName());  // left by a run that ended without its exit
  if (!script.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner) ||
      script.write(text.toUtf8()) != text.toUtf8().size() || !script.flush()) {
    (void)QFile::remove(script.fileName());
    return;
  }
  scriptPath_ = script.fileName();
  const QDBusMessage load =
      bus_.call(scripting(QStringLiteral("loadScript"), {scriptPath_, pluginName_}), QDBus::Block, kAnswerMs);
  if (load.type() != QDBusMessage::ReplyMessage || load.arguments().value(0).toInt() < 0) return;
  const QDBusMessage start = bus_.call(scripting(QStringLiteral("start"), {}), QDBus::Block, kAnswerMs);
  loaded_ = start.type() == QDBusMessage::ReplyMessage;
}

KWinFocusWatcher::~KWinFocusWatcher() {
  if (loaded_) bus_.call(scripting(QStringLiteral("unloadScript"), {pluginName_}), QDBus::Block, kAnswerMs);
  if (!scriptPath_.isEmpty()) (void)QFile::remove(scriptPath_);
}

void KWinFocusWatcher::kwinRestarted(const QString& owner) {
  loaded_ = false;  // the script went with the KWin that ran it
  ++generation_;    // answers of a KWin before this one are not waited for
  retry_.stop();
  retries_ = 0;
  if (owner.isEmpty()) {
    qCDebug(lcFocus, "KWin left the session bus: focus reports wait for its return");
    return;
  }
  qCDebug(lcFocus, "KWin restarted (%s): loading the focus script again", qPrintable(owner));
  loadAgain();
}

void KWinFocusWatcher::loadAgain() {
  if (scriptPath_.isEmpty()) return;
  // Without waiting: the window's thread goes on meanwhile.
  auto* load = new QDBusPendingCallWatcher(
      bus_.asyncCall(scripting(QStringLiteral("loadScript"), {scriptPath_, pluginName_}), kAnswerMs), this);
  connect(
      load, &QDBusPendingCallWatcher::finished, this, [this, generation = generation_](QDBusPendingCallWatcher* call) {
        call->deleteLater();
        if (generation != generation_) return;
        const QDBusMessage reply = call->reply();
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().value(0).toInt() < 0) {
          if (++retries_ < kRetries) {
            retry_.start();
          } else {
            qCDebug(lcFocus, "KWin did not load the focus script again: %s", qPrintable(reply.errorMessage()));
          }
          return;
        }
        auto* start =
            new QDBusPendingCallWatcher(bus_.asyncCall(scripting(QStringLiteral("start"), {}), kAnswerMs), this);
        connect(start, &QDBusPendingCallWatcher::finished, this, [this, generation](QDBusPendingCallWatcher* started) {
          started->deleteLater();
          if (generation != generation_) return;
          loaded_ = started->reply().type() == QDBusMessage::ReplyMessage;
          if (loaded_) qCDebug(lcFocus, "KWin runs the focus script again");
        });
      });
}

void KWinFocusWatcher::setListener(Listener listener) {
  listener_ = std::move(listener);
  if (listener_ && reports_ && reports_->last()) listener_(*reports_->last());
}

std::vector<OpenApplication> KWinFocusWatcher::openApplications() {
  return reports_ ? reports_->seen() : std::vector<OpenApplication>{};
}

}  // namespace kov
