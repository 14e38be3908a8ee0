#include "app/tray.hpp"

#include <QWidget>

#include "core/settings/language_texts.hpp"
#include "ui/menu/program_menus.hpp"

namespace kov {

Tray::Tray(const QIcon& icon, QWidget& window, TrayWindow& actions)
    : QObject(&window), window_(window), actions_(actions), icon_(icon, this) {
  connect(&icon_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
    // A single click shows or hides the window, as on most desktops. A double click comes after
    // the click of its first press and always ends with the window shown.
    if (reason == QSystemTrayIcon::Trigger) {
      if (window_.isVisible() && !window_.isMinimized())
        actions_.hideToTray();
      else
        showWindow();
    }
    if (reason == QSystemTrayIcon::DoubleClick) showWindow();
  });
}

bool Tray::available() { return QSystemTrayIcon::isSystemTrayAvailable(); }

void Tray::loadMenu(Language language) {
  auto menu = makeTrayMenu(language);
  connect(menu.get(), &SkinnedMenu::command, this, &Tray::runCommand);
  icon_.setContextMenu(menu.get());
  menu_ = std::move(menu);
}

void Tray::runCommand(int commandId) {
  if (isShowWindowCommand(commandId)) showWindow();
  if (isExitToolCommand(commandId)) actions_.quitAsking();
}

void Tray::show() {
  if (icon_.isVisible()) return;
  icon_.setToolTip(window_.windowTitle());
  icon_.show();
}

void Tray::hide() { icon_.hide(); }

void Tray::showOnMouse(const QString& text) {
  const QString title = window_.windowTitle();
  icon_.setToolTip(text.isEmpty() ? title : title + QStringLiteral(" — ") + text);
}

void Tray::notifyWhileAway(const QString& text) {
  if ((window_.isHidden() || window_.isMinimized()) && icon_.isVisible())
    icon_.showMessage(window_.windowTitle(), text, QSystemTrayIcon::Warning);
}

void Tray::showWindow() {
  if (!actions_.mayShow()) return;  // a second start during the plug-in prompt, say
  window_.show();
  window_.setWindowState(window_.windowState() & ~Qt::WindowMinimized);
  window_.raise();
  window_.activateWindow();
}

void Tray::sendWindow() {
  window_.showMinimized();
  if (!available()) return;
  window_.hide();
  show();
}

}  // namespace kov
