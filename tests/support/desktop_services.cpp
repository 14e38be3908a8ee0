#include "desktop_services.hpp"

#include <QProcessEnvironment>
#include <QStandardPaths>
#include <cstring>

// Xlib last: its macros would break the names above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>

namespace kov::test {

namespace {

constexpr int kStartMs = 10000;

// The first line a child prints on stdout, or empty when it ends or times out first.
QString firstLine(QProcess& process) {
  while (!process.canReadLine()) {
    if (process.state() == QProcess::NotRunning || !process.waitForReadyRead(kStartMs)) return {};
  }
  return QString::fromUtf8(process.readLine()).trimmed();
}

void stop(QProcess& process) {
  if (process.state() == QProcess::NotRunning) return;
  process.terminate();
  if (!process.waitForFinished(3000)) process.kill();
  process.waitForFinished(3000);
}

}  // namespace

PrivateXServer::PrivateXServer() {
  if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty()) return;
  // Xvfb picks a free display number and prints it on the descriptor given: stdout here.
  process_.start(QStringLiteral("Xvfb"),
                 {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"), QStringLiteral("0"),
                  QStringLiteral("640x480x24"), QStringLiteral("-nolisten"), QStringLiteral("tcp")});
  const QString number = firstLine(process_);
  if (!number.isEmpty()) display_ = ":" + number.toStdString();
}

PrivateXServer::~PrivateXServer() { stop(process_); }

XInputDevices::XInputDevices(const std::string& display) : display_(openX11Display(display)) {
  Display* d = display_.get();
  if (!d) return;
  int major = 2, minor = 2;
  if (XIQueryVersion(d, &major, &minor) != Success) return;
  // A second master pointer brings its own XTEST pointer: a second mouse for the server.
  char name[] = "second";
  XIAnyHierarchyChangeInfo change{};
  change.add.type = XIAddMaster;
  change.add.name = name;
  change.add.send_core = True;
  change.add.enable = True;
  XIChangeHierarchy(d, &change, 1);
  XSync(d, False);
  int count = 0;
  XIDeviceInfo* devices = XIQueryDevice(d, XIAllDevices, &count);
  for (int i = 0; i < count; ++i) {
    if (devices[i].use != XISlavePointer) continue;
    if (std::strcmp(devices[i].name, "Virtual core XTEST pointer") == 0) first_ = devices[i].deviceid;
    if (std::strcmp(devices[i].name, "second XTEST pointer") == 0) second_ = devices[i].deviceid;
  }
  XIFreeDeviceInfo(devices);
}

void XInputDevices::makeLibinputMouse(int device, std::uint32_t vendor, std::uint32_t product, float accel) {
  Display* d = display_.get();
  std::uint32_t ids[] = {vendor, product};
  XIChangeProperty(d, device, XInternAtom(d, "Device Product ID", False), XA_INTEGER, 32, PropModeReplace,
                   reinterpret_cast<unsigned char*>(ids), 2);
  XIChangeProperty(d, device, XInternAtom(d, "libinput Accel Speed", False), XInternAtom(d, "FLOAT", False), 32,
                   PropModeReplace, reinterpret_cast<unsigned char*>(&accel), 1);
  XSync(d, False);
}

std::optional<float> XInputDevices::accel(int device) {
  Display* d = display_.get();
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  std::optional<float> value;
  if (XIGetProperty(d, device, XInternAtom(d, "libinput Accel Speed", True), 0, 1, False, AnyPropertyType, &type,
                    &format, &count, &after, &data) == Success &&
      format == 32 && count == 1) {
    float f = 0;
    std::memcpy(&f, data, sizeof f);
    value = f;
  }
  if (data) XFree(data);
  return value;
}

PrivateSessionBus::PrivateSessionBus(const QString& standIn, const QStringList& arguments) {
  if (QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")).isEmpty()) {
    error_ = QStringLiteral("dbus-daemon is not installed");
    return;
  }
  daemon_.start(QStringLiteral("dbus-daemon"),
                {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
  const QString address = firstLine(daemon_);
  if (address.isEmpty()) {
    error_ = QStringLiteral("dbus-daemon did not start: ") + QString::fromUtf8(daemon_.readAllStandardError());
    return;
  }
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), address);
  standIn_.setProcessEnvironment(env);
  standIn_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  standIn_.start(standIn, arguments);
  if (firstLine(standIn_) != QStringLiteral("ready")) {
    error_ = QStringLiteral("the stand-in did not start: ") + standIn;
    return;
  }
  address_ = address;
}

PrivateSessionBus::~PrivateSessionBus() {
  stop(standIn_);
  stop(daemon_);
}

}  // namespace kov::test
