#pragma once
// The two device threads: the listener reads the mouse's input reports and turns button events
// into triggers and stop requests; the executor runs the function of the triggering button
// (a macro, a media key, one of the two programs) and follows DPI changes the mouse reports.
//
// Both sleep until something happens: the listener blocks in its read, the executor on the
// playback signals. An idle tool wakes up zero times per second.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <thread>

#include "common/ini_file.hpp"
#include "common/log_sink.hpp"
#include "device/command_channel.hpp"
#include "device/device_protocol.hpp"
#include "device/hid_backend.hpp"
#include "device/macro_player.hpp"
#include "device/playback_signals.hpp"
#include "device/system_services.hpp"
#include "device/thread_priority.hpp"
#include "macros/macro_record.hpp"
#include "settings/mouse_settings.hpp"
#include "settings/runtime_state.hpp"

namespace kov {

// What the workers read and write besides the device. Everything must outlive the workers.
struct DeviceLinkState {
  DeviceThreadSettings& settings;  // the part of the working copy these threads may touch
  const RuntimeState& runtime;
  MacroStore& macros;
  IniFiles& ini;
  CommandChannel& channel;
  ProgramLauncher& launcher;
};

struct DeviceCallbacks {
  // Executor thread, after a DPI change from the mouse was taken and written to the settings
  // file (saved: whether that write succeeded): ask the window to repaint, and to say a failure.
  std::function<void(bool saved)> dpiChanged;
  // Listener thread, once, when the read collection reports the device gone. Post the exit
  // sequence to the window's thread; do not call stop() from here (it joins this thread).
  std::function<void()> deviceGone;
};

// How the two threads start: each asks `priority` to run it ahead of ordinary threads and writes
// what it was granted to `log`. Both may be null.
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

  // For the exit sequence, before the driver-exit report: cancels the read, ends a running
  // macro at once after sending the reports that release what it holds, and joins both
  // threads. Idempotent; call it from the window's thread.
  void stop();

  // A trigger waits for, or is being handled by, the executor.
  [[nodiscard]] bool busy() const { return signals_.busy(); }

 private:
  void raiseThisThread(const char* name);
  void listen(HidCollection& reader, std::size_t inputReportLength);
  void onInputReport(const std::uint8_t* report);
  void execute();
  void runFunction(Trigger trigger);
  void followDpiChange(std::uint8_t level);
  void playUserMacro(std::int32_t function);

  DeviceLinkState state_;
  DeviceCallbacks callbacks_;
  DeviceThreadSetup setup_;
  PlaybackSignals signals_;
  MacroPlayer player_;
  HidCollection* reader_ = nullptr;
  // Last members: joined before anything they use goes away.
  std::jthread executor_;
  std::jthread listener_;
};

}  // namespace kov
