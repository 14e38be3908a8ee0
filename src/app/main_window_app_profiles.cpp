// The window's side of profiles linked to applications.
#include "app/device_link.hpp"
#include "app/main_window.hpp"
#include "settings/language_texts.hpp"

namespace kov {

bool MainWindow::takeLinkedProfile(int n) {
  if (unappliedChanges()) {
    reportFailure(toQString(resources(model_.runtime.language).texts.linkedProfileHeldBack));
    return false;
  }
  // The profile the mouse has is the one DPI changes from the mouse are saved into; CurConfig
  // in the file stays the user's own.
  model_.runtime.currentConfig = n;
  files_.loadConfiguration(n, n);
  settingsSettled();
  device_.sendWithoutSaving();
  update();
  return true;
}

void MainWindow::showOnMouse(const QString& text) {
  const QString title = toQString(resources(model_.runtime.language).texts.windowTitle);
  tray_.setTip(text.isEmpty() ? title : title + QStringLiteral(" — ") + text);
}

}  // namespace kov
