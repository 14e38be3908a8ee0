#pragma once
// The device link's system services on Windows: the two programs a button starts, and the
// priority of the device threads.

#include <functional>
#include <string>

#include "core/device/system_services.hpp"
#include "core/device/thread_priority.hpp"

namespace kov {

// calc.exe and cmd.exe from the system folder, by their full path (never found on the search
// path, where a planted program could stand in), started with CreateProcessW and no shell; the
// terminal in a console of its own. Never through Qt: the call comes on a device thread.
class WinProgramLauncher final : public ProgramLauncher {
 public:
  void start(Program program) override;
  // The full path of a program, empty when the system folder cannot be had.
  [[nodiscard]] static std::wstring pathOf(Program program);
};

// The device threads at THREAD_PRIORITY_TIME_CRITICAL (ahead of every ordinary thread, behind
// none of the tool's), and the system timer at 1 ms for as long as the object lives, so that
// timed waits (a macro's deadlines) end within a millisecond rather than the default 15.6 ms.
class WinThreadPriority final : public ThreadPriority {
 public:
  WinThreadPriority();
  ~WinThreadPriority() override;
  WinThreadPriority(const WinThreadPriority&) = delete;
  WinThreadPriority& operator=(const WinThreadPriority&) = delete;
  std::string raiseCurrentThread() override;

 private:
  bool timerRaised_ = false;
};

}  // namespace kov
