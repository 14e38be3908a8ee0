#include "platform/desktop/udev_device_watcher.hpp"

#include "platform/hidraw/udev_monitor.hpp"

namespace kov {

UdevDeviceWatcher::UdevDeviceWatcher(QObject* parent) : DeviceWatcher(parent), monitor_(UdevMonitor::create()) {
  if (!monitor_) return;
  notifier_ = std::make_unique<QSocketNotifier>(monitor_->fd(), QSocketNotifier::Read);
  connect(notifier_.get(), &QSocketNotifier::activated, this, &UdevDeviceWatcher::drain);
}

UdevDeviceWatcher::~UdevDeviceWatcher() = default;

void UdevDeviceWatcher::drain() {
  // Arrivals are read too, so that they do not pile up in the socket: a new mouse is found by
  // the next discovery, not by its node.
  while (const auto event = monitor_->receive())
    if (event->action == DeviceEvent::Action::Remove) Q_EMIT nodeRemoved(QString::fromStdString(event->devnode));
}

std::unique_ptr<DeviceWatcher> makeDeviceWatcher() { return std::make_unique<UdevDeviceWatcher>(); }

}  // namespace kov
