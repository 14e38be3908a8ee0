#pragma once
// Profiles linked to applications for one run of the tool, wired to the window and the device:
// the focus backend of this desktop, desktop notes, and the switcher between them. Made after
// the window; started once the start-up has applied the user's profile.

#include <QObject>
#include <memory>

#include "app/app_profile_switcher.hpp"
#include "core/device/desktop_notifier.hpp"
#include "core/device/focus_watcher.hpp"
#include "ui/pickers/app_list_popup.hpp"

namespace kov {

struct AppModel;
class DeviceLink;
class MainWindow;

// Also what the window's list of links reads and changes (written to [AppProfiles] at once).
class AppFollowing : public AppListAccess {
 public:
  // privateFolder: the tool's private runtime folder (a focus backend may keep a file there).
  AppFollowing(AppModel& model, MainWindow& window, DeviceLink& device, const QString& privateFolder);
  // With a given focus backend and notifier (tests, benchmarks).
  AppFollowing(AppModel& model, MainWindow& window, DeviceLink& device, std::unique_ptr<FocusWatcher> focus,
              std::unique_ptr<DesktopNotifier> notifier);
  ~AppFollowing() override;

  // Reads [AppProfiles] (entries not taken are named in --verbose) and starts following the
  // focus, once the start-up's apply is out.
  void start();
  [[nodiscard]] AppProfileSwitcher& switcher() { return *switcher_; }
  [[nodiscard]] FocusWatcher& focus() { return *focus_; }

  // AppListAccess
  [[nodiscard]] State state() const override;
  [[nodiscard]] QString backendName() const override;
  [[nodiscard]] QStringList hint() const override;
  [[nodiscard]] std::vector<AppProfileLink> links() const override;
  [[nodiscard]] std::vector<OpenApplication> openApplications() override { return focus_->openApplications(); }
  [[nodiscard]] bool setLink(const std::string& appId, int profile) override;
  [[nodiscard]] bool removeLink(const std::string& appId) override;
  [[nodiscard]] bool notificationsEnabled() const override { return notifications_; }
  [[nodiscard]] bool setNotificationsEnabled(bool enabled) override;

 private:
  // The links as the file holds them now, handed to the switcher.
  void reloadLinks();

  AppModel& model_;
  MainWindow& window_;
  std::unique_ptr<FocusWatcher> focus_;
  std::unique_ptr<DesktopNotifier> notifier_;
  std::unique_ptr<AppProfileSwitcher> switcher_;
  bool notifications_ = true;
  int startUpApplies_ = 0;  // applies of the start-up not yet out: the focus is followed after
};

}  // namespace kov
