#pragma once
// Arrival and removal of hidraw nodes on the window's event loop: the udev monitor's socket
// watched by a QSocketNotifier, so an idle tool still wakes for nothing.

#include <QObject>
#include <QSocketNotifier>
#include <memory>

namespace kov {

class UdevMonitor;

class DeviceWatcher : public QObject {
  Q_OBJECT
 public:
  explicit DeviceWatcher(QObject* parent = nullptr);
  ~DeviceWatcher() override;
  // False when the kernel's device events cannot be had: removal is then noticed only by the
  // failing read of the mouse.
  [[nodiscard]] bool active() const { return notifier_ != nullptr; }

 Q_SIGNALS:
  void nodeAdded(const QString& devnode);
  void nodeRemoved(const QString& devnode);

 private:
  void drain();

  std::unique_ptr<UdevMonitor> monitor_;
  std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace kov
