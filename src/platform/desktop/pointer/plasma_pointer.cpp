/*
 * Sets and reads the mouse's pointer speed and wheel scroll factor through KWin's input devices
 * over D-Bus, and copies each value it sets into kcminputrc. The constructor and every read
 * rebuild the list of matching devices. Read reports the first device's value. Write uses the list
 * from the last lookup: it sets the property on each device and, for each one KWin accepts,
 * rewrites that device's group in the file. Every D-Bus call blocks for at most kTimeoutMs.
 */
#include "platform/desktop/pointer/plasma_pointer.hpp"

#include <QDBusMessage>
#include <QDBusVariant>
#include <QFile>
#include <QSaveFile>
#include <QVariant>
#include <cmath>

#include "core/device/hid_backend.hpp"
#include "core/device/pointer_scales.hpp"
#include "platform/desktop/pointer/kconfig_entry.hpp"

namespace kov {

namespace {

const QString kService = QStringLiteral("org.kde.KWin");
const QString kManagerPath = QStringLiteral("/org/kde/KWin/InputDevice");
const QString kManagerInterface = QStringLiteral("org.kde.KWin.InputDeviceManager");
const QString kDeviceInterface = QStringLiteral("org.kde.KWin.InputDevice");
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");
constexpr int kTimeoutMs = 2000;  // KWin answers at once; a hung one must not hang the window

// Speed maps to the acceleration property; any other setting maps to the scroll factor.
const char* propertyName(PointerSetting setting) {
  return setting == PointerSetting::Speed ? "pointerAcceleration" : "scrollFactor";
}
const char* configKey(PointerSetting setting) {
  return setting == PointerSetting::Speed ? "PointerAcceleration" : "ScrollFactor";
}

// A property through org.freedesktop.DBus.Properties, without the cost of introspection.
QVariant property(const QDBusConnection& bus, const QString& path, const QString& interface, const QString& name) {
  QDBusMessage call = QDBusMessage::createMethodCall(kService, path, kProperties, QStringLiteral("Get"));
  call << interface << name;
  const QDBusMessage reply = bus.call(call, QDBus::Block, kTimeoutMs);
  // An error reply, a timeout or an empty reply gives an invalid QVariant, which callers then
  // convert to an empty list, 0, false or a failed conversion.
  if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return {};
  // Properties.Get wraps the value in a D-Bus variant, which is unwrapped here.
  return reply.arguments().first().value<QDBusVariant>().variant();
}

// Always targets the device interface, with the value wrapped as a variant as Properties.Set takes
// it; only a normal reply counts as success.
bool setProperty(const QDBusConnection& bus, const QString& path, const QString& name, const QVariant& value) {
  QDBusMessage call = QDBusMessage::createMethodCall(kService, path, kProperties, QStringLiteral("Set"));
  call << kDeviceInterface << name << QVariant::fromValue(QDBusVariant(value));
  return bus.call(call, QDBus::Block, kTimeoutMs).type() == QDBusMessage::ReplyMessage;
}

}  // namespace

PlasmaPointer::PlasmaPointer(QDBusConnection bus, QString kcminputrcPath)
    : bus_(std::move(bus)), kcminputrc_(std::move(kcminputrcPath)) {
  findMouseDevices();
}

// canConvert, not a non-empty list, so a KWin with no input devices still counts as answering.
bool PlasmaPointer::kwinAnswers(const QDBusConnection& bus) {
  return bus.isConnected() &&
         property(bus, kManagerPath, kManagerInterface, QStringLiteral("devicesSysNames")).canConvert<QStringList>();
}

// Clearing first means a failed lookup leaves no stale paths. Example: sysName "event5" gives the
// path /org/kde/KWin/InputDevice/event5.
void PlasmaPointer::findMouseDevices() {
  devices_.clear();
  if (!bus_.isConnected()) return;
  const QStringList sysNames =
      property(bus_, kManagerPath, kManagerInterface, QStringLiteral("devicesSysNames")).toStringList();
  for (const QString& sysName : sysNames) {
    const QString path = kManagerPath + QLatin1Char('/') + sysName;
    const auto get = [&](const char* name) {
      return property(bus_, path, kDeviceInterface, QString::fromLatin1(name));
    };
    // A property that fails to read converts to 0 or false, so the device is skipped unless
    // vendor, product and the pointer flag all read and match.
    if (get("vendor").toUInt() != kVendorId || get("product").toUInt() != kProductId || !get("pointer").toBool())
      continue;
    devices_.push_back({path, get("name").toString()});
  }
}

std::optional<double> PlasmaPointer::read(PointerSetting setting) {
  findMouseDevices();
  if (devices_.empty()) return std::nullopt;
  bool ok = false;
  const double value =
      property(bus_, devices_.front().path, kDeviceInterface, QString::fromLatin1(propertyName(setting))).toDouble(&ok);
  if (!ok) return std::nullopt;
  return value;
}

bool PlasmaPointer::write(PointerSetting setting, double value) {
  // NaN and infinities are refused before any D-Bus call.
  if (!std::isfinite(value)) return false;
  bool taken = false;
  for (const Device& device : devices_) {
    // A device that refuses is skipped; only devices KWin accepted get their kcminputrc entry
    // written.
    if (!setProperty(bus_, device.path, QString::fromLatin1(propertyName(setting)), value)) continue;
    taken = true;
    writeConfigFile(device, setting, value);
  }
  return taken;
}

void PlasmaPointer::writeConfigFile(const Device& device, PointerSetting setting, double value) const {
  // An empty path turns off writing to the file.
  if (kcminputrc_.isEmpty()) return;
  const auto header = kconfigGroupHeader(
      {"Libinput", std::to_string(kVendorId), std::to_string(kProductId), device.name.toStdString()});
  if (!header) return;  // a name that needs escapes: KWin keeps its own entry for it
  // Plasma writes the speed with three decimals.
  const QString text = setting == PointerSetting::Speed ? QString::number(value, 'f', 3) : QString::number(value);
  QFile current(kcminputrc_);
  // A missing or unreadable file counts as empty, so the group and key are created from nothing.
  const QByteArray before = current.open(QIODevice::ReadOnly) ? current.readAll() : QByteArray();
  const std::string after = withKConfigEntry(before.toStdString(), *header, configKey(setting), text.toStdString());
  // QSaveFile writes to a temporary file and only replaces kcminputrc on commit, so a failed write
  // leaves the old file whole.
  QSaveFile file(kcminputrc_);
  if (!file.open(QIODevice::WriteOnly)) return;
  file.write(after.data(), static_cast<qint64>(after.size()));
  (void)file.commit();  // not written: the run-time change stands, the next login forgets it
}

double PlasmaPointer::desktopValue(PointerSetting setting, int toolValue) const {
  return setting == PointerSetting::Speed ? libinputAccelSpeed(toolValue) : plasmaScrollFactor(toolValue);
}

}  // namespace kov
