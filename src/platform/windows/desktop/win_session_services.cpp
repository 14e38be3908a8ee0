#include "platform/system/session_services.hpp"

namespace kov {

// No watcher of the application in front and no notes yet on Windows: the list of links says
// that no application can be followed here, as on a desktop without a backend.
std::unique_ptr<FocusWatcher> makeSessionFocusWatcher(const QString&) { return std::make_unique<NoFocusWatcher>(); }

std::unique_ptr<DesktopNotifier> makeSessionNotifier(std::function<QString()>, const QString&) {
  return std::make_unique<NoDesktopNotifier>();
}

}  // namespace kov
