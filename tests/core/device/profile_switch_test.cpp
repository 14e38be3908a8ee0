// The switching policy over a clock the test moves: settle time, the user's own profile, held
// buttons and macro passes.
#include "core/device/profile_switch.hpp"

#include <gtest/gtest.h>

namespace kov {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using OnMouse = ProfileSwitchPolicy::OnMouse;

AppProfileLinks links() {
  IniDocument doc = IniDocument::fromBytes("[AppProfiles]\nsteam=3\norg.gnome.Nautilus=2\n");
  return readAppProfiles(doc);
}

struct PolicyTest : ::testing::Test {
  Clock::time_point t0 = Clock::now();
  ProfileSwitchPolicy policy{1};
  PolicyTest() { policy.setLinks(links(), t0); }
  std::optional<ProfileSwitchPolicy::Switch> at(std::chrono::milliseconds ms) { return policy.poll(t0 + ms); }
};

TEST_F(PolicyTest, ALinkedApplicationTakesItsProfileOnceTheFocusHasSettledAndLeavingGoesBack) {
  policy.focusChanged({"Steam", "steam"}, t0);
  EXPECT_EQ(policy.deadline(), t0 + ProfileSwitchPolicy::kSettle);
  EXPECT_FALSE(at(149ms));
  const auto in = at(150ms);
  ASSERT_TRUE(in);
  EXPECT_EQ(in->target, (OnMouse{3, "steam"}));
  EXPECT_TRUE(in->sendReports);
  EXPECT_FALSE(policy.deadline());

  policy.focusChanged({"xterm", "XTerm"}, t0 + 1s);
  const auto out = at(1150ms);
  ASSERT_TRUE(out);
  EXPECT_EQ(out->target, (OnMouse{1, ""}));
}

TEST_F(PolicyTest, AFlickerShorterThanTheSettleTimeDoesNothing) {
  policy.focusChanged({"steam"}, t0);
  policy.focusChanged({"xterm"}, t0 + 100ms);  // back to an unlinked application
  EXPECT_FALSE(policy.deadline());
  EXPECT_FALSE(at(1s));
  // Past one linked application to another: only the last one counts, from when it came.
  policy.focusChanged({"steam"}, t0 + 2s);
  policy.focusChanged({"org.gnome.nautilus"}, t0 + 2s + 50ms);
  EXPECT_FALSE(at(2150ms));
  EXPECT_EQ(at(2200ms)->target.profile, 2);
}

TEST_F(PolicyTest, AHeldButtonOrAPlayingMacroHoldsTheSwitchUntilItEnds) {
  policy.setBusy(true, t0);
  policy.focusChanged({"steam"}, t0);
  EXPECT_FALSE(policy.deadline());
  EXPECT_FALSE(at(5s));
  policy.setBusy(false, t0 + 6s);
  EXPECT_EQ(policy.deadline(), t0 + 6s);
  EXPECT_EQ(at(6s)->target.profile, 3);
  // Released before the settle time: the settle time still holds.
  policy.focusChanged({"xterm"}, t0 + 10s);
  policy.setBusy(true, t0 + 10s + 10ms);
  policy.setBusy(false, t0 + 10s + 20ms);
  EXPECT_EQ(policy.deadline(), t0 + 10s + 150ms);
}

TEST_F(PolicyTest, TheUsersOwnChoiceIsWhereTheMouseGoesBackTo) {
  policy.focusChanged({"steam"}, t0);
  ASSERT_TRUE(at(150ms));
  policy.userChoseProfile(4);  // the profile strip, in front of Steam: applied by the strip
  EXPECT_EQ(policy.onMouse(), (OnMouse{4, ""}));
  EXPECT_FALSE(policy.deadline());
  policy.focusChanged({"xterm"}, t0 + 1s);
  EXPECT_FALSE(policy.deadline());  // profile 4 is on the mouse already
  policy.focusChanged({"steam"}, t0 + 2s);
  EXPECT_EQ(at(2150ms)->target.profile, 3);
  policy.focusChanged({}, t0 + 3s);  // nothing in front
  EXPECT_EQ(at(3150ms)->target, (OnMouse{4, ""}));
}

TEST_F(PolicyTest, AnApplicationLinkedToTheProfileOnTheMouseChangesOnlyTheReason) {
  ProfileSwitchPolicy same{2};
  same.setLinks(links(), t0);
  same.focusChanged({"org.gnome.Nautilus"}, t0);
  const auto made = same.poll(t0 + 150ms);
  ASSERT_TRUE(made);
  EXPECT_FALSE(made->sendReports);
  EXPECT_EQ(made->target, (OnMouse{2, "org.gnome.Nautilus"}));
}

TEST_F(PolicyTest, ALinkAddedForTheApplicationInFrontCountsAtOnce) {
  policy.focusChanged({"firefox"}, t0);
  IniDocument doc = IniDocument::fromBytes("[AppProfiles]\nfirefox=5\n");
  policy.setLinks(readAppProfiles(doc), t0 + 1s);
  EXPECT_EQ(policy.poll(t0 + 1s)->target.profile, 5);
}

}  // namespace
}  // namespace kov
