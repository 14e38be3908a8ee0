#pragma once
// Pointer speed on an X11 desktop through the core pointer's acceleration.
//
// The 1..20 speed scale maps to the X acceleration factor speed/5, threshold untouched: 10 is
// 2/1, the X server's default, so restoring speed 10 at exit restores the desktop's default.
// Speeds read back are rounded to the scale and clamped to 1..20. X has no wheel-lines
// setting: that query fails and the lines are left alone. Without an X display (Wayland
// without XWayland, the offscreen platform) every query fails and nothing is changed.
// Use from the user-interface thread only: the display connection is not shared.

#include <optional>

#include "device/system_services.hpp"

typedef struct _XDisplay Display;

namespace kov {

class X11SystemPointer : public SystemPointer {
 public:
  X11SystemPointer();
  ~X11SystemPointer() override;
  X11SystemPointer(const X11SystemPointer&) = delete;
  X11SystemPointer& operator=(const X11SystemPointer&) = delete;

  [[nodiscard]] std::optional<int> mouseSpeed() override;
  void setMouseSpeed(int speed) override;
  [[nodiscard]] std::optional<int> wheelScrollLines() override { return std::nullopt; }
  void setWheelScrollLines(int) override {}

 private:
  Display* display_ = nullptr;
};

}  // namespace kov
