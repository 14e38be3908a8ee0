// A stand-in for KWin's input-device objects on a private session bus, served the way KWin
// serves them: service org.kde.KWin; /org/kde/KWin/InputDevice with
// org.kde.KWin.InputDeviceManager's devicesSysNames (as); one object per device at
// /org/kde/KWin/InputDevice/<sysName> with org.kde.KWin.InputDevice's properties exported from
// Q_PROPERTYs (name s, sysName s, vendor u, product u, pointer b, pointerAcceleration d,
// scrollFactor d, writable like KWin's). Devices: event3 the mouse's pointer, event4 the mouse's
// keyboard part, event7 another mouse. Prints "ready" once the service name is taken.
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusError>
#include <QObject>
#include <QStringList>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

class InputDevice : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.kde.KWin.InputDevice")
  Q_PROPERTY(QString name READ name CONSTANT)
  Q_PROPERTY(QString sysName READ sysName CONSTANT)
  Q_PROPERTY(quint32 vendor READ vendor CONSTANT)
  Q_PROPERTY(quint32 product READ product CONSTANT)
  Q_PROPERTY(bool pointer READ isPointer CONSTANT)
  Q_PROPERTY(bool keyboard READ isKeyboard CONSTANT)
  Q_PROPERTY(bool supportsPointerAcceleration READ isPointer CONSTANT)
  Q_PROPERTY(qreal pointerAcceleration READ pointerAcceleration WRITE setPointerAcceleration)
  Q_PROPERTY(qreal scrollFactor READ scrollFactor WRITE setScrollFactor)

 public:
  InputDevice(QString name, QString sysName, quint32 vendor, quint32 product, bool pointer)
      : name_(std::move(name)), sysName_(std::move(sysName)), vendor_(vendor), product_(product), pointer_(pointer) {}
  QString name() const { return name_; }
  QString sysName() const { return sysName_; }
  quint32 vendor() const { return vendor_; }
  quint32 product() const { return product_; }
  bool isPointer() const { return pointer_; }
  bool isKeyboard() const { return !pointer_; }
  qreal pointerAcceleration() const { return acceleration_; }
  // KWin bounds the speed as libinput does.
  void setPointerAcceleration(qreal value) {
    if (pointer_) acceleration_ = qBound(-1.0, value, 1.0);
  }
  qreal scrollFactor() const { return scrollFactor_; }
  void setScrollFactor(qreal value) { scrollFactor_ = value; }

 private:
  QString name_;
  QString sysName_;
  quint32 vendor_;
  quint32 product_;
  bool pointer_;
  qreal acceleration_ = 0.3;
  qreal scrollFactor_ = 1.0;
};

class DeviceManager : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.kde.KWin.InputDeviceManager")
  Q_PROPERTY(QStringList devicesSysNames READ devicesSysNames CONSTANT)

 public:
  explicit DeviceManager(QStringList names) : names_(std::move(names)) {}
  QStringList devicesSysNames() const { return names_; }

 private:
  QStringList names_;
};

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QDBusConnection bus = QDBusConnection::sessionBus();
  std::vector<std::unique_ptr<InputDevice>> devices;
  devices.push_back(std::make_unique<InputDevice>("Orvel Q512R Gaming Mouse", "event3", 0x18F8, 0x1286, true));
  devices.push_back(
      std::make_unique<InputDevice>("Orvel Q512R Gaming Mouse Keyboard", "event4", 0x18F8, 0x1286, false));
  devices.push_back(std::make_unique<InputDevice>("Logitech USB Optical Mouse", "event7", 0x046D, 0xC077, true));
  QStringList names;
  for (const auto& device : devices) {
    names << device->sysName();
    bus.registerObject(QStringLiteral("/org/kde/KWin/InputDevice/") + device->sysName(),
                       QStringLiteral("org.kde.KWin.InputDevice"), device.get(), QDBusConnection::ExportAllProperties);
  }
  DeviceManager manager(names);
  bus.registerObject(QStringLiteral("/org/kde/KWin/InputDevice"), QStringLiteral("org.kde.KWin.InputDeviceManager"),
                     &manager, QDBusConnection::ExportAllProperties | QDBusConnection::ExportAllSignals);
  if (!bus.registerService(QStringLiteral("org.kde.KWin"))) {
    std::fprintf(stderr, "kwin stand-in: %s\n", bus.lastError().message().toUtf8().constData());
    return 1;
  }
  std::printf("ready\n");
  std::fflush(stdout);
  return app.exec();
}

#include "kwin_stand_in.moc"
