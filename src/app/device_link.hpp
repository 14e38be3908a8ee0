#pragma once
// The window's side of the device link: discovery, the apply step, playback threads and the
// exit, over whichever HidBackend the tool runs on (the mouse through hidraw, or the virtual
// mouse). Events from the device threads arrive as queued signals on the window's thread.
//
// The window's thread never waits on the mouse: the reports of an apply and the start-up
// release go out in order on a send thread, and the outcome comes back as applyFinished. Only
// the exit sequence waits, and only briefly, for the mouse.

#include <QObject>
#include <QString>
#include <cstdint>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "app/app_model.hpp"
#include "core/device/applied_functions.hpp"
#include "core/device/apply_settings.hpp"

namespace kov {

class HidBackend;
class DesktopPointer;
class DesktopPointerSession;
class ProgramLauncher;
enum class PointerSetting : std::uint8_t;
class LogSink;
class ThreadPriority;
struct DeviceLinkParts;

class DeviceLink : public QObject {
  Q_OBJECT
 public:
  DeviceLink(AppModel& model, HidBackend& backend, DesktopPointer& pointer, ProgramLauncher& launcher,
             std::string udevRulePath, QObject* parent = nullptr);
  ~DeviceLink() override;

  // Before scan(): where every report to and from the mouse is written (as hex, at debug
  // level), and what raises the device threads. Both may stay null; both must outlive the link.
  void setLog(LogSink* log) { log_ = log; }
  void setThreadPriority(ThreadPriority* priority) { priority_ = priority; }

  enum class ScanResult { Found, NotFound, NoPermission, Unusable };
  // Finds and opens the mouse and starts listening to it. A mouse found is first sent the
  // release of every key and button: a run that was killed in the middle of a macro may have
  // left them held, and nothing else would ever let them go.
  ScanResult scan();
  // The apply step: the files and the desktop at once, the reports queued. The outcome says
  // whether it first had to give the left click back to a slot and whether the files took the
  // writes so far; what the mouse made of the reports comes with applyFinished. `announce` is
  // handed back there (a start-up apply has nothing to confirm).
  ApplyOutcome apply(bool announce = true);
  // The working copy to the mouse and the desktop as an apply sends it, but nothing is written:
  // a profile taken because an application came to the front, which must not become the user's
  // own (Config1..5, CurConfig and Config6 stay as they are). Values the window could not set
  // are sent as the nearest ones it could, as an apply does.
  void sendWithoutSaving();
  // A resume: the mouse lost while it slept what it was given. It gets the reports of the last
  // apply or switch again, at the DPI level it was at; nothing the window holds unapplied goes
  // out and no file is written. Before the first apply: nothing.
  void resendApplied();
  // The user macro list changed under the buttons: the buttons on the mouse follow their macros
  // as the working copy and the file do. One that lost its macro (or got it back with an undo)
  // runs otherwise on the mouse, which is then sent the six button functions. Returns the
  // buttons on the mouse that lost their macro (kOnMouseProfile), for the undo to give back.
  std::vector<LostMacro> followMacroSlots(const MacroSlotChange& change, const std::vector<LostMacro>& givenBack);
  // What the mouse was last configured with: what its presses run (and its DPI level, and the
  // profile that level belongs to). Set by apply() and sendWithoutSaving() only.
  [[nodiscard]] const AppliedFunctions& applied() const;
  // Stops playback (a running macro releases what it holds), lets queued sends lapse (their
  // file work is still done), then tells the mouse the driver ends. Quick whatever the mouse
  // does: the release and the driver-exit report are each waited for only a short time, and a
  // thread still inside a send then is left to end with the process. Safe to call more than once.
  void shutdown();
  // Puts back the desktop's pointer speed as the user had it before the first apply of this run
  // (or of a run that ended without its exit).
  void restoreDesktopPointer();
  // Whether the desktop lets the tool set this; the advanced page says so where it does not.
  [[nodiscard]] bool desktopOffers(PointerSetting setting) const;
  // Blocks until every queued report has been sent (tests, benchmarks).
  void waitUntilSent();
  // The reports queued after this wait `pause` first (a mouse whose collections were just opened
  // needs a moment); the caller goes on at once.
  void pauseSends(std::chrono::milliseconds pause);

  [[nodiscard]] bool present() const;
  // A button's function (a macro) is running on the executor (tests wait for it to end).
  [[nodiscard]] bool busy() const;
  [[nodiscard]] std::string devicePath() const;
  [[nodiscard]] const std::string& udevRulePath() const { return udevRulePath_; }

 public Q_SLOTS:
  // A device node went away (from the udev monitor): ends the session if it is the mouse's.
  void onDeviceNodeRemoved(const QString& path);

 Q_SIGNALS:
  void removed();
  // The mouse changed its DPI level; saved says whether the settings file took it, and if not why.
  void dpiChanged(const kov::WriteCheck& saved);
  // A mouse button became held or a macro began to play (true), or all ended (false).
  void busyChanged(bool busy);
  // An apply's reports are out (not emitted once the tool is ending): failedSends and
  // failedGroups (ApplyGroups bits) say which settings did not reach the mouse, filesSaved whether
  // every settings-file write of the apply succeeded.
  void applyFinished(const kov::ApplyOutcome& outcome, bool announce);

 private:
  // The mouse, the desktop and the send thread of this session, as an apply reaches them.
  ApplyTargets applyTargets();
  // Whether the backend still lists the mouse of this session.
  [[nodiscard]] bool mouseStillListed();

  AppModel& model_;
  HidBackend& backend_;
  std::unique_ptr<DesktopPointerSession> pointer_;
  ProgramLauncher& launcher_;
  std::string udevRulePath_;
  LogSink* log_ = nullptr;
  ThreadPriority* priority_ = nullptr;
  std::unique_ptr<DeviceLinkParts> parts_;
  bool removedSignalled_ = false;
  bool shutDown_ = false;
  bool abandoned_ = false;  // the exit gave up on a thread inside a send: parts_ is never freed
};

}  // namespace kov
