#pragma once
// Removal of hidraw nodes from the kernel's uevents: the udev monitor's socket watched by a
// QSocketNotifier on the window's event loop, so an idle tool still wakes for nothing.

#include <QSocketNotifier>
#include <memory>

#include "platform/system/device_watcher.hpp"

namespace kov {

class UdevMonitor;

class UdevDeviceWatcher final : public DeviceWatcher {
  Q_OBJECT
 public:
  explicit UdevDeviceWatcher(QObject* parent = nullptr);
  ~UdevDeviceWatcher() override;

 private:
  void drain();

  std::unique_ptr<UdevMonitor> monitor_;
  std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace kov
