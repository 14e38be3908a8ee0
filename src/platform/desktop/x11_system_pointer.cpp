/*
 * Reads and sets the X core pointer's acceleration over one connection, opened at construction and
 * closed at destruction. Without DISPLAY, every query yields nullopt and every change does
 * nothing.
 */
#include "platform/desktop/x11_system_pointer.hpp"

#include <X11/Xlib.h>

#include <algorithm>
#include <cstdlib>

namespace kov {

namespace {
constexpr int kSpeedsPerUnit = 5;  // acceleration factor = speed / 5
}

X11SystemPointer::X11SystemPointer() {
  const char* name = std::getenv("DISPLAY");
  if (name && *name) display_ = XOpenDisplay(name);
}

X11SystemPointer::~X11SystemPointer() {
  if (display_) XCloseDisplay(display_);
}

std::optional<int> X11SystemPointer::mouseSpeed() {
  if (!display_) return std::nullopt;
  int numerator = 0, denominator = 0, threshold = 0;
  XGetPointerControl(display_, &numerator, &denominator, &threshold);
  if (denominator <= 0) return std::nullopt;
  // Rounds to the nearest speed: acceleration 7/3 gives (35 + 1) / 3 = 12, which is then clamped
  // to 1..20.
  const int speed = (numerator * kSpeedsPerUnit + denominator / 2) / denominator;
  return std::clamp(speed, 1, 20);
}

void X11SystemPointer::setMouseSpeed(int speed) {
  if (!display_) return;
  XChangePointerControl(display_, True, False, std::clamp(speed, 1, 20), kSpeedsPerUnit, 0);
  XFlush(display_);
}

}  // namespace kov
