#pragma once
// The application in front on X11 (and sessions whose windows are all XWayland): the window
// manager's _NET_ACTIVE_WINDOW on the root window, watched through PropertyNotify on a
// connection of its own, read when the connection has something to read (no polling). The
// application id is the window's _GTK_APPLICATION_ID, else both strings of its WM_CLASS.

#include <QObject>
#include <QSocketNotifier>
#include <memory>

#include "core/device/focus_watcher.hpp"
#include "platform/desktop/x11_display.hpp"

namespace kov {

class X11FocusWatcher : public QObject, public FocusWatcher {
  Q_OBJECT
 public:
  // Takes the connection; available() is false when it is null or the window manager does not
  // publish _NET_ACTIVE_WINDOW (no EWMH window manager: nothing says which window is in front).
  explicit X11FocusWatcher(X11Display display, QObject* parent = nullptr);
  ~X11FocusWatcher() override;

  [[nodiscard]] std::string_view name() const override { return "x11"; }
  [[nodiscard]] std::string_view displayName() const override { return "X11"; }
  [[nodiscard]] bool available() const override { return notifier_ != nullptr; }
  void setListener(Listener listener) override;
  [[nodiscard]] std::vector<OpenApplication> openApplications() override;

  // Whether the root window of `display` names an active window in _NET_SUPPORTED.
  [[nodiscard]] static bool managerPublishesFocus(Display* display);

 private:
  void readEvents();
  void report();
  [[nodiscard]] std::vector<std::string> idsOf(unsigned long window);

  X11Display display_;
  std::unique_ptr<QSocketNotifier> notifier_;
  Listener listener_;
  std::vector<std::string> last_;
  bool reported_ = false;
};

}  // namespace kov
