/*
 * Decides before Qt starts whether an X display is needed and reachable, and wraps Xlib
 * connections so their owner closes them. windowSystemProblem asks usesX11 whether Qt will use
 * xcb, and only then does x11DisplayProblem open a trial connection and close it at once.
 * openX11Display hands out a connection that X11DisplayCloser closes.
 */
#include "platform/desktop/x11_display.hpp"

#include <X11/Xlib.h>

#include <cstdlib>

#include "platform/system/display_check.hpp"

namespace kov {

namespace {

std::string environment(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? std::string() : std::string(value);
}

// Whether Qt will talk to an X server: its xcb platform aborts the process when it cannot.
bool usesX11(const std::string& qtPlatform) {
  std::string platform = qtPlatform;
  if (platform.empty()) platform = environment("QT_QPA_PLATFORM");
  // With no platform named, X11 is assumed exactly when WAYLAND_DISPLAY is unset or empty.
  if (platform.empty()) return environment("WAYLAND_DISPLAY").empty();
  return platform.starts_with("xcb");
}

}  // namespace

std::string windowSystemProblem(const std::string& qtPlatform) {
  return usesX11(qtPlatform) ? x11DisplayProblem() : std::string();
}

std::string x11DisplayProblem() {
  const char* name = std::getenv("DISPLAY");
  if (name == nullptr || *name == '\0') return "DISPLAY is not set";
  // A null name lets Xlib take the display from DISPLAY, the value checked just above.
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
