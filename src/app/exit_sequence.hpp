#pragma once
// The exit sequence, run once however the tool ends (the tray's Exit, the mouse unplugged, a
// termination signal, a start-up that cannot go on): unsaved macro work written, the tray icon
// gone, playback stopped with every key released, the mouse told the driver ends, the desktop's
// pointer speed back as the user had it, the window closed, the event loop ended.

namespace kov {

class DeviceLink;
class UserFiles;

// What the exit asks of the window, in the order it asks it.
class ExitingWindow {
 public:
  // The lighting preview stops; a recording on the macro page ends and is kept.
  virtual void leavePages() = 0;
  virtual void hideTrayIcon() = 0;
  virtual void hideWindow() = 0;

 protected:
  ~ExitingWindow() = default;
};

class ExitSequence {
 public:
  ExitSequence(DeviceLink& device, UserFiles& files, ExitingWindow& window);

  // Runs the sequence and ends the event loop with exitCode; a second call does nothing.
  void run(int exitCode);
  [[nodiscard]] bool done() const { return done_; }
  [[nodiscard]] int exitCode() const { return exitCode_; }

 private:
  DeviceLink& device_;
  UserFiles& files_;
  ExitingWindow& window_;
  bool done_ = false;
  int exitCode_ = 0;
};

}  // namespace kov
