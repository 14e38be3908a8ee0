#pragma once
// For the X11 backends' sources only (it brings in Xlib): a guard that turns X errors into failed
// calls. Xlib's default handler ends the process on the first error, which a device that just
// went away (the mouse unplugged) can cause at any moment.

#include <X11/Xlib.h>

namespace kov {

// While it lives, X errors are ignored; callers see them as failed replies (Status other than
// Success) or as a read-back that does not match. Pending errors are flushed on entry and exit,
// so none reaches the handler of whoever comes next. The handler is process-wide: use it on the
// window's thread only, the one thread that talks Xlib.
class IgnoreX11Errors {
 public:
  explicit IgnoreX11Errors(Display* display) : display_(display) {
    XSync(display_, False);
    previous_ = XSetErrorHandler(ignore);
  }
  ~IgnoreX11Errors() {
    XSync(display_, False);
    XSetErrorHandler(previous_);
  }
  IgnoreX11Errors(const IgnoreX11Errors&) = delete;
  IgnoreX11Errors& operator=(const IgnoreX11Errors&) = delete;

 private:
  static int ignore(Display*, XErrorEvent*) { return 0; }

  Display* display_;
  XErrorHandler previous_;
};

}  // namespace kov
