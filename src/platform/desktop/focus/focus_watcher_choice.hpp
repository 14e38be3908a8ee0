#pragma once
// Which focus backend a session gets, chosen once at start-up like the desktop pointer:
//  1. a compositor speaking Sway's IPC ($SWAYSOCK): its window events;
//  2. KDE with KWin on the session bus: the tool's KWin script;
//  3. GNOME: the tool's shell extension once enabled; on X11 the window manager's
//     _NET_ACTIVE_WINDOW serves until then;
//  4. an X11 session whose window manager publishes _NET_ACTIVE_WINDOW;
//  5. otherwise none, and the window says so (no silent no-op).
// GNOME without the extension enabled on Wayland gets its (unavailable) backend, so that the
// window can say how to enable it.

#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <string>

#include "core/device/focus_watcher.hpp"

namespace kov {

enum class FocusBackendKind { Sway, KWin, Gnome, X11, None };

struct FocusEnvironment {
  std::string currentDesktop;  // XDG_CURRENT_DESKTOP: entries separated by ':'
  std::string waylandDisplay;  // WAYLAND_DISPLAY
  std::string x11Display;      // DISPLAY
  std::string swaySocket;      // SWAYSOCK

  [[nodiscard]] static FocusEnvironment ofThisProcess();
};

// The questions that cost a round trip, asked only when the answer matters.
struct FocusProbes {
  std::function<bool()> kwinOnBus;
  std::function<bool()> gnomeExtensionReady;
  std::function<bool()> x11ManagerPublishesFocus;
};

[[nodiscard]] FocusBackendKind chooseFocusBackend(const FocusEnvironment& env, const FocusProbes& probes);

// Probes the real desktop and builds its backend (never null: NoFocusWatcher where none sees
// the focused window). privateFolder: the tool's private runtime folder, where a backend keeps
// a file another program of the user reads (the KWin script).
[[nodiscard]] std::unique_ptr<FocusWatcher> makeFocusWatcher(const FocusEnvironment& env, const QString& privateFolder);

}  // namespace kov
