#pragma once
// Removal of HID devices, on the window's event loop: the device link ends its session when the
// interface it holds goes, even before a read of the mouse fails. The backend is the platform's
// (the kernel's uevents on Linux, device-interface notifications on Windows); it wakes only when
// the system has something to say.

#include <QObject>
#include <QString>
#include <memory>

namespace kov {

class DeviceWatcher : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;

 Q_SIGNALS:
  // A HID interface went away; path is in the form the HID backend gives device paths (compared
  // without regard to case).
  void nodeRemoved(const QString& path);
};

// The platform's watcher; never null. Where device events cannot be had it never signals, and
// removal is noticed only by the failing read of the mouse.
[[nodiscard]] std::unique_ptr<DeviceWatcher> makeDeviceWatcher();

}  // namespace kov
