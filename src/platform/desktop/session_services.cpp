/*
 * Builds the session's focus watcher from this process's environment, and a notifier over the
 * session bus, or a do-nothing notifier when no session bus is reachable.
 */
#include "platform/system/session_services.hpp"

#include <QDBusConnection>

#include "platform/desktop/dbus_notifier.hpp"
#include "platform/desktop/focus/focus_watcher_choice.hpp"

namespace kov {

std::unique_ptr<FocusWatcher> makeSessionFocusWatcher(const QString& privateFolder) {
  return makeFocusWatcher(FocusEnvironment::ofThisProcess(), privateFolder);
}

std::unique_ptr<DesktopNotifier> makeSessionNotifier(std::function<QString()> appName, const QString& desktopEntry) {
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) return std::make_unique<NoDesktopNotifier>();
  return std::make_unique<DBusNotifier>(bus, std::move(appName), desktopEntry);
}

}  // namespace kov
