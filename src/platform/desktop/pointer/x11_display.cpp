/*
 * Opens and closes the Xlib connection held by X11Display; the deleter ignores null displays.
 */
#include "platform/desktop/pointer/x11_display.hpp"

#include <X11/Xlib.h>

namespace kov {

void X11DisplayCloser::operator()(Display* display) const noexcept {
  if (display) XCloseDisplay(display);
}

X11Display openX11Display(const std::string& name) {
  if (name.empty()) return nullptr;
  return X11Display(XOpenDisplay(name.c_str()));
}

}  // namespace kov
