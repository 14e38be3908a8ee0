/*
 * Runs the exit steps at most once, in a fixed order, through the device link, the user files and
 * the window.
 */
#include "app/exit_sequence.hpp"

#include <QApplication>

#include "app/device_link.hpp"
#include "app/user_files.hpp"

namespace kov {

ExitSequence::ExitSequence(DeviceLink& device, UserFiles& files, ExitingWindow& window)
    : device_(device), files_(files), window_(window) {}

void ExitSequence::run(int exitCode) {
  if (done_) return;
  done_ = true;
  exitCode_ = exitCode;
  files_.windowClosing();  // from here a failed save is said in a box
  // The pages are left before the save, so a recording ended there is among the changed macros
  // written.
  window_.leavePages();
  (void)files_.saveMacros(MacroSave::Changed);
  window_.hideTrayIcon();
  device_.shutdown();
  device_.restoreDesktopPointer();
  window_.hideWindow();
  QApplication::exit(exitCode);
}

}  // namespace kov
