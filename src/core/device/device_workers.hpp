#pragma once
// The device threads: the listener reads the mouse's input reports, follows the DPI changes they
// report and turns button events into triggers and stop requests, each by what the mouse was
// last configured with (AppliedFunctions), never by what the window shows; the executor plays macros;
// the action thread runs the functions that take one report or one program start (media keys,
// the two programs), so that none of their presses is lost while a macro plays; the file thread
// saves a DPI change, so that no trigger ever waits for the disk.
//
// A press while a macro plays: a media key or program runs at once; any other press follows the
// macro rules (PlaybackSignals). Only a macro's button raises a trigger, so a click or a DPI
// switch never keeps the press after it from starting its function. A DPI change is taken at once
// and saved right after, whatever plays.
//
// All sleep until something happens: the listener blocks in its read, the executor on the
// playback signals, the other two on their queues. An idle tool wakes up zero times per second.

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

#include "core/common/ini_file.hpp"
#include "core/common/log_sink.hpp"
#include "core/device/applied_functions.hpp"
#include "core/device/command_channel.hpp"
#include "core/device/device_protocol.hpp"
#include "core/device/hid_backend.hpp"
#include "core/device/macro_player.hpp"
#include "core/device/playback_signals.hpp"
#include "core/device/send_queue.hpp"
#include "core/device/system_services.hpp"
#include "core/device/thread_end.hpp"
#include "core/device/thread_priority.hpp"
#include "core/device/wire_layout.hpp"
#include "core/macros/macro_record.hpp"
#include "core/settings/runtime_state.hpp"

namespace kov {

// What the workers read and write besides the device. Everything must outlive the workers.
struct DeviceLinkState {
  AppliedFunctions& applied;    // what the mouse was last configured with; never the working copy
  const RuntimeState& runtime;  // where the settings file is
  MacroStore& macros;
  IniFiles& ini;
  CommandChannel& channel;
  ProgramLauncher& launcher;
};

struct DeviceCallbacks {
  // File thread, after a DPI change from the mouse was taken (AppliedFunctions::dpiLevel) and
  // written to the settings file, into the section of the profile on the mouse (saved: how that
  // write went): the window takes the level where it shows that profile, repaints, and says a
  // failure and its cause.
  std::function<void(const WriteCheck& saved)> dpiChanged;
  // Listener thread, once, when the read collection reports the device gone. Post the exit
  // sequence to the window's thread; do not call stop() from here (it joins this thread).
  std::function<void()> deviceGone;
  // Listener or executor thread: a mouse button became held or a macro began to play (true),
  // or every button is up again and the pass is over (false). Only the changes are told.
  std::function<void(bool busy)> busyChanged = {};
};

// How the listener, the executor and the action thread start: each asks `priority` to run it
// ahead of ordinary threads and writes what it was granted to `log`. Both may be null.
struct DeviceThreadSetup {
  ThreadPriority* priority = nullptr;
  LogSink* log = nullptr;
};

class DeviceWorkers {
 public:
  DeviceWorkers(DeviceLinkState state, DeviceCallbacks callbacks, DeviceThreadSetup setup = {});
  ~DeviceWorkers();  // stop()
  DeviceWorkers(const DeviceWorkers&) = delete;
  DeviceWorkers& operator=(const DeviceWorkers&) = delete;

  // Starts both threads, once. `reader` is the read collection (nullptr: no trigger ever
  // arises); it must outlive stop(). inputReportLength is capped at kMaxReportBytes.
  void start(HidCollection* reader, std::size_t inputReportLength);

  // For the exit sequence, before the driver-exit report: cancels the read, drops the actions not
  // yet run, ends a running macro at once after sending the reports that release what it holds,
  // saves a DPI change still waiting, and joins the threads. A thread still inside a send to a
  // mouse that does not answer at `deadline` is let go to end by itself: stop() then returns
  // false, and this object, the channel and the collections must outlive it (the destructor
  // waits for it). Idempotent; call it from the window's thread.
  bool stop(SteadyClock::time_point deadline = SteadyClock::time_point::max());

  // A trigger, an action or a DPI save waits or runs.
  [[nodiscard]] bool busy() const { return signals_.busy() || !actions_.idle() || !saves_.idle(); }

 private:
  void raiseThisThread(const char* name);
  void listen(HidCollection& reader, std::size_t inputReportLength);
  void onInputReport(const wire::ButtonEventReport& event);
  void execute();
  void runFunction(Trigger trigger);
  void runAction(std::int32_t function);
  void followDpiChange(std::uint8_t level);
  // A button held or let go, a trigger run or ended: tells busyChanged when busy changes.
  void noteHeld(std::size_t slot, bool held);
  void notePlaying(bool playing);
  void tellBusy();  // with busyMutex_ held
  void saveFollowedDpiLevel();
  void playUserMacro(std::int32_t function);

  DeviceLinkState state_;
  DeviceCallbacks callbacks_;
  DeviceThreadSetup setup_;
  PlaybackSignals signals_;
  std::mutex busyMutex_;
  std::uint32_t heldButtons_ = 0;  // one bit per slot (listener's view)
  bool playing_ = false;           // the executor runs a trigger
  bool busyTold_ = false;
  MacroPlayer player_;
  HidCollection* reader_ = nullptr;
  std::atomic<bool> dpiSavePosted_{false};
  ThreadEnd executorEnded_;
  bool abandoned_ = false;      // stop() gave up on a thread inside a send
  bool executorLetGo_ = false;  //   and that thread was the executor
  // Last members: joined before anything they use goes away.
  SendQueue saves_;
  SendQueue actions_;
  std::jthread executor_;
  std::jthread listener_;
};

}  // namespace kov
