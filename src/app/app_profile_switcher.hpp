#pragma once
// Profiles that follow the application in front, on the window's thread: the focus backend's
// reports go through the switching policy, one single-shot timer wakes it when a switch is due
// (no polling), and a switch is handed to `sendProfile`, which puts profile n on the mouse
// without writing Config1..5 or CurConfig. Desktop notes say a switch, and a DPI level the
// mouse's own button chose, while the window is not shown.

#include <QObject>
#include <QString>
#include <QTimer>
#include <chrono>
#include <functional>
#include <string>

#include "core/device/desktop_notifier.hpp"
#include "core/device/focus_watcher.hpp"
#include "core/device/profile_switch.hpp"
#include "core/settings/app_links.hpp"

namespace kov {

class AppProfileSwitcher : public QObject {
  Q_OBJECT
 public:
  // sendProfile: put profile n on the mouse as the reports of an apply, without saving; false
  // when it could not be done now (the profile on the mouse stays the user's).
  AppProfileSwitcher(FocusWatcher& watcher, DesktopNotifier& notifier, std::int32_t userProfile,
                     std::function<bool(std::int32_t)> sendProfile, QObject* parent = nullptr);

  // Starts listening; before this nothing switches (the start-up applies the user's profile).
  void start(AppProfileLinks links);
  void setLinks(AppProfileLinks links);
  // The user applied profile n (profile strip, Apply, --profile, a desktop action).
  void userChoseProfile(std::int32_t profile);
  // A mouse button held or a macro playing: a switch waits for both to end.
  void setDeviceBusy(bool busy);
  // Desktop notes on or off, and whether the window is shown now (no notes then: the window
  // shows the change itself).
  void setNotesEnabled(bool enabled) { notesEnabled_ = enabled; }
  void setWindowShown(std::function<bool()> shown) { windowShown_ = std::move(shown); }
  // The language's text for a profile number ("Profile %1"), asked at each use.
  void setProfilePattern(std::function<QString()> pattern) { profilePattern_ = std::move(pattern); }
  // A note for a DPI level the mouse's own button chose ("DPI 1600 · Level 2").
  void noteDpiChange(const QString& text);

  [[nodiscard]] const ProfileSwitchPolicy::OnMouse& onMouse() const { return policy_.onMouse(); }
  // "Profile 3 · Steam", or "Profile 3" for the user's own choice.
  [[nodiscard]] QString onMouseText() const;
  [[nodiscard]] FocusWatcher& watcher() { return watcher_; }

 Q_SIGNALS:
  // The profile on the mouse or the reason for it changed (after its reports were queued).
  void onMouseChanged();

 private:
  void reschedule();
  void poll();
  [[nodiscard]] static std::chrono::steady_clock::time_point now() { return std::chrono::steady_clock::now(); }

  FocusWatcher& watcher_;
  DesktopNotifier& notifier_;
  ProfileSwitchPolicy policy_;
  std::function<bool(std::int32_t)> sendProfile_;
  QTimer timer_;
  std::function<QString()> profilePattern_ = [] { return QStringLiteral("Profile %1"); };
  std::function<bool()> windowShown_ = [] { return false; };
  bool notesEnabled_ = true;
  bool started_ = false;
};

}  // namespace kov
