#pragma once
// Arrival and removal of hidraw nodes, from the kernel's own uevents. The "kernel" source needs
// no udevd (containers, minimal systems, the test VM); the price is that events may come before
// udev has applied its rules, so an open right after "add" can still meet a root-only node.
//
// Not tied to an event loop: the owner watches fd() (a QSocketNotifier in the app) and calls
// receive() until it returns nullopt.

#include <memory>
#include <optional>
#include <string>

struct udev;
struct udev_monitor;

namespace kov {

struct DeviceEvent {
  enum class Action { Add, Remove };
  Action action = Action::Add;
  std::string devnode;  // /dev/hidrawN
};

class UdevMonitor {
 public:
  // Null when libudev or the netlink socket cannot be had.
  [[nodiscard]] static std::unique_ptr<UdevMonitor> create();

  ~UdevMonitor();
  UdevMonitor(const UdevMonitor&) = delete;
  UdevMonitor& operator=(const UdevMonitor&) = delete;

  // Non-blocking; readable when an event waits.
  [[nodiscard]] int fd() const;

  // The next add or remove of a hidraw node; other actions (change, bind) are skipped. nullopt
  // when nothing more waits. Never blocks.
  [[nodiscard]] std::optional<DeviceEvent> receive();

 private:
  struct UdevUnref {
    void operator()(udev* u) const;
  };
  struct MonitorUnref {
    void operator()(udev_monitor* m) const;
  };

  UdevMonitor(std::unique_ptr<udev, UdevUnref> context, std::unique_ptr<udev_monitor, MonitorUnref> monitor);

  // Declared in this order so the monitor goes before the context it came from.
  std::unique_ptr<udev, UdevUnref> context_;
  std::unique_ptr<udev_monitor, MonitorUnref> monitor_;
};

// The node of an event: libudev's devnode, or for an event without one /dev/ + the sysname
// (hidrawN); empty when neither is known.
[[nodiscard]] std::string devnodeOf(const char* devnode, const char* sysname);

}  // namespace kov
