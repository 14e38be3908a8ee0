#pragma once
// Short notes on the desktop for changes the user made away from the window: a DPI level chosen
// with the mouse's own button, a profile taken because another application came to the front.
// Each note replaces the one before (never a stack of them), makes no sound, and goes away by
// itself. Where the desktop shows none, nothing happens and nothing is said.

#include <string_view>

namespace kov {

class DesktopNotifier {
 public:
  virtual ~DesktopNotifier() = default;
  // Never waits for the desktop: the note goes out and the caller carries on.
  virtual void notify(std::string_view summary, std::string_view body) = 0;
};

class NoDesktopNotifier : public DesktopNotifier {
 public:
  void notify(std::string_view, std::string_view) override {}
};

}  // namespace kov
