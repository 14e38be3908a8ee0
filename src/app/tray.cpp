#include "app/tray.hpp"

#include "core/settings/language_texts.hpp"
#include "ui/menu/program_menus.hpp"

namespace kov {

Tray::Tray(const QIcon& icon, QObject* parent) : QObject(parent), icon_(icon, this) {
  connect(&icon_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
    // A single click shows or hides the window, as on most desktops. A double click comes after
    // the click of its first press and always ends with the window shown.
    if (reason == QSystemTrayIcon::Trigger) Q_EMIT toggleWindowRequested();
    if (reason == QSystemTrayIcon::DoubleClick) Q_EMIT showWindowRequested();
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
  if (isShowWindowCommand(commandId)) Q_EMIT showWindowRequested();
  if (isExitToolCommand(commandId)) Q_EMIT exitRequested();
}

void Tray::show(const QString& tip) {
  if (icon_.isVisible()) return;
  icon_.setToolTip(tip);
  icon_.show();
}

void Tray::hide() { icon_.hide(); }

void Tray::notify(const QString& title, const QString& text) {
  if (icon_.isVisible()) icon_.showMessage(title, text, QSystemTrayIcon::Warning);
}

}  // namespace kov
