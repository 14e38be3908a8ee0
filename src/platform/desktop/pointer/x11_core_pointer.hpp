#pragma once
// Pointer speed through the X core pointer's acceleration: the fallback for an X server whose
// mice are not driven by libinput (evdev, or a server without input drivers of its own). The
// value is the acceleration factor numerator/denominator, threshold untouched; see
// device/pointer_scales.hpp. X has no wheel-lines setting: that is not offered.

#include "core/device/system_services.hpp"
#include "platform/desktop/x11_display.hpp"

namespace kov {

class X11CorePointer : public DesktopPointer {
 public:
  explicit X11CorePointer(X11Display display) : display_(std::move(display)) {}

  [[nodiscard]] std::string_view name() const override { return "x11-core"; }
  [[nodiscard]] bool offers(PointerSetting setting) const override {
    return setting == PointerSetting::Speed && display_;
  }
  [[nodiscard]] std::optional<double> read(PointerSetting setting) override;
  bool write(PointerSetting setting, double value) override;
  [[nodiscard]] double desktopValue(PointerSetting setting, int toolValue) const override;

 private:
  X11Display display_;
};

}  // namespace kov
