/*
 * Reports each HID device interface that goes away, by its interface path, through nodeRemoved. A
 * message-only window is registered for HID interface notifications, and its handler picks out
 * completed removals. When the window cannot be made, nothing is registered and nothing is ever
 * reported.
 */
#include "platform/windows/desktop/win_device_watcher.hpp"

// After windows.h (native_window.hpp): dbt.h needs its types.
#include <dbt.h>
#include <initguid.h>
#include <hidclass.h>

#include <QString>

namespace kov {

WinDeviceWatcher::WinDeviceWatcher(QObject* parent) : DeviceWatcher(parent) {
  window_ = std::make_unique<NativeWindow>(NativeWindow::Kind::MessageOnly,
                                           [this](UINT m, WPARAM w, LPARAM l) { return onMessage(m, w, l); });
  // No window handle means nothing to register notifications with.
  if (window_->handle() == nullptr) return;
  DEV_BROADCAST_DEVICEINTERFACE_W filter{};
  filter.dbcc_size = sizeof filter;
  filter.dbcc_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
  filter.dbcc_classguid = GUID_DEVINTERFACE_HID;
  notification_ = RegisterDeviceNotificationW(window_->handle(), &filter, DEVICE_NOTIFY_WINDOW_HANDLE);
}

WinDeviceWatcher::~WinDeviceWatcher() {
  if (notification_ != nullptr) UnregisterDeviceNotification(notification_);
}

std::optional<LRESULT> WinDeviceWatcher::onMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != WM_DEVICECHANGE) return std::nullopt;
  // Arrivals need nothing: a new mouse is found by the next discovery, not by its interface.
  if (wParam == DBT_DEVICEREMOVECOMPLETE && lParam != 0) {
    const auto* header = reinterpret_cast<const DEV_BROADCAST_HDR*>(lParam);
    if (header->dbch_devicetype == DBT_DEVTYP_DEVICEINTERFACE) {
      const auto* deviceInterface = reinterpret_cast<const DEV_BROADCAST_DEVICEINTERFACE_W*>(header);
      Q_EMIT nodeRemoved(QString::fromWCharArray(deviceInterface->dbcc_name));
    }
  }
  // Every WM_DEVICECHANGE is answered TRUE, arrivals included, instead of taking the default
  // handling.
  return TRUE;
}

std::unique_ptr<DeviceWatcher> makeDeviceWatcher() { return std::make_unique<WinDeviceWatcher>(); }

}  // namespace kov
