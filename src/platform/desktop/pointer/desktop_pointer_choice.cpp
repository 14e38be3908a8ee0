/*
 * Reads the desktop from three environment variables and picks a pointer backend in a fixed order,
 * asking the costly probes only when their answer matters. makeDesktopPointer wires those probes
 * to real checks that keep what they open, an X11 connection or the session bus, and hands it to
 * the chosen backend; when nothing fits it returns the backend that offers nothing.
 */
#include "platform/desktop/pointer/desktop_pointer_choice.hpp"

#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <optional>

#include "platform/desktop/pointer/gnome_pointer.hpp"
#include "platform/desktop/pointer/plasma_pointer.hpp"
#include "platform/desktop/pointer/x11_core_pointer.hpp"
#include "platform/desktop/pointer/x11_libinput_pointer.hpp"
#include "platform/desktop/desktop_names.hpp"

namespace kov {

DesktopEnvironment DesktopEnvironment::ofThisProcess() {
  return {qEnvironmentVariable("XDG_CURRENT_DESKTOP").toStdString(),
          qEnvironmentVariable("WAYLAND_DISPLAY").toStdString(), qEnvironmentVariable("DISPLAY").toStdString()};
}

DesktopPointerKind chooseDesktopPointer(const DesktopEnvironment& env, const DesktopProbes& probes) {
  const bool wayland = !env.waylandDisplay.empty();
  // Each && stops at the first false test, so a probe runs only once the environment has made its
  // answer matter.
  if (namesDesktop(env.currentDesktop, "GNOME") && probes.gnomeSchema()) return DesktopPointerKind::Gnome;
  if (namesDesktop(env.currentDesktop, "KDE") && wayland && probes.kwinInputDevices())
    return DesktopPointerKind::Plasma;
  // x11Libinput is reached only after x11Server has opened the display it reads.
  if (!wayland && !env.x11Display.empty() && probes.x11Server())
    return probes.x11Libinput() ? DesktopPointerKind::X11Libinput : DesktopPointerKind::X11Core;
  return DesktopPointerKind::None;
}

std::unique_ptr<DesktopPointer> makeDesktopPointer(const DesktopEnvironment& env) {
  X11Display display;
  // The session bus only when the desktop is Plasma: a connection made is kept for the process.
  std::optional<QDBusConnection> bus;
  // The probes capture display and bus by reference, so what they open stays in these locals:
  // Plasma is chosen only after kwinInputDevices has set bus, and the X11 cases move display into
  // their backend.
  const DesktopProbes probes{
      [] { return GnomePointer::schemaInstalled(); },
      [&] { return PlasmaPointer::kwinAnswers(*(bus = QDBusConnection::sessionBus())); },
      [&] { return (display = openX11Display(env.x11Display)) != nullptr; },
      [&] { return X11LibinputPointer::serverUsesLibinput(display.get()); },
  };
  switch (chooseDesktopPointer(env, probes)) {
    case DesktopPointerKind::Gnome:
      return std::make_unique<GnomePointer>();
    case DesktopPointerKind::Plasma:
      return std::make_unique<PlasmaPointer>(
          *bus,
          QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/kcminputrc"));
    case DesktopPointerKind::X11Libinput:
      return std::make_unique<X11LibinputPointer>(std::move(display));
    case DesktopPointerKind::X11Core:
      return std::make_unique<X11CorePointer>(std::move(display));
    case DesktopPointerKind::None:
      break;
  }
  return std::make_unique<NoDesktopPointer>();
}

}  // namespace kov
