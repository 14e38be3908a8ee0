#pragma once
// Pointer speed and wheel lines on KDE Plasma (Wayland): KWin's input devices over D-Bus
// (service org.kde.KWin, the manager at /org/kde/KWin/InputDevice lists the devices' sysNames,
// each device at /org/kde/KWin/InputDevice/<sysName>, interface org.kde.KWin.InputDevice). The
// mouse's devices are those whose vendor and product match and that are pointers; their
// "pointerAcceleration" (-1..1) and "scrollFactor" (1 = Plasma's default step) are set at run
// time, and the same values go into kcminputrc under
// [Libinput][<vendor>][<product>][<device name>] (PointerAcceleration, ScrollFactor), where
// Plasma's own mouse settings keep them, so that a later login keeps them too.

#include <QDBusConnection>
#include <QString>
#include <vector>

#include "core/device/system_services.hpp"

namespace kov {

class PlasmaPointer : public DesktopPointer {
 public:
  PlasmaPointer(QDBusConnection bus, QString kcminputrcPath);

  // Whether KWin answers on this bus with its list of input devices.
  [[nodiscard]] static bool kwinAnswers(const QDBusConnection& bus);

  [[nodiscard]] std::string_view name() const override { return "plasma"; }
  [[nodiscard]] bool offers(PointerSetting) const override { return !devices_.empty(); }
  // The first of the mouse's devices; they normally agree.
  [[nodiscard]] std::optional<double> read(PointerSetting setting) override;
  // Every device of the mouse, then kcminputrc; true when at least one device took the value.
  bool write(PointerSetting setting, double value) override;
  [[nodiscard]] double desktopValue(PointerSetting setting, int toolValue) const override;

 private:
  struct Device {
    QString path;
    QString name;
  };
  void findMouseDevices();
  void writeConfigFile(const Device& device, PointerSetting setting, double value) const;

  QDBusConnection bus_;
  QString kcminputrc_;
  std::vector<Device> devices_;
};

}  // namespace kov
