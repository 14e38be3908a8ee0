#pragma once
// A window of the tool's own that only receives messages, made on the window's thread so that
// Qt's event loop (which dispatches every message of the thread) delivers them.
//
// Two kinds: a message-only window (HWND_MESSAGE), for messages sent to it alone (device
// notifications registered for it); and a hidden top-level window, for the broadcasts a
// message-only window never gets (the end of the session, power events). Neither is ever shown.

#include <windows.h>

#include <functional>
#include <optional>

namespace kov {

class NativeWindow {
 public:
  enum class Kind { MessageOnly, HiddenTopLevel };
  // Returns the message's result when it handled the message, nullopt for the default handling.
  using Handler = std::function<std::optional<LRESULT>(UINT message, WPARAM wParam, LPARAM lParam)>;

  NativeWindow(Kind kind, Handler handler);
  ~NativeWindow();
  NativeWindow(const NativeWindow&) = delete;
  NativeWindow& operator=(const NativeWindow&) = delete;

  // Null when the window could not be made (then nothing is ever received).
  [[nodiscard]] HWND handle() const { return handle_; }

 private:
  static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

  Handler handler_;
  HWND handle_ = nullptr;
};

}  // namespace kov
