#include "platform/desktop/x11_display.hpp"

#include <X11/Xlib.h>

#include <cstdlib>

namespace kov {

std::string x11DisplayProblem() {
  const char* name = std::getenv("DISPLAY");
  if (name == nullptr || *name == '\0') return "DISPLAY is not set";
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return std::string("cannot open display '") + name + "'";
  XCloseDisplay(display);
  return {};
}

void X11DisplayCloser::operator()(Display* display) const noexcept {
  if (display) XCloseDisplay(display);
}

X11Display openX11Display(const std::string& name) {
  if (name.empty()) return nullptr;
  return X11Display(XOpenDisplay(name.c_str()));
}

}  // namespace kov
