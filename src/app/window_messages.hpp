#pragma once
// How the parts around the main window speak to the user through it: a message box, a brief
// line that a command did what it says, and a line saying what failed. The start-up, the exit
// sequence and the user's files depend on this, not on the window.

#include <QString>

namespace kov {

class WindowMessages {
 public:
  // A message box, unless messages go to stderr only; every message also goes to stderr.
  virtual void showMessage(const QString& text) = 0;
  // A brief line in the window: a command did what it says.
  virtual void confirm(const QString& text) = 0;
  // A brief line in the window (or a notification from the tray icon): what failed.
  virtual void reportFailure(const QString& text) = 0;

 protected:
  ~WindowMessages() = default;
};

}  // namespace kov
