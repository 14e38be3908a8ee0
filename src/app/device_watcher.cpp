/*
 * Turns udev events into Qt signals: the constructor watches the monitor's socket, and each wakeup
 * drains every pending event.
 */
#include "app/device_watcher.hpp"

#include "platform/hidraw/udev_monitor.hpp"

namespace kov {

DeviceWatcher::DeviceWatcher(QObject* parent) : QObject(parent), monitor_(UdevMonitor::create()) {
  // Without a monitor no notifier exists, so drain is never connected.
  if (!monitor_) return;
  notifier_ = std::make_unique<QSocketNotifier>(monitor_->fd(), QSocketNotifier::Read);
  connect(notifier_.get(), &QSocketNotifier::activated, this, &DeviceWatcher::drain);
}

DeviceWatcher::~DeviceWatcher() = default;

void DeviceWatcher::drain() {
  // Reads until receive yields nothing; any action but Remove counts as an arrival.
  while (const auto event = monitor_->receive()) {
    const QString node = QString::fromStdString(event->devnode);
    if (event->action == DeviceEvent::Action::Remove)
      Q_EMIT nodeRemoved(node);
    else
      Q_EMIT nodeAdded(node);
  }
}

}  // namespace kov
