// The Sway focus backend against a real sway, started headless (no GPU, no input devices) with
// real Wayland clients (foot) of different app ids, focused with swaymsg as a key binding would.
#include "platform/desktop/focus/sway_focus_watcher.hpp"

#include <QTest>
#include <gtest/gtest.h>

#include "sway_session.hpp"

namespace kov {
namespace {

using Ids = std::vector<std::string>;

using test::SwaySession;

TEST(SwayFocusWatcher, ReportsTheApplicationInFrontAsTheUserSwitchesWindows) {
  SwaySession sway;
  if (!sway.ready()) GTEST_SKIP() << sway.why().toStdString();
  ASSERT_TRUE(sway.openClient(QStringLiteral("kov.alpha")));
  ASSERT_TRUE(sway.openClient(QStringLiteral("kov.beta")));

  SwayFocusWatcher watcher(sway.socketPath());
  ASSERT_TRUE(watcher.available());
  std::vector<Ids> seen;
  watcher.setListener([&seen](Ids ids) { seen.push_back(std::move(ids)); });
  // The state at once: the last window opened has the focus.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !seen.empty(); }, 10000));
  EXPECT_EQ(seen.back(), Ids{"kov.beta"});

  const auto lastSeen = [&](const Ids& expected) {
    return QTest::qWaitFor([&] { return !seen.empty() && seen.back() == expected; }, 10000);
  };
  ASSERT_TRUE(sway.focus(QStringLiteral("kov.alpha")));
  EXPECT_TRUE(lastSeen({"kov.alpha"}));
  ASSERT_TRUE(sway.focus(QStringLiteral("kov.beta")));
  EXPECT_TRUE(lastSeen({"kov.beta"}));
  // The window in front closes: the focus goes to the other one.
  ASSERT_TRUE(sway.kill(QStringLiteral("kov.beta")));
  EXPECT_TRUE(lastSeen({"kov.alpha"}));

  const std::vector<OpenApplication> open = watcher.openApplications();
  ASSERT_EQ(open.size(), 1u);
  EXPECT_EQ(open.front().appId, "kov.alpha");
}

TEST(SwayFocusWatcher, IsUnavailableWhereNoCompositorAnswers) {
  QTemporaryDir dir;
  SwayFocusWatcher watcher(dir.path() + "/no-such.sock");
  EXPECT_FALSE(watcher.available());
  EXPECT_TRUE(watcher.openApplications().empty());
}

}  // namespace
}  // namespace kov
