#pragma once
// Removal of HID interfaces from the system's device notifications: RegisterDeviceNotificationW
// for GUID_DEVINTERFACE_HID on a message-only window, WM_DEVICECHANGE with
// DBT_DEVICEREMOVECOMPLETE. The interface path it names is the one the HID backend opens (the
// device link compares the two without regard to case, as Windows spells them either way).

#include <memory>

#include "platform/system/device_watcher.hpp"
#include "platform/windows/desktop/native_window.hpp"

namespace kov {

class WinDeviceWatcher final : public DeviceWatcher {
  Q_OBJECT
 public:
  explicit WinDeviceWatcher(QObject* parent = nullptr);
  ~WinDeviceWatcher() override;

  // False when the window or the registration could not be had: removal is then noticed only by
  // the failing read of the mouse.
  [[nodiscard]] bool registered() const { return notification_ != nullptr; }
  [[nodiscard]] HWND window() const { return window_ ? window_->handle() : nullptr; }

 private:
  std::optional<LRESULT> onMessage(UINT message, WPARAM wParam, LPARAM lParam);

  std::unique_ptr<NativeWindow> window_;
  HDEVNOTIFY notification_ = nullptr;
};

}  // namespace kov
