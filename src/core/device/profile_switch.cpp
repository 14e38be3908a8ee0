#include "core/device/profile_switch.hpp"

#include <algorithm>
#include <utility>

namespace kov {

ProfileSwitchPolicy::OnMouse ProfileSwitchPolicy::wanted() const {
  if (const auto link = links_.find(inFront_)) return {link->profile, link->appId};
  return {userProfile_, {}};
}

void ProfileSwitchPolicy::reconsider(TimePoint now) {
  const OnMouse target = wanted();
  if (pending_ && *pending_ == target) return;  // the settle time keeps running
  if (target == onMouse_) {
    pending_.reset();  // back where the mouse is before the change settled: nothing to do
    return;
  }
  pending_ = target;
  pendingSince_ = now;
}

void ProfileSwitchPolicy::setLinks(AppProfileLinks links, TimePoint now) {
  links_ = std::move(links);
  reconsider(now - kSettle);  // the focus has held already: no settle time
}

void ProfileSwitchPolicy::focusChanged(std::vector<std::string> appIds, TimePoint now) {
  inFront_ = std::move(appIds);
  reconsider(now);
}

void ProfileSwitchPolicy::setBusy(bool busy, TimePoint now) {
  if (busy_ && !busy) idleSince_ = now;
  busy_ = busy;
}

void ProfileSwitchPolicy::userChoseProfile(std::int32_t profile) {
  userProfile_ = profile;
  onMouse_ = {profile, {}};
  pending_.reset();
}

std::optional<ProfileSwitchPolicy::TimePoint> ProfileSwitchPolicy::deadline() const {
  if (!pending_ || busy_) return std::nullopt;
  // A switch held back by a button or a macro goes as soon as they end.
  return std::max(pendingSince_ + kSettle, idleSince_);
}

std::optional<ProfileSwitchPolicy::Switch> ProfileSwitchPolicy::poll(TimePoint now) {
  const auto due = deadline();
  if (!due || now < *due) return std::nullopt;
  Switch made{*pending_, pending_->profile != onMouse_.profile};
  onMouse_ = *pending_;
  pending_.reset();
  return made;
}

}  // namespace kov
