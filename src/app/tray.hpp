#pragma once
// The notification-area icon, its menu, and the window's way into and out of it. The menu is
// rebuilt per language; each item carries its command id, and every language's id of an item
// reaches the same handler. A click on the icon shows or hides the window, a double click shows
// it. Where the desktop shows no tray icons the window is minimised instead of hidden, so it can
// never become unreachable.

#include <QMenu>
#include <QObject>
#include <QString>
#include <QSystemTrayIcon>
#include <memory>

#include "core/settings/language.hpp"

class QWidget;

namespace kov {

// What the tray asks of the window beyond showing and hiding it.
class TrayWindow {
 public:
  // The start-up got through and the exit has not begun: the window may be shown.
  [[nodiscard]] virtual bool mayShow() const = 0;
  // Hide to tray, as the window's own Hide does: asks first about changes not yet applied.
  virtual void hideToTray() = 0;
  // Exit Driver: asks first about changes not yet applied.
  virtual void quitAsking() = 0;

 protected:
  ~TrayWindow() = default;
};

class Tray : public QObject {
  Q_OBJECT
 public:
  // The icon is a child of `window`, which it shows and hides.
  Tray(const QIcon& icon, QWidget& window, TrayWindow& actions);

  // Whether the desktop shows tray icons at all (GNOME without an extension does not).
  [[nodiscard]] static bool available();

  // Builds the menu of the language; the icon's tip stays what it was when the icon was shown.
  void loadMenu(Language language);
  [[nodiscard]] QMenu* menu() const { return menu_.get(); }
  // The icon, with the window's title as its tip; adding an icon that is already shown does nothing.
  void show();
  void hide();
  [[nodiscard]] bool visible() const { return icon_.isVisible(); }
  // The icon's tip: the window's title, and what is on the mouse and why ("Profile 3 · Steam").
  void showOnMouse(const QString& text);
  // A failure said by the icon, while the window is hidden or minimised (it shows no line then).
  void notifyWhileAway(const QString& text);

  // Shows the window (the icon, a second start); nothing before the start-up got through.
  void showWindow();
  // Hides the window and shows the icon (minimised where there is no tray).
  void sendWindow();

 private:
  void runCommand(int commandId);

  QWidget& window_;
  TrayWindow& actions_;
  QSystemTrayIcon icon_;
  std::unique_ptr<QMenu> menu_;
};

}  // namespace kov
