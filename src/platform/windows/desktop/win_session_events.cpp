#include "platform/windows/desktop/win_session_events.hpp"

#include <atomic>

namespace kov {

namespace {

// The one piece of process-wide state the console's handler (called on a thread of the system's)
// cannot do without: where to post the request. Set while a WinExitRequests exists. The event is
// set when it goes, that is once the exit sequence is over: a closed console ends the process as
// soon as its handler returns.
std::atomic<HWND> consoleRequestWindow{nullptr};
std::atomic<HANDLE> exitFinished{nullptr};

// Windows gives a console's handler 5 s for CTRL_CLOSE_EVENT before it ends the process.
constexpr DWORD kConsoleCloseWaitMs = 4500;

BOOL WINAPI onConsoleControl(DWORD event) {
  const HWND window = consoleRequestWindow.load();
  if (window == nullptr) return FALSE;
  // Posted, never sent: the handler runs on a thread of its own, and the exit belongs to the
  // window's thread.
  (void)PostMessageW(window, WM_CLOSE, 0, 0);
  if (event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT)
    if (const HANDLE finished = exitFinished.load()) (void)WaitForSingleObject(finished, kConsoleCloseWaitMs);
  return TRUE;
}

}  // namespace

WinExitRequests::WinExitRequests(QObject* parent) : ExitRequests(parent) {
  window_ = std::make_unique<NativeWindow>(NativeWindow::Kind::HiddenTopLevel,
                                           [this](UINT m, WPARAM w, LPARAM l) { return onMessage(m, w, l); });
  if (window_->handle() == nullptr) return;
  exitFinished.store(CreateEventW(nullptr, TRUE, FALSE, nullptr));
  consoleRequestWindow.store(window_->handle());
  consoleHandler_ = SetConsoleCtrlHandler(onConsoleControl, TRUE) != 0;
}

WinExitRequests::~WinExitRequests() {
  if (consoleHandler_) (void)SetConsoleCtrlHandler(onConsoleControl, FALSE);
  consoleRequestWindow.store(nullptr);
  if (const HANDLE finished = exitFinished.exchange(nullptr)) {
    (void)SetEvent(finished);
    // A handler still waiting holds no reference: it returns at once on a set event, and one that
    // has not yet loaded the handle finds none.
    (void)CloseHandle(finished);
  }
}

std::optional<LRESULT> WinExitRequests::onMessage(UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_QUERYENDSESSION:
      return TRUE;  // the tool never holds up the end of a session
    case WM_ENDSESSION:
      // Synchronous: the slot runs the whole exit sequence (keys released, the driver-exit
      // report sent) before this returns and Windows may end the process.
      if (wParam != FALSE) Q_EMIT received();
      return 0;
    case WM_CLOSE:
      Q_EMIT received();
      return 0;  // never DefWindowProc: it would destroy the window
    default:
      return std::nullopt;
  }
}

WinPowerEvents::WinPowerEvents(QObject* parent) : PowerEvents(parent) {
  window_ = std::make_unique<NativeWindow>(NativeWindow::Kind::HiddenTopLevel,
                                           [this](UINT message, WPARAM wParam, LPARAM) -> std::optional<LRESULT> {
                                             if (message != WM_POWERBROADCAST) return std::nullopt;
                                             if (wParam == PBT_APMRESUMEAUTOMATIC) Q_EMIT resumed();
                                             return TRUE;
                                           });
}

std::unique_ptr<ExitRequests> makeExitRequests() { return std::make_unique<WinExitRequests>(); }
std::unique_ptr<PowerEvents> makePowerEvents() { return std::make_unique<WinPowerEvents>(); }

}  // namespace kov
