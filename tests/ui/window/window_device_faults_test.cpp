// Faults of the mouse met through the real window: a report that fails or times out during an
// apply is said once, in the user's language, naming the settings that did not reach the mouse;
// a click on Apply never waits for the mouse; an unplug in the middle of an apply ends the tool
// through its exit sequence with every file whole.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <chrono>
#include <thread>

#include "core/settings/language_texts.hpp"
#include "core/settings/settings_store.hpp"
#include "test_support.hpp"
#include "window_rig.hpp"

namespace kov::wintest {
namespace {

// What the window said on stderr (messages go there in tests) while `act` ran and the queued
// sends and their outcome were handled.
template <class Act>
std::string messagesDuring(WindowRig& rig, Act act) {
  testing::internal::CaptureStderr();
  act();
  rig.settle();
  return testing::internal::GetCapturedStderr();
}

std::size_t count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

TEST(WindowDeviceFaults, ReportsThatDoNotReachTheMouseAreSaidOncePerApplyInTheUsersLanguage) {
  const struct {
    const char* what;
    Language language;
    int failingReports;  // the first reports of the apply: six buttons, wheel, four DPI, ...
    unsigned groups;
  } cases[] = {
      {"one button report, English", Language::English, 1, 0b00001},
      {"buttons, wheel and DPI, English", Language::English, 8, 0b00101 | 0b00010},
      {"every report, Chinese", Language::Chinese, 13, 0b11111},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WindowRig rig;
    ASSERT_TRUE(rig.started());
    if (c.language == Language::Chinese) rig.clickElement(MainElement::LanguageChinese);
    rig.mouse().failSends(c.failingReports);
    const std::string said = messagesDuring(rig, [&] { rig.clickElement(MainElement::Apply); });
    const std::string expected = settingsNotSentMessage(c.language, c.groups);
    EXPECT_EQ(count(said, expected), 1u) << said;
    EXPECT_EQ(count(said, "kov-glide: "), 1u) << "one message per apply: " << said;
    // The settings are saved all the same, and the reports after the failed ones went out.
    EXPECT_EQ(rig.configValue("Config6", "K0"), rig.configValue("Config1", "K0"));
    EXPECT_NE(test::readFile(rig.configFile()).find("[Config6]"), std::string::npos);
  }
}

TEST(WindowDeviceFaults, AClickOnApplyNeverWaitsForAMouseThatDoesNotAnswer) {
  WindowRig rig;
  ASSERT_TRUE(rig.started());
  const std::size_t before = rig.reportCount();
  // The first report hangs far longer than any click could take, then times out.
  rig.mouse().stallSends(1, std::chrono::milliseconds(3000));
  std::string said = messagesDuring(rig, [&] {
    rig.clickElement(MainElement::Apply);
    // The click is over while the mouse still hangs on the apply's first report: nothing of
    // the apply has been taken yet (a report is logged when the mouse is done with it).
    EXPECT_EQ(rig.mouseNow().reports().entries.size(), before) << "the click waited for the mouse";
  });
  EXPECT_EQ(count(said, settingsNotSentMessage(Language::English, 0b00001)), 1u) << said;
  const ReportLog log = rig.mouse().reports();
  ASSERT_EQ(log.entries.size(), before + kApplyReportCount);
  EXPECT_EQ(log.entries[before].fault, "timed-out");
  EXPECT_EQ(log.entries.back().bytes.at(1), kApplyLastCommand) << "the rest of the apply still went out, in order";
}

TEST(WindowDeviceFaults, AnUnplugInTheMiddleOfAnApplyEndsTheToolWithEveryFileWhole) {
  WindowRig rig;
  ASSERT_TRUE(rig.started());
  rig.clickElement(profileElement(3));
  rig.mouse().unplugDuringApply();
  const std::string said = messagesDuring(rig, [&] { rig.clickElement(MainElement::Apply); });
  for (int i = 0; i < 50 && !rig.window().exited(); ++i) {
    QCoreApplication::processEvents();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_TRUE(rig.window().exited()) << "the unplug did not end the tool";
  EXPECT_EQ(rig.window().exitCode(), 0);
  EXPECT_EQ(said.find("did not reach"), std::string::npos) << "nobody is left to tell: " << said;
  // Every file whole: the settings file still reads as a whole configuration set.
  EXPECT_EQ(rig.configValue("Init", "CurConfig"), "3");
  MouseSettings applied;
  MouseSettings third;
  loadSettings(rig.model().ini, rig.configFile(), kAppliedConfig, false, Language::English, applied);
  loadSettings(rig.model().ini, rig.configFile(), 3, false, Language::English, third);
  EXPECT_EQ(applied.buttonFunction[3].load(), third.buttonFunction[3].load());
  EXPECT_EQ(applied.fireTime, third.fireTime);
  for (int n = 1; n <= 5; ++n) EXPECT_NE(rig.configValue(("Config" + std::to_string(n)).c_str(), "K0"), "");
}

}  // namespace
}  // namespace kov::wintest
