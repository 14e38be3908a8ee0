#pragma once
// Which profile the mouse carries as the focus moves between applications: the profile linked
// to the application in front, else the one the user chose last (CurConfig). Plain logic over
// the links and a clock, fed by whichever focus backend the desktop has:
//  - a focus change takes effect once it has held for kSettle (alt-tab past a window, a popup
//    that takes the focus for an instant: nothing is sent);
//  - never while a mouse button is held or a macro plays: the switch waits for the release and
//    the end of the pass, then happens at once;
//  - the user's own choice (the profile strip, --profile, a desktop action) is never undone by
//    it: it becomes the profile to go back to.
// The caller asks deadline() when to look again (one timer, no polling) and poll() what to do.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/settings/app_links.hpp"

namespace kov {

class ProfileSwitchPolicy {
 public:
  using TimePoint = std::chrono::steady_clock::time_point;
  static constexpr std::chrono::milliseconds kSettle{150};

  // The profile on the mouse, and why: appId empty for the user's own choice.
  struct OnMouse {
    std::int32_t profile = 0;
    std::string appId;
    friend bool operator==(const OnMouse&, const OnMouse&) = default;
  };
  struct Switch {
    OnMouse target;
    bool sendReports = false;  // false: the same profile, only the reason changed
  };

  explicit ProfileSwitchPolicy(std::int32_t userProfile) : userProfile_(userProfile), onMouse_{userProfile, {}} {}

  // New links (the user edited the list): a link of the application in front counts at once.
  void setLinks(AppProfileLinks links, TimePoint now);
  // The ids of the application now in front, most specific first; empty when none is.
  void focusChanged(std::vector<std::string> appIds, TimePoint now);
  // A mouse button held or a macro playing (true), or all released and the pass ended (false).
  void setBusy(bool busy, TimePoint now);
  // The user applied profile n: it is on the mouse now and is the one to go back to.
  void userChoseProfile(std::int32_t profile);

  // When poll() has something to do, or nothing when no switch is waiting (or it waits for the
  // mouse to be released).
  [[nodiscard]] std::optional<TimePoint> deadline() const;
  // The switch due at `now`, if any; it counts as made (the caller sends it).
  [[nodiscard]] std::optional<Switch> poll(TimePoint now);

  [[nodiscard]] const OnMouse& onMouse() const { return onMouse_; }
  [[nodiscard]] std::int32_t userProfile() const { return userProfile_; }

 private:
  [[nodiscard]] OnMouse wanted() const;
  void reconsider(TimePoint now);

  AppProfileLinks links_;
  std::vector<std::string> inFront_;
  std::int32_t userProfile_;
  OnMouse onMouse_;
  std::optional<OnMouse> pending_;
  TimePoint pendingSince_{};
  bool busy_ = false;
  TimePoint idleSince_{};
};

}  // namespace kov
