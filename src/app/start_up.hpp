#pragma once
// The start-up sequence, with the window not yet shown: the user's folder made ready (its files
// seeded, checked, damaged ones kept aside), the configuration and language in force read, the
// skin and its layouts loaded, the macros read, the mouse found and sent the configuration.
// Whatever stops it is said and ends in the exit sequence.

#include <filesystem>

#include "core/settings/language.hpp"

namespace kov {

struct AppModel;
class DeviceLink;
class ExitSequence;
class UserFiles;
class WindowMessages;

// What the start-up asks of the window, in the order it asks it.
class StartingWindow {
 public:
  // Qt's own dialogs (the message boxes' buttons) in this language.
  virtual void useLanguage(Language language) = 0;
  // The window's title, its skin images, the layouts and the window's shape. False when a layout
  // could not be read: said, and the exit sequence ran.
  virtual bool prepareSkin() = 0;
  // Once the macros are read: the macro page and the tray's menu.
  virtual void preparePages() = 0;
  // The working copy onto the mouse.
  virtual void applySettings() = 0;
  // The start-up got through: the tray icon shows, and the window may be shown.
  virtual void startedUp() = 0;

 protected:
  ~StartingWindow() = default;
};

class StartUp {
 public:
  struct Parts {
    AppModel& model;
    DeviceLink& device;
    UserFiles& files;
    ExitSequence& exit;
    WindowMessages& messages;
    StartingWindow& window;
  };
  explicit StartUp(const Parts& parts);

  // Returns false when it ended in the exit sequence (a data folder that takes no write, no
  // sound settings file, no mouse, a missing skin file): the caller then ends the process with
  // the exit sequence's status; otherwise the caller shows the window, now shaped.
  [[nodiscard]] bool run();

 private:
  bool prepareFiles();

  Parts parts_;
  std::filesystem::file_time_type createdAt_;  // temporaries older than this are stale
};

}  // namespace kov
