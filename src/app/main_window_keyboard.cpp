// The window from the keyboard and to assistive technology (app/window_keyboard.hpp,
// app/window_accessible.hpp): what the window hands them.

#include "app/main_window.hpp"
#include "app/window_accessible.hpp"
#include "app/window_keyboard.hpp"

namespace kov {

void MainWindow::startKeyboard() {
  installWindowAccessibility();
  keyboard_ = new WindowKeyboard(
      KeyboardContext{*this, pointerState_, mainPointer_, model_.layouts, model_.settings, model_.macros,
                      model_.runtime, [this] { return pickers_; }, [this] { return macroPage_.get(); },
                      [this] { return appListEnabled(); }, [this](QPoint at) { showWindowMenu(mapToGlobal(at)); }});
}

bool MainWindow::focusNextPrevChild(bool next) { return keyboard_->focusNext(next); }

}  // namespace kov
