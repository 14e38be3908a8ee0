#pragma once
// What the desktop session offers the profiles linked to applications, chosen by the build: the
// watcher of the application in front and the notes the tool shows while its window is hidden.

#include <QString>
#include <functional>
#include <memory>

#include "core/device/desktop_notifier.hpp"
#include "core/device/focus_watcher.hpp"

namespace kov {

// privateFolder: the tool's private runtime folder (a backend may keep a file there).
[[nodiscard]] std::unique_ptr<FocusWatcher> makeSessionFocusWatcher(const QString& privateFolder);

// appName: asked at each note (it follows the interface language); desktopEntry: the desktop
// file's id, which names the note's icon where the session uses one.
[[nodiscard]] std::unique_ptr<DesktopNotifier> makeSessionNotifier(std::function<QString()> appName,
                                                                   const QString& desktopEntry);

}  // namespace kov
