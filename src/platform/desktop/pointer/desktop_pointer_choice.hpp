#pragma once
// Which desktop-pointer backend a session gets, chosen once at start-up:
//  1. GNOME (a "GNOME" entry in XDG_CURRENT_DESKTOP) with its mouse schema installed: GSettings,
//     on Wayland and X11 alike (on X11 GNOME's daemon would overwrite a device property);
//  2. KDE on Wayland with KWin answering on the session bus: KWin's input devices;
//  3. an X11 session (no WAYLAND_DISPLAY) whose server answers: the libinput device property
//     when any device carries it, else the core pointer control;
//  4. otherwise none: another Wayland compositor, or no display. X11 calls through XWayland
//     would not reach the compositor's pointer: nothing is changed, and the page says so.

#include <functional>
#include <memory>
#include <string>

#include "core/device/system_services.hpp"

namespace kov {

enum class DesktopPointerKind { Gnome, Plasma, X11Libinput, X11Core, None };

struct DesktopEnvironment {
  std::string currentDesktop;  // XDG_CURRENT_DESKTOP: entries separated by ':'
  std::string waylandDisplay;  // WAYLAND_DISPLAY
  std::string x11Display;      // DISPLAY

  [[nodiscard]] static DesktopEnvironment ofThisProcess();
};

// The questions that cost a round trip, asked only when the answer matters.
struct DesktopProbes {
  std::function<bool()> gnomeSchema;
  std::function<bool()> kwinInputDevices;
  std::function<bool()> x11Server;    // the server named by DISPLAY answers
  std::function<bool()> x11Libinput;  // asked after x11Server
};

[[nodiscard]] DesktopPointerKind chooseDesktopPointer(const DesktopEnvironment& env, const DesktopProbes& probes);

// Probes the real desktop and builds its backend (never null: the "none" backend offers
// nothing: NoDesktopPointer). The Plasma backend keeps kcminputrc in the user's configuration folder.
[[nodiscard]] std::unique_ptr<DesktopPointer> makeDesktopPointer(const DesktopEnvironment& env);

}  // namespace kov
