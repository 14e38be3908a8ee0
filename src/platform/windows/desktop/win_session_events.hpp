#pragma once
// What the system tells a Windows program about its session, on a hidden top-level window of the
// tool's own (a message-only window gets no broadcasts):
//  - the end of the session (log-off, shutdown, restart): WM_QUERYENDSESSION is allowed, and
//    WM_ENDSESSION runs the exit sequence before it returns, since the process may be ended as
//    soon as it does; a query that another program refuses ends nothing;
//  - a request to close (WM_CLOSE, what `taskkill` without /F sends) and Ctrl+C / Ctrl+Break or
//    a closed console for a tool started from one: the same exit, as SIGTERM and SIGINT are on
//    Linux;
//  - resume from sleep: WM_POWERBROADCAST with PBT_APMRESUMEAUTOMATIC, sent on every resume
//    (PBT_APMRESUMESUSPEND follows only when a user is there to see it).

#include <memory>

#include "platform/system/exit_requests.hpp"
#include "platform/system/power_events.hpp"
#include "platform/windows/desktop/native_window.hpp"

namespace kov {

class WinExitRequests final : public ExitRequests {
  Q_OBJECT
 public:
  // Only one may exist at a time: the console's handler is the process's.
  explicit WinExitRequests(QObject* parent = nullptr);
  ~WinExitRequests() override;
  [[nodiscard]] HWND window() const { return window_->handle(); }

 private:
  std::optional<LRESULT> onMessage(UINT message, WPARAM wParam, LPARAM lParam);

  std::unique_ptr<NativeWindow> window_;
  bool consoleHandler_ = false;
};

class WinPowerEvents final : public PowerEvents {
  Q_OBJECT
 public:
  explicit WinPowerEvents(QObject* parent = nullptr);
  [[nodiscard]] HWND window() const { return window_->handle(); }

 private:
  std::unique_ptr<NativeWindow> window_;
};

}  // namespace kov
