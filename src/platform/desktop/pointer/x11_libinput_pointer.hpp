#pragma once
// Pointer speed on an X server whose mice libinput drives (the usual X11 desktop): the XInput2
// device property "libinput Accel Speed" (one float, -1..1), set on this mouse's own pointer
// devices only, found by their "Device Product ID" (vendor, product) = 0x18f8, 0x1286; other
// mice keep theirs. The devices are looked up afresh at every read, so a mouse plugged in
// again is found. The X server keeps the value until the device goes away; the desktop's own
// settings daemon may set it again at the next login. No wheel-lines setting here.

#include <vector>

#include "core/device/system_services.hpp"
#include "platform/desktop/x11_display.hpp"

namespace kov {

class X11LibinputPointer : public DesktopPointer {
 public:
  explicit X11LibinputPointer(X11Display display);

  // Whether any input device of this server carries libinput's speed property: then the core
  // pointer control does nothing for mice, and this backend is the one that works.
  [[nodiscard]] static bool serverUsesLibinput(Display* display);

  [[nodiscard]] std::string_view name() const override { return "x11-libinput"; }
  [[nodiscard]] bool offers(PointerSetting setting) const override {
    return setting == PointerSetting::Speed && !devices_.empty();
  }
  // The first of the mouse's devices; they normally agree.
  [[nodiscard]] std::optional<double> read(PointerSetting setting) override;
  // Every device of the mouse; true when at least one took the value.
  bool write(PointerSetting setting, double value) override;
  [[nodiscard]] double desktopValue(PointerSetting setting, int toolValue) const override;

 private:
  void findMouseDevices();

  X11Display display_;
  std::vector<int> devices_;  // XInput device ids of the mouse's pointers with the property
};

}  // namespace kov
