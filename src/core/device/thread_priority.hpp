#pragma once
// The seam through which the device threads ask the system to run them ahead of ordinary
// threads: a button press should reach the macro it triggers, and a macro's steps their
// deadlines, however busy the machine is. How (the scheduler itself, the desktop's realtime
// service, or nothing) is the platform's business.

#include <string>

namespace kov {

class ThreadPriority {
 public:
  virtual ~ThreadPriority() = default;
  // Called first thing on the thread to be raised. Never fails: without a grant the thread
  // stays a plain one. Returns what was granted, in a few words, for the log.
  virtual std::string raiseCurrentThread() = 0;
};

}  // namespace kov
