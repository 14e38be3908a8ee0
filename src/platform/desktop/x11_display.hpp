#pragma once
// X display connections outside Qt's own. Xlib's header stays out of here: its macros would leak
// into every includer.

#include <memory>
#include <string>

typedef struct _XDisplay Display;

namespace kov {

// Whether an X display can be opened, asked before Qt is started: Qt's xcb platform aborts the
// process when it cannot connect, and a user deserves one plain line and exit status 1 instead.
// Returns an empty string when the display named by $DISPLAY opens, else why it does not.
[[nodiscard]] std::string x11DisplayProblem();

// One Xlib connection (the desktop-pointer backends'), closed with its owner.
struct X11DisplayCloser {
  void operator()(Display* display) const noexcept;
};
using X11Display = std::unique_ptr<Display, X11DisplayCloser>;

// nullptr when name is empty or the server does not answer.
[[nodiscard]] X11Display openX11Display(const std::string& name);

}  // namespace kov
