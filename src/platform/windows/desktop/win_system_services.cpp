/*
 * Starts calc.exe or cmd.exe by the system folder's full path. It also raises device threads to
 * time-critical priority and holds the system timer at 1 ms from the constructor of
 * WinThreadPriority to its destructor.
 */
#include "platform/windows/desktop/win_system_services.hpp"

#include <windows.h>
// After windows.h:
#include <timeapi.h>

#include <array>

#include "platform/system/display_check.hpp"
#include "platform/system/system_services.hpp"

namespace kov {

namespace {

constexpr UINT kTimerResolutionMs = 1;

std::string lastErrorText() { return "error " + std::to_string(GetLastError()); }

}  // namespace

std::wstring WinProgramLauncher::pathOf(Program program) {
  std::array<wchar_t, MAX_PATH> folder{};
  const UINT length = GetSystemDirectoryW(folder.data(), static_cast<UINT>(folder.size()));
  // GetSystemDirectoryW returns 0 on failure and the size it needs when the buffer is too small,
  // so a length at or past MAX_PATH means the path was cut.
  if (length == 0 || length >= folder.size()) return {};
  return std::wstring(folder.data(), length) + (program == Program::Calculator ? L"\\calc.exe" : L"\\cmd.exe");
}

void WinProgramLauncher::start(Program program) {
  const std::wstring path = pathOf(program);
  if (path.empty()) return;
  // The path is quoted so that a system folder with spaces stays one argument.
  std::wstring commandLine = L"\"" + path + L"\"";  // CreateProcessW may write to it
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION started{};
  const DWORD flags = (program == Program::Terminal ? CREATE_NEW_CONSOLE : 0) | CREATE_UNICODE_ENVIRONMENT;
  // A failure to start is not reported to anyone, as on every platform.
  if (CreateProcessW(path.c_str(), commandLine.data(), nullptr, nullptr, FALSE, flags, nullptr, nullptr, &startup,
                     &started) == FALSE)
    return;
  // The tool never waits on the program, so both handles are closed at once; the program keeps
  // running.
  CloseHandle(started.hThread);
  CloseHandle(started.hProcess);
}

// Only a timeBeginPeriod that succeeded is paired with timeEndPeriod in the destructor.
WinThreadPriority::WinThreadPriority() : timerRaised_(timeBeginPeriod(kTimerResolutionMs) == TIMERR_NOERROR) {}

WinThreadPriority::~WinThreadPriority() {
  if (timerRaised_) (void)timeEndPeriod(kTimerResolutionMs);
}

std::string WinThreadPriority::raiseCurrentThread() {
  const std::string timer = timerRaised_ ? "; timer 1 ms" : "; timer unchanged";
  if (SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_TIME_CRITICAL) == FALSE)
    return "plain thread (SetThreadPriority: " + lastErrorText() + ")" + timer;
  return "time-critical priority" + timer;
}

std::unique_ptr<ProgramLauncher> makeProgramLauncher() { return std::make_unique<WinProgramLauncher>(); }
std::unique_ptr<ThreadPriority> makeDeviceThreadPriority() { return std::make_unique<WinThreadPriority>(); }

// Qt's Windows platform needs no display server to connect to.
std::string windowSystemProblem(const std::string&) { return {}; }

}  // namespace kov
