/*
 * Turns the kernel's add and remove uevents for hidraw nodes into DeviceEvent values through a
 * libudev netlink monitor. create() makes the udev context, then the monitor from it, then sets
 * the hidraw filter and starts receiving; any failure returns null, and the unique_ptr deleters
 * unref whatever was already made. After that the owner watches fd() and calls receive() until it
 * returns nullopt.
 */
#include "platform/hidraw/udev_monitor.hpp"

#include <libudev.h>

#include <cstring>
#include <utility>

namespace kov {

void UdevMonitor::UdevUnref::operator()(udev* u) const { udev_unref(u); }

void UdevMonitor::MonitorUnref::operator()(udev_monitor* m) const { udev_monitor_unref(m); }

UdevMonitor::UdevMonitor(std::unique_ptr<udev, UdevUnref> context, std::unique_ptr<udev_monitor, MonitorUnref> monitor)
    : context_(std::move(context)), monitor_(std::move(monitor)) {}

UdevMonitor::~UdevMonitor() = default;

std::unique_ptr<UdevMonitor> UdevMonitor::create() {
  std::unique_ptr<udev, UdevUnref> context(udev_new());
  if (!context) return nullptr;
  std::unique_ptr<udev_monitor, MonitorUnref> monitor(udev_monitor_new_from_netlink(context.get(), "kernel"));
  if (!monitor) return nullptr;
  // On this early return both handles are dropped through their deleters, the monitor before the
  // context, so nothing is left referenced.
  if (udev_monitor_filter_add_match_subsystem_devtype(monitor.get(), "hidraw", nullptr) < 0 ||
      udev_monitor_enable_receiving(monitor.get()) < 0) {
    return nullptr;
  }
  // Plain new because the constructor is private, which make_unique could not reach.
  return std::unique_ptr<UdevMonitor>(new UdevMonitor(std::move(context), std::move(monitor)));
}

int UdevMonitor::fd() const { return udev_monitor_get_fd(monitor_.get()); }

std::optional<DeviceEvent> UdevMonitor::receive() {
  struct DeviceUnref {
    void operator()(udev_device* d) const { udev_device_unref(d); }
  };
  for (;;) {
    // The monitor's socket is non-blocking: null means nothing waits (or a malformed message,
    // which libudev has already consumed).
    const std::unique_ptr<udev_device, DeviceUnref> device(udev_monitor_receive_device(monitor_.get()));
    if (!device) return std::nullopt;
    const char* action = udev_device_get_action(device.get());
    // An event without an action is dropped and the loop reads on, so it does not end the caller's
    // drain early.
    if (action == nullptr) continue;
    DeviceEvent event;
    if (std::strcmp(action, "add") == 0) {
      event.action = DeviceEvent::Action::Add;
    } else if (std::strcmp(action, "remove") == 0) {
      event.action = DeviceEvent::Action::Remove;
    } else {
      // Change, bind and other actions are skipped inside the loop, so a single call gets past any
      // number of them.
      continue;
    }
    event.devnode = devnodeOf(udev_device_get_devnode(device.get()), udev_device_get_sysname(device.get()));
    return event;
  }
}

std::string devnodeOf(const char* devnode, const char* sysname) {
  // For example, a null devnode with sysname "hidraw3" gives "/dev/hidraw3".
  if (devnode != nullptr && *devnode != '\0') return devnode;
  if (sysname != nullptr && *sysname != '\0') return std::string("/dev/") + sysname;
  return {};
}

}  // namespace kov
