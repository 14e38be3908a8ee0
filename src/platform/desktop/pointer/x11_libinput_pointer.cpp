/*
 * Finds this mouse's XInput2 pointer devices that carry libinput's acceleration-speed property,
 * and reads or sets that single float. getProperty copies a format-32 property into 32-bit items,
 * and accelSpeed reinterprets the only item as a float. The constructor and every read rescan the
 * devices, but write uses the list from the last scan and then reads each device back to see
 * whether the value held. IgnoreX11Errors wraps the device scans, the read and the write so that
 * errors become failed results.
 */
#include "platform/desktop/pointer/x11_libinput_pointer.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "core/device/hid_backend.hpp"
#include "core/device/pointer_scales.hpp"
// Xlib last: its macros (Status, Success, None...) would break the project's own names.
#include "platform/desktop/pointer/x11_errors.hpp"
#include <X11/Xatom.h>
#include <X11/extensions/XInput2.h>

namespace kov {

namespace {

constexpr const char* kAccelSpeed = "libinput Accel Speed";
constexpr const char* kProductIdProperty = "Device Product ID";

// One XInput2 property's value: XI2 hands format-32 items over packed as 32 bits each (unlike
// the long-per-item of the older calls).
struct Property {
  Atom type = None;
  int format = 0;
  std::vector<std::uint32_t> items;
};

// Asks for at most 16 items from the start, without deleting the property; a failed request, an
// absent property or a format other than 32 gives nullopt.
std::optional<Property> getProperty(Display* display, int device, Atom property) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  if (XIGetProperty(display, device, property, 0, 16, False, AnyPropertyType, &type, &format, &count, &after, &data) !=
      Success)
    return std::nullopt;
  std::optional<Property> result;
  if (type != None && format == 32 && data) {
    result = Property{type, format, std::vector<std::uint32_t>(count)};
    std::memcpy(result->items.data(), data, count * sizeof(std::uint32_t));
  }
  // The buffer Xlib allocated is freed on every path that received one.
  if (data) XFree(data);
  return result;
}

std::optional<float> accelSpeed(Display* display, int device, Atom accel, Atom floatType) {
  const auto value = getProperty(display, device, accel);
  // Exactly one item of the server's FLOAT type is required.
  if (!value || value->type != floatType || value->items.size() != 1) return std::nullopt;
  float speed = 0;
  // The bits are copied, not converted, because the server stores an IEEE float in the 32-bit
  // item.
  std::memcpy(&speed, value->items.data(), sizeof speed);
  return speed;
}

// The extension must exist, and XIQueryVersion must announce XI2 support before any XI2 request is
// made.
bool initXInput2(Display* display) {
  int opcode = 0, event = 0, error = 0;
  if (!XQueryExtension(display, "XInputExtension", &opcode, &event, &error)) return false;
  int major = 2, minor = 0;
  return XIQueryVersion(display, &major, &minor) == Success;
}

}  // namespace

// Without a display or XI2, devices_ stays empty and offers() is false.
X11LibinputPointer::X11LibinputPointer(X11Display display) : display_(std::move(display)) {
  if (display_ && initXInput2(display_.get())) findMouseDevices();
}

bool X11LibinputPointer::serverUsesLibinput(Display* display) {
  if (!display || !initXInput2(display)) return false;
  // Only a server where some device has the property knows its name at all.
  const Atom accel = XInternAtom(display, kAccelSpeed, True);
  if (accel == None) return false;
  const IgnoreX11Errors guard(display);
  int count = 0;
  XIDeviceInfo* devices = XIQueryDevice(display, XIAllDevices, &count);
  bool found = false;
  // The outer loop stops at the first device that has the property.
  for (int i = 0; i < count && !found; ++i) {
    int properties = 0;
    Atom* names = XIListProperties(display, devices[i].deviceid, &properties);
    for (int p = 0; p < properties; ++p) found = found || names[p] == accel;
    if (names) XFree(names);
  }
  if (devices) XIFreeDeviceInfo(devices);
  return found;
}

void X11LibinputPointer::findMouseDevices() {
  devices_.clear();
  Display* display = display_.get();
  const Atom accel = XInternAtom(display, kAccelSpeed, True);
  const Atom productId = XInternAtom(display, kProductIdProperty, True);
  if (accel == None || productId == None) return;
  // FLOAT is interned even if no client has used it yet, because it is needed as a type.
  const Atom floatType = XInternAtom(display, "FLOAT", False);
  const IgnoreX11Errors guard(display);
  int count = 0;
  XIDeviceInfo* devices = XIQueryDevice(display, XIAllDevices, &count);
  for (int i = 0; i < count; ++i) {
    const XIDeviceInfo& device = devices[i];
    // Master devices and keyboards are skipped; floating slaves count, so a detached mouse is
    // still found.
    if (device.use != XISlavePointer && device.use != XIFloatingSlave) continue;
    const auto ids = getProperty(display, device.deviceid, productId);
    // The product-id property must hold exactly two items, vendor then product.
    if (!ids || ids->items.size() != 2 || ids->items[0] != kVendorId || ids->items[1] != kProductId) continue;
    if (accelSpeed(display, device.deviceid, accel, floatType)) devices_.push_back(device.deviceid);
  }
  if (devices) XIFreeDeviceInfo(devices);
}

std::optional<double> X11LibinputPointer::read(PointerSetting setting) {
  if (setting != PointerSetting::Speed || !display_) return std::nullopt;
  findMouseDevices();
  if (devices_.empty()) return std::nullopt;
  Display* display = display_.get();
  const IgnoreX11Errors guard(display);
  // If the speed atom no longer exists, the property lookup fails and read returns nullopt.
  const auto speed = accelSpeed(display, devices_.front(), XInternAtom(display, kAccelSpeed, True),
                                XInternAtom(display, "FLOAT", False));
  if (!speed) return std::nullopt;
  return *speed;
}

bool X11LibinputPointer::write(PointerSetting setting, double value) {
  if (setting != PointerSetting::Speed || !display_ || !std::isfinite(value)) return false;
  Display* display = display_.get();
  const Atom accel = XInternAtom(display, kAccelSpeed, True);
  const Atom floatType = XInternAtom(display, "FLOAT", False);
  if (accel == None) return false;
  // Example: 1.7 is clamped to 1.0. Casting to float makes the read-back compare exactly with what
  // the server stores.
  const auto speed = static_cast<float>(std::clamp(value, -1.0, 1.0));
  unsigned char data[sizeof speed];
  std::memcpy(data, &speed, sizeof speed);
  const IgnoreX11Errors guard(display);
  for (const int device : devices_) XIChangeProperty(display, device, accel, floatType, 32, PropModeReplace, data, 1);
  // Flushes the changes and any errors they cause before the read-back.
  XSync(display, False);
  // The server refuses silently (an error the guard swallows): the read-back tells.
  bool taken = false;
  // Putting "taken" last makes every device be read back, and the result is true if any of them
  // holds exactly the speed that was sent.
  for (const int device : devices_) taken = accelSpeed(display, device, accel, floatType) == speed || taken;
  return taken;
}

double X11LibinputPointer::desktopValue(PointerSetting, int toolValue) const { return libinputAccelSpeed(toolValue); }

}  // namespace kov
