#pragma once
// Profiles linked to applications for one run of the tool, wired to the window and the device:
// the focus backend of this desktop, desktop notes, and the switcher between them. Made after
// the window; started once the start-up has applied the user's profile.

#include <QObject>
#include <memory>

#include "app/app_profile_switcher.hpp"
#include "device/desktop_notifier.hpp"
#include "device/focus_watcher.hpp"

namespace kov {

struct AppModel;
class DeviceLink;
class MainWindow;

class AppProfiles {
 public:
  AppProfiles(AppModel& model, MainWindow& window, DeviceLink& device);
  ~AppProfiles();

  // Reads [AppProfiles] (entries not taken are named in --verbose) and starts following the
  // focus.
  void start();
  [[nodiscard]] AppProfileSwitcher& switcher() { return *switcher_; }
  [[nodiscard]] FocusWatcher& focus() { return *focus_; }

 private:
  AppModel& model_;
  MainWindow& window_;
  std::unique_ptr<FocusWatcher> focus_;
  std::unique_ptr<DesktopNotifier> notifier_;
  std::unique_ptr<AppProfileSwitcher> switcher_;
};

}  // namespace kov
