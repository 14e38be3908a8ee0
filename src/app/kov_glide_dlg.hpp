#pragma once
// The main window: its start-up sequence, closing to the tray, the tray commands, resume, and
// the one exit sequence through which the tool ends.

#include <QIcon>
#include <QLabel>
#include <QWidget>

#include "app/app_model.hpp"
#include "app/tray.hpp"

namespace kov {

class DeviceLink;
class SystemPointer;

class CKOV_GlideDlg : public QWidget {
  Q_OBJECT
 public:
  CKOV_GlideDlg(AppModel& model, DeviceLink& device, SystemPointer& pointer, const QIcon& icon,
                QWidget* parent = nullptr);

  // The start-up sequence. Returns false when it ended in the exit sequence (no mouse, a
  // missing skin file): the caller then ends the process with exitCode().
  bool initDialog();
  [[nodiscard]] int exitCode() const { return exitCode_; }
  [[nodiscard]] bool exited() const { return exited_; }

  // Hides the window and shows the tray icon; where the desktop has no tray the window is
  // minimised instead, so it can never become unreachable.
  void closeToTray();
  void showFromTray();
  // The exit sequence: tray icon gone, playback stopped with every key released, the mouse
  // told the driver ends, the pointer speed back to the desktop default, the window closed.
  void exitDriver(int exitCode = 0);
  // Applies the working copy to the mouse (Apply, start-up, resume).
  void applySettings();

  // Shows a message box, unless messages go to stderr only (tests).
  void showMessage(const QString& text);
  void setMessagesToStderr(bool toStderr) { messagesToStderr_ = toStderr; }

 protected:
  void closeEvent(QCloseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  bool loadLayouts();
  void loadMacros();
  void updateTitle();
  void refreshStatus();

  AppModel& model_;
  DeviceLink& device_;
  SystemPointer& pointer_;
  Tray tray_;
  QLabel* status_ = nullptr;
  bool exited_ = false;
  bool messagesToStderr_ = false;
  int exitCode_ = 0;
};

}  // namespace kov
