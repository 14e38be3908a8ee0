#pragma once
// The notification-area icon and its menu. The menu is rebuilt per language; each item carries
// its command id, and every language's id of an item reaches the same handler. A click on the
// icon shows or hides the window, a double click shows it.

#include <QMenu>
#include <QObject>
#include <QSystemTrayIcon>
#include <memory>

#include "core/settings/language.hpp"

namespace kov {

class Tray : public QObject {
  Q_OBJECT
 public:
  explicit Tray(const QIcon& icon, QObject* parent = nullptr);

  // Whether the desktop shows tray icons at all (GNOME without an extension does not).
  [[nodiscard]] static bool available();

  // Builds the menu of the language; the icon's tip stays what it was when the icon was shown.
  void loadMenu(Language language);
  [[nodiscard]] QMenu* menu() const { return menu_.get(); }
  // Adding an icon that is already shown does nothing.
  void show(const QString& tip);
  void setTip(const QString& tip) { icon_.setToolTip(tip); }
  void hide();
  [[nodiscard]] bool visible() const { return icon_.isVisible(); }
  // A notification from the icon, where it is shown.
  void notify(const QString& title, const QString& text);

 Q_SIGNALS:
  void showWindowRequested();
  void toggleWindowRequested();
  // Exit Driver: the window asks first about changes not yet applied.
  void exitRequested();

 private:
  void runCommand(int commandId);

  QSystemTrayIcon icon_;
  std::unique_ptr<QMenu> menu_;
};

}  // namespace kov
