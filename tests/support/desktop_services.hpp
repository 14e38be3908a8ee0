#pragma once
// The desktop services a backend test runs against, private to the test: an X server (Xvfb)
// whose XTEST pointer devices get the XInput properties libinput's X driver gives a mouse, and a
// session bus (dbus-daemon) with the KWin stand-in on it. Each stops with its owner.

#include <QProcess>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/desktop/x11_display.hpp"

namespace kov::test {

// started() is false when Xvfb is not installed or did not come up.
class PrivateXServer {
 public:
  PrivateXServer();
  ~PrivateXServer();
  PrivateXServer(const PrivateXServer&) = delete;
  PrivateXServer& operator=(const PrivateXServer&) = delete;

  [[nodiscard]] bool started() const { return !display_.empty(); }
  [[nodiscard]] const std::string& display() const { return display_; }

 private:
  QProcess process_;
  std::string display_;
};

inline constexpr std::uint32_t kOtherVendor = 0x046D;
inline constexpr std::uint32_t kOtherProduct = 0xC077;

// Two slave pointers of the server: the core XTEST pointer and the XTEST pointer of a second
// master added for the purpose. A client may create device properties as the X driver does.
class XInputDevices {
 public:
  explicit XInputDevices(const std::string& display);

  [[nodiscard]] bool ready() const { return first_ > 0 && second_ > 0; }
  [[nodiscard]] int first() const { return first_; }
  [[nodiscard]] int second() const { return second_; }
  // "Device Product ID" (vendor, product) and "libinput Accel Speed", as the driver sets them.
  void makeLibinputMouse(int device, std::uint32_t vendor, std::uint32_t product, float accel);
  [[nodiscard]] std::optional<float> accel(int device);

 private:
  X11Display display_;
  int first_ = 0;
  int second_ = 0;
};

// A session bus of its own with a stand-in (KWin's, GNOME Shell's) serving on it; the stand-in
// prints "ready" once it serves.
class PrivateSessionBus {
 public:
  explicit PrivateSessionBus(const QString& standIn, const QStringList& arguments = {});
  ~PrivateSessionBus();
  PrivateSessionBus(const PrivateSessionBus&) = delete;
  PrivateSessionBus& operator=(const PrivateSessionBus&) = delete;

  [[nodiscard]] bool started() const { return !address_.isEmpty(); }
  [[nodiscard]] const QString& address() const { return address_; }
  [[nodiscard]] const QString& error() const { return error_; }

 private:
  QProcess daemon_;
  QProcess standIn_;
  QString address_;
  QString error_;
};

}  // namespace kov::test
