#pragma once
// One Xlib connection of the desktop-pointer backends, closed with its owner. Xlib's own header
// stays out of here (its macros would leak into every includer): see x11_errors.hpp.

#include <memory>
#include <string>

typedef struct _XDisplay Display;

namespace kov {

struct X11DisplayCloser {
  void operator()(Display* display) const noexcept;
};
using X11Display = std::unique_ptr<Display, X11DisplayCloser>;

// nullptr when name is empty or the server does not answer.
[[nodiscard]] X11Display openX11Display(const std::string& name);

}  // namespace kov
