#include "platform/desktop/focus/focus_watcher_choice.hpp"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include "platform/desktop/focus/gnome_focus_watcher.hpp"
#include "platform/desktop/focus/kwin_focus_watcher.hpp"
#include "platform/desktop/focus/sway_focus_watcher.hpp"
#include "platform/desktop/focus/x11_focus_watcher.hpp"
#include "platform/desktop/desktop_names.hpp"

namespace kov {

FocusEnvironment FocusEnvironment::ofThisProcess() {
  return {qEnvironmentVariable("XDG_CURRENT_DESKTOP").toStdString(),
          qEnvironmentVariable("WAYLAND_DISPLAY").toStdString(), qEnvironmentVariable("DISPLAY").toStdString(),
          qEnvironmentVariable("SWAYSOCK").toStdString()};
}

FocusBackendKind chooseFocusBackend(const FocusEnvironment& env, const FocusProbes& probes) {
  const bool x11Session = env.waylandDisplay.empty() && !env.x11Display.empty();
  if (!env.swaySocket.empty()) return FocusBackendKind::Sway;
  if (namesDesktop(env.currentDesktop, "KDE") && probes.kwinOnBus()) return FocusBackendKind::KWin;
  if (namesDesktop(env.currentDesktop, "GNOME")) {
    if (probes.gnomeExtensionReady()) return FocusBackendKind::Gnome;
    if (x11Session && probes.x11ManagerPublishesFocus()) return FocusBackendKind::X11;
    return FocusBackendKind::Gnome;
  }
  if (x11Session && probes.x11ManagerPublishesFocus()) return FocusBackendKind::X11;
  return FocusBackendKind::None;
}

std::unique_ptr<FocusWatcher> makeFocusWatcher(const FocusEnvironment& env, const QString& privateFolder) {
  QDBusConnection bus = QDBusConnection::sessionBus();
  std::unique_ptr<GnomeFocusWatcher> gnome;
  X11Display display;
  const FocusProbes probes{
      [&] { return bus.interface() && bus.interface()->isServiceRegistered(QStringLiteral("org.kde.KWin")); },
      [&] {
        gnome = std::make_unique<GnomeFocusWatcher>(bus);
        return gnome->available();
      },
      [&] {
        display = openX11Display(env.x11Display);
        return X11FocusWatcher::managerPublishesFocus(display.get());
      },
  };
  switch (chooseFocusBackend(env, probes)) {
    case FocusBackendKind::Sway:
      return std::make_unique<SwayFocusWatcher>(QString::fromStdString(env.swaySocket));
    case FocusBackendKind::KWin:
      return std::make_unique<KWinFocusWatcher>(bus, privateFolder);
    case FocusBackendKind::Gnome:
      return gnome ? std::move(gnome) : std::make_unique<GnomeFocusWatcher>(bus);
    case FocusBackendKind::X11:
      return std::make_unique<X11FocusWatcher>(std::move(display));
    case FocusBackendKind::None:
      break;
  }
  return std::make_unique<NoFocusWatcher>();
}

}  // namespace kov
