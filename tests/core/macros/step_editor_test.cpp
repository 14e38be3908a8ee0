// The editor's text rules and its guards: typed delays and repeat counts, the right-click's
// target, and commands aimed at no macro in use. The commands' effect on the lists is tested
// through the window (tests/ui/macro_page).

#include "core/macros/step_editor.hpp"

#include <gtest/gtest.h>

#include <string_view>

namespace kov {
namespace {

TEST(StepEditor, TypedDelays) {
  const struct {
    std::string_view text;
    std::uint16_t delay;
  } cases[] = {
      {"    250ms", 250},
      {"  42ms", 42},
      {"42", 42},
      {"\t7 ms", 7},
      {"12ms34", 12},
      {"no digits", 0},
      {"", 0},
      {"ms12", 0},
      {"3x5", 3},
      {"-5", 0},
      {"65535", 65535},
      {"65536", 65535},
      {"99999999999999999999", 65535},
      {"+8ms", 8},
  };
  for (const auto& c : cases) EXPECT_EQ(parseTypedDelay(c.text), c.delay) << '"' << c.text << '"';
}

TEST(StepEditor, ATypedDelayGoesToTheStepOfTheLineEdited) {
  MacroStore store;
  store.userMacroCount = 1;
  MacroRecord& r = store.userMacros[0];
  r.setStepCount(3);
  for (int k = 0; k < 3; ++k) r.setDelay(k, 100);
  EXPECT_EQ(commitTypedDelay(store, 0, 3, "  250ms"), StepCommandResult::Changed);  // after step 1
  EXPECT_EQ(commitTypedDelay(store, 0, 2, "7"), StepCommandResult::Ignored) << "a key line holds no delay";
  EXPECT_EQ(r.delay(0), 100);
  EXPECT_EQ(r.delay(1), 250);
  EXPECT_EQ(r.delay(2), 100);
}

TEST(StepEditor, RepeatCountsAreHeldTo1Through65535) {
  const struct {
    std::string_view text;
    std::uint16_t value;
    bool adjusted;
  } cases[] = {
      {"5", 5, false}, {" 12x", 12, false},    {"65535", 65535, false},
      {"0", 1, true},  {"", 1, true},          {"abc", 1, true},
      {"-3", 1, true}, {"65536", 65535, true}, {"1000000000000", 65535, true},
  };
  for (const auto& c : cases) {
    const RepeatCountText r = parseRepeatCount(c.text);
    EXPECT_EQ(r.value, c.value) << '"' << c.text << '"';
    EXPECT_EQ(r.adjusted, c.adjusted) << '"' << c.text << '"';
  }
}

TEST(StepEditor, KeyLinesMarkPressesAndReleasesOnly) {
  EXPECT_EQ(keyLineText(4, kStepDown), "[↓]A");
  EXPECT_EQ(keyLineText(kKeyMouseLeft, kStepUp), "[↑]L-KEY");
  EXPECT_EQ(keyLineText(41, 0), "ESCAPE");
  EXPECT_EQ(delayLineText(0), "    0ms");

  MacroRecord r;
  r.setStepCount(2);
  r.setStep(0, 4, 7);  // a type from a foreign file: shown bare, not counted
  r.setStep(1, 4, kStepUp);
  r.setDelay(0, 65535);
  StepCounters counters{5, 5};
  EXPECT_EQ(stepListLines(r, counters), (std::vector<std::string>{"A", "    65535ms", "[↑]A"}));
  EXPECT_EQ(counters.down, 0);
  EXPECT_EQ(counters.up, 1);
}

TEST(StepEditor, RightClickTarget) {
  StepMenuTarget t;
  // Line 5 of 6: a delay line of step 2.
  EXPECT_TRUE(noteStepListRightClick(t, 5, 5, 6, 2));
  EXPECT_EQ(t.selectedStepLine, 5);
  EXPECT_EQ(t.stepIndex, 2);
  EXPECT_EQ(t.macroIndex, 2);
  EXPECT_TRUE(modifyDelayOpensEdit(t));

  // Below the last line: no menu, nothing selected, so step 0; a selection past the slots
  // means the last slot.
  EXPECT_FALSE(noteStepListRightClick(t, 6, -1, 6, 15));
  EXPECT_EQ(t.stepIndex, 0);
  EXPECT_EQ(t.macroIndex, kMaxUserMacros - 1);

  // Anywhere on an empty list the menu is offered, but Modify Delay has nothing to edit.
  EXPECT_TRUE(noteStepListRightClick(t, 3, -1, 0, 0));
  EXPECT_FALSE(modifyDelayOpensEdit(t));

  EXPECT_EQ(stepLineAt(16, 10, 40), 12);
  EXPECT_EQ(stepLineAt(0, 10, 40), 0);
}

TEST(StepEditor, CommandsAimedAtNoMacroInUseChangeNothing) {
  MacroStore store;
  store.userMacroCount = 1;
  store.userMacros[1].setName(u"unused");
  const MacroRecord unused = store.userMacros[1];

  for (int macro : {-1, 1}) {
    StepMenuTarget t{3, macro, 1, 4};
    EXPECT_EQ(insertStepBefore(store, t, kKeyMouseLeft, kStepDown), StepCommandResult::Ignored);
    EXPECT_EQ(insertStepAfter(store, t, 4, kKeyMouseLeft, kStepDown), StepCommandResult::Ignored);
    EXPECT_EQ(deleteStepCommand(store, t), StepCommandResult::Ignored);
    EXPECT_EQ(commitTypedDelay(store, macro, 1, "    5ms"), StepCommandResult::Ignored);
    EXPECT_EQ(t.selectedStepLine, 3);
    EXPECT_FALSE(deleteMacro(store, macro).has_value());
    EXPECT_FALSE(setRepeatCount(store, macro, 9));
    EXPECT_FALSE(toggleRepeatMode(store, macro).has_value());
  }
  EXPECT_EQ(store.userMacros[1], unused);
  EXPECT_EQ(store.userMacroCount, 1);
}

TEST(StepEditor, AddMacroComparesTheNameAsTheRecordHoldsIt) {
  MacroStore store;
  const std::u16string longName = u"abcdefghijklmnopqrstuvwxyz";  // 26 units, kept as 19
  EXPECT_EQ(addMacro(store, longName).outcome, AddMacroOutcome::Added);
  EXPECT_EQ(store.userMacros[0].name(), longName.substr(0, kMaxNameUnits));
  EXPECT_EQ(store.userMacros[0].repeatCount(), 1);
  EXPECT_EQ(addMacro(store, longName).outcome, AddMacroOutcome::Existing);
  EXPECT_EQ(addMacro(store, u"ABCDEFGHIJKLMNOPQRS").outcome, AddMacroOutcome::Added) << "case-sensitive";
  EXPECT_EQ(addMacro(store, u"").outcome, AddMacroOutcome::Ignored);
  for (int i = 2; i < kMaxUserMacros; ++i) (void)addMacro(store, std::u16string(1, static_cast<char16_t>(u'a' + i)));
  EXPECT_EQ(store.userMacroCount, kMaxUserMacros);
  EXPECT_EQ(addMacro(store, u"one more").outcome, AddMacroOutcome::Ignored);
}

}  // namespace
}  // namespace kov
