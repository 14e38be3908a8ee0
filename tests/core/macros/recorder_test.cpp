// The recorder fed with key events at chosen times: what steps, delays and step-list lines a
// recording leaves, and which events it drops.

#include "core/macros/recorder.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace kov {
namespace {

// Virtual-key numbers as record() receives them; the steps keep other codes for the same keys, as
// the expected lists show: A as 4, B as 5, C as 6, left Shift as 225, left Ctrl as 224.
constexpr std::uint32_t kVkA = 0x41;
constexpr std::uint32_t kVkB = 0x42;
constexpr std::uint32_t kVkReturn = 0x0D;
constexpr std::uint32_t kVkC = 0x43;
constexpr std::uint32_t kVkLshift = 0xA0;
constexpr std::uint32_t kVkLcontrol = 0xA2;

// Midnight UTC of some day, as the clock counts.
constexpr std::int64_t kDay = 20'000 * kMillisecondsPerDay;

// One stored step reduced to code, type and delay; the defaulted operator== lets a whole recording
// be checked in one EXPECT_EQ.
struct Step {
  KeyCode code;
  std::uint8_t type;
  std::uint16_t delay;
  friend bool operator==(const Step&, const Step&) = default;
};
// Lets gtest print a mismatched Step as {code,type,delay} instead of raw bytes.
void PrintTo(const Step& s, std::ostream* os) {
  *os << "{" << int(s.code) << "," << int(s.type) << "," << s.delay << "}";
}

class RecorderTest : public ::testing::Test {
 protected:
  // The recorder reads the time through this lambda, so each helper sets now_ to fix an event's
  // time. Slot 1 is made a used macro with a name, repeat settings and one step, so a test can
  // show what a recording keeps of it.
  RecorderTest() : recorder_([this] { return now_; }) {
    store_.userMacroCount = 2;
    store_.userMacros[1].setName(u"Old");
    store_.userMacros[1].setRepeatMode(1);
    store_.userMacros[1].setRepeatCount(7);
    store_.userMacros[1].setStepCount(3);
    store_.userMacros[1].setStep(0, 4, kStepDown);
  }

  void start(int slot = 1) { ASSERT_TRUE(recorder_.start(store_, slot, u"Old", counters_)); }
  // Sets the clock, then records. Step counts and list lines build up in counters_ and lines_
  // across a test.
  RecordOutcome key(KeyAction action, std::uint32_t vk, std::int64_t at, bool autoRepeat = false) {
    now_ = at;
    return recorder_.record({action, vk, autoRepeat}, counters_, lines_);
  }
  RecordOutcome down(std::uint32_t vk, std::int64_t at) { return key(KeyAction::Down, vk, at); }
  RecordOutcome up(std::uint32_t vk, std::int64_t at) { return key(KeyAction::Up, vk, at); }

  // Reads the store, not the recorder, so only what stop() wrote is seen.
  [[nodiscard]] std::vector<Step> steps(int slot = 1) const {
    const MacroRecord& r = store_.userMacros[static_cast<std::size_t>(slot)];
    std::vector<Step> out;
    for (int k = 0; k < r.stepCount(); ++k) out.push_back({r.stepCode(k), r.stepType(k), r.delay(k)});
    return out;
  }

  std::int64_t now_ = kDay + 12 * 3'600'000;
  MacroStore store_;
  MacroRecorder recorder_;
  StepCounters counters_;
  std::vector<std::string> lines_;
};

TEST_F(RecorderTest, TheMacroKeepsItsStepsUntilStopThenTakesTheRecordingUnderItsName) {
  const MacroRecord before = store_.userMacros[1];
  start();
  const MacroRecord& r = store_.userMacros[1];
  // start() makes slot 1 current but leaves its record alone until stop(). Events go into
  // recorded(), whose step 0 is A's press, code 4.
  EXPECT_EQ(store_.currentMacroIndex, 1);
  down(kVkA, now_);
  up(kVkA, now_ + 40);
  EXPECT_EQ(r, before) << "playback must not see a macro being recorded, nor lose the old one";
  EXPECT_EQ(recorder_.recorded().stepCode(0), 4);
  recorder_.stop(store_);
  EXPECT_EQ(r.name(), u"Old");
  // Stop keeps the name and resets repeat mode to 0 and count to 1.
  EXPECT_EQ(r.repeatMode(), 0);
  EXPECT_EQ(r.repeatCount(), 1);
  EXPECT_EQ(r.stepCount(), 2);
  EXPECT_EQ(up(kVkA, now_ + 10), RecordOutcome::NotRecording);
}

TEST_F(RecorderTest, OverlappingKeysGiveMeasuredPausesAndThirtyAfterTheLast) {
  start();
  const std::int64_t t = now_;
  EXPECT_EQ(down(kVkA, t), RecordOutcome::Recorded);
  EXPECT_EQ(down(kVkB, t + 120), RecordOutcome::Recorded);
  EXPECT_EQ(up(kVkA, t + 125), RecordOutcome::Recorded);
  EXPECT_EQ(up(kVkB, t + 1125), RecordOutcome::Recorded);
  recorder_.stop(store_);
  // A step's delay is the time to the next event: 120 from A's press to B's, 5 to A's release and
  // 1000 to B's. The last step has no next event and gets 30. A delay line appears only between
  // key lines.
  EXPECT_EQ(steps(), (std::vector<Step>{{4, kStepDown, 120}, {5, kStepDown, 5}, {4, kStepUp, 1000}, {5, kStepUp, 30}}));
  EXPECT_EQ(lines_, (std::vector<std::string>{"[↓]A", "    120ms", "[↓]B", "    5ms", "[↑]A", "    1000ms", "[↑]B"}));
  EXPECT_EQ(counters_.down, 2);
  EXPECT_EQ(counters_.up, 2);
}

TEST_F(RecorderTest, HoldingAKeyGivesOneDownWhateverTheRepeatsLookLike) {
  start();
  const std::int64_t t = now_;
  down(kVkLshift, t);
  // Windows repeats the press; X also sends a release before each repeated press.
  EXPECT_EQ(down(kVkLshift, t + 500), RecordOutcome::Skipped);
  EXPECT_EQ(key(KeyAction::Up, kVkLshift, t + 530, true), RecordOutcome::Skipped);
  EXPECT_EQ(key(KeyAction::Down, kVkLshift, t + 530, true), RecordOutcome::Skipped);
  up(kVkLshift, t + 700);
  recorder_.stop(store_);
  // Every later Shift event was skipped, so the one press waits 700 ms for the release.
  EXPECT_EQ(steps(), (std::vector<Step>{{225, kStepDown, 700}, {225, kStepUp, 30}}));
}

TEST_F(RecorderTest, AKeyHeldBeforeTheStartLeavesNoStep) {
  start();
  // Return was held before the start, so its release is refused.
  EXPECT_EQ(up(kVkReturn, now_), RecordOutcome::Refused);
  down(kVkA, now_ + 10);
  recorder_.stop(store_);
  EXPECT_EQ(steps(), (std::vector<Step>{{4, kStepDown, 0}})) << "a single step keeps delay 0";
}

TEST_F(RecorderTest, PausesWrapAtMidnightAndAreHeldAt65535) {
  start();
  now_ = kDay - 100;  // 23:59:59.900
  down(kVkA, now_);
  up(kVkA, kDay + 150);  // 00:00:00.150 the next day
  down(kVkB, kDay + 150 + 70'000);
  up(kVkB, kDay + 150 + 70'000 + 65'535);
  recorder_.stop(store_);
  // Across midnight, 100 ms before to 150 ms after gives 250, not a negative pause. A gap of
  // 70,000 is held at 65535; a gap of exactly 65535 stays.
  EXPECT_EQ(steps(),
            (std::vector<Step>{{4, kStepDown, 250}, {4, kStepUp, 65535}, {5, kStepDown, 65535}, {5, kStepUp, 30}}));
}

TEST_F(RecorderTest, AfterThe108thPressOnlyReleasesOfHeldKeysAreRecorded) {
  start();
  std::int64_t t = now_;
  // B is released in every round but the last, so after 108 presses B is still held and 107
  // releases are in.
  for (int i = 0; i < 54; ++i) {  // 108 presses: every second one of B, released each time
    down(kVkA, t += 10);
    up(kVkA, t += 10);
    down(kVkB, t += 10);
    if (i < 53) up(kVkB, t += 10);
  }
  ASSERT_EQ(counters_.down, kMaxRecordedDowns);
  EXPECT_EQ(down(kVkA, t += 10), RecordOutcome::Refused);
  EXPECT_EQ(up(kVkA, t += 10), RecordOutcome::Refused) << "A was refused, so it is not held";
  EXPECT_EQ(up(kVkB, t += 10), RecordOutcome::Recorded);
  recorder_.stop(store_);
  EXPECT_EQ(store_.userMacros[1].stepCount(), 2 * kMaxRecordedDowns);
}

TEST_F(RecorderTest, ARecordingNeverExceeds216Steps) {
  // Releases never outnumber presses, so only a down counter set back mid-recording (the
  // step list refilled by a click on the macro list) lets a recording reach this limit.
  start();
  std::int64_t t = now_;
  // Without the reset, 120 rounds would make 240 steps. The recorder stops adding at
  // kMaxRecordedSteps and answers Skipped, not Refused.
  for (int i = 0; i < 120; ++i) {
    if (counters_.down >= 100) counters_.down = 0;
    down(kVkA, t += 10);
    up(kVkA, t += 10);
  }
  EXPECT_EQ(recorder_.stepCount(), kMaxRecordedSteps);
  EXPECT_EQ(down(kVkB, t += 10), RecordOutcome::Skipped);
  recorder_.stop(store_);
  EXPECT_EQ(store_.userMacros[1].stepCount(), kMaxRecordedSteps);
}

TEST_F(RecorderTest, NineHeldKeysAreTheMostAndEveryOneCanBeReleased) {
  start();
  std::int64_t t = now_;
  for (std::uint32_t k = 0; k < kRecordHeldKeys; ++k) EXPECT_EQ(down(kVkA + k, t += 10), RecordOutcome::Recorded);
  // This press would hold one key too many, so it is refused; that key is never tracked and its
  // release below is refused too.
  EXPECT_EQ(down(kVkA + kRecordHeldKeys, t += 10), RecordOutcome::Refused);
  // Released out of order: the rest stay tracked.
  EXPECT_EQ(up(kVkA + 4, t += 10), RecordOutcome::Recorded);
  EXPECT_EQ(up(kVkA + kRecordHeldKeys, t += 10), RecordOutcome::Refused);
  for (std::uint32_t k = 0; k < kRecordHeldKeys; ++k) {
    if (k == 4) continue;
    EXPECT_EQ(up(kVkA + k, t += 10), RecordOutcome::Recorded) << k;
  }
  EXPECT_EQ(recorder_.heldKeyCount(), 0);
}

TEST_F(RecorderTest, ARefusedEventIsNotThePreviousEventButASkippedOneIs) {
  start();
  down(kVkA, now_);
  EXPECT_EQ(up(kVkB, now_ + 5), RecordOutcome::Refused);
  // The previous event is still A's press, so this press of A is a repeat.
  EXPECT_EQ(down(kVkA, now_ + 10), RecordOutcome::Skipped);
  up(kVkA, now_ + 20);
  recorder_.stop(store_);
}

TEST_F(RecorderTest, ANewRecordingRemembersNoPreviousEvent) {
  // Ctrl held when Stop is clicked, then pressed again as the first key of the next recording.
  const std::int64_t t = now_;
  start();
  down(kVkLcontrol, t);
  recorder_.stop(store_);
  start();
  // Without a fresh start this press would match the last event of the previous recording, Ctrl's
  // press, and be skipped as a repeat.
  EXPECT_EQ(down(kVkLcontrol, t + 500), RecordOutcome::Recorded);
  down(kVkC, t + 600);
  up(kVkC, t + 650);
  up(kVkLcontrol, t + 700);
  recorder_.stop(store_);
  // Delays count from the first recorded event: 100 from Ctrl's press to C's, then 50 and 50, and
  // 30 for the last.
  EXPECT_EQ(steps(),
            (std::vector<Step>{{224, kStepDown, 100}, {6, kStepDown, 50}, {6, kStepUp, 50}, {224, kStepUp, 30}}));
}

TEST_F(RecorderTest, AutoRepeatedPressesOfAKeyHeldBeforeTheStartLeaveNoStep) {
  const std::int64_t t = now_;
  start();
  // A counts as held from before the start: its repeats are skipped, and its release is refused
  // because no press of A was recorded.
  EXPECT_EQ(key(KeyAction::Down, kVkA, t, true), RecordOutcome::Skipped);
  EXPECT_EQ(key(KeyAction::Up, kVkA, t + 30, true), RecordOutcome::Skipped);
  EXPECT_EQ(key(KeyAction::Down, kVkA, t + 30, true), RecordOutcome::Skipped);
  EXPECT_EQ(up(kVkA, t + 60), RecordOutcome::Refused);
  recorder_.stop(store_);
  EXPECT_TRUE(steps().empty());
}

TEST_F(RecorderTest, RefusesASlotNotInUse) {
  // The fixture's userMacroCount of 2 puts only slots 0 and 1 in use, so slot 2 is refused and
  // stays a default record.
  EXPECT_FALSE(recorder_.start(store_, 2, u"X", counters_));
  EXPECT_FALSE(recorder_.recording());
  EXPECT_EQ(store_.userMacros[2], MacroRecord{});
}

}  // namespace
}  // namespace kov
