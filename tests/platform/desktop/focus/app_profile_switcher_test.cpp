// The switcher on the window's thread with its real timer: a focus change reaches the mouse
// once, after the settle time; notes only while the window is hidden.
#include "app/app_profile_switcher.hpp"

#include <QTest>
#include <gtest/gtest.h>

#include "stand_in_focus.hpp"

namespace kov {
namespace {

using ScriptedFocus = test::StandInFocus;

class RecordingNotifier : public DesktopNotifier {
 public:
  void notify(std::string_view summary, std::string_view) override { notes.emplace_back(summary); }
  std::vector<std::string> notes;
};

AppProfileLinks links() { return readAppProfiles(IniDocument::fromBytes("[AppProfiles]\nsteam=3\n")); }

TEST(AppProfileSwitcher, SendsTheLinkedProfileOnceTheFocusHasSettled) {
  ScriptedFocus focus;
  RecordingNotifier notes;
  std::vector<std::int32_t> sent;
  bool shown = true;
  AppProfileSwitcher switcher(focus, notes, 1, [&sent](std::int32_t n) {
    sent.push_back(n);
    return true;
  });
  switcher.setWindowShown([&shown] { return shown; });
  switcher.start(links());

  focus.focus({"Steam"});
  focus.focus({"xterm"});  // gone again at once: nothing
  focus.focus({"steam"});
  ASSERT_TRUE(QTest::qWaitFor([&] { return !sent.empty(); }, 5000));
  EXPECT_EQ(sent, std::vector<std::int32_t>{3});
  EXPECT_EQ(switcher.onMouseText(), QStringLiteral("Profile 3 · steam"));
  EXPECT_TRUE(notes.notes.empty());  // the window shows it

  // Hidden: the way back is said on the desktop. Held: it waits for the release.
  shown = false;
  switcher.setDeviceBusy(true);
  focus.focus({"xterm"});
  QTest::qWait(2 * ProfileSwitchPolicy::kSettle.count());  // well past the settle time: still held
  EXPECT_EQ(sent.size(), 1u);
  switcher.setDeviceBusy(false);
  ASSERT_TRUE(QTest::qWaitFor([&] { return sent.size() == 2; }, 5000));
  EXPECT_EQ(sent.back(), 1);
  EXPECT_EQ(notes.notes, std::vector<std::string>{"Profile 1"});
}

}  // namespace
}  // namespace kov
