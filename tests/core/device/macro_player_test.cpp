/*
 * Tests MacroPlayer by attaching a FakeCollection to a CommandChannel and inspecting every report
 * it sends. In each report, byte 1 is the command and bytes 2 to 7 are its payload. The tests
 * cover the six-slot held-key list, the mouse button byte, the release reports that end every
 * pass, step timing measured from the pass start, and which parts of a record are re-read during
 * play.
 */
#include "core/device/macro_player.hpp"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

#include "fake_hid.hpp"

namespace kov {
namespace {

using namespace std::chrono_literals;
using test::Bytes;
using test::FakeCollection;

struct StepSpec {
  KeyCode code;
  std::uint8_t type;
  std::uint16_t delay;
};

// Sets the count before the steps. The count is narrowed to uint8_t, so a list longer than 255
// steps would wrap.
void fill(MacroRecord& record, const std::vector<StepSpec>& steps) {
  record.setStepCount(static_cast<std::uint8_t>(steps.size()));
  for (std::size_t k = 0; k < steps.size(); ++k) {
    record.setStep(static_cast<int>(k), steps[k].code, steps[k].type);
    record.setDelay(static_cast<int>(k), steps[k].delay);
  }
}

class MacroPlayerTest : public ::testing::Test {
 protected:
  void SetUp() override { channel.attach(&device, 8); }

  // The six payload bytes after the command; at() throws if fewer reports were sent.
  [[nodiscard]] Bytes keyBytes(std::size_t report) const {
    const auto sent = device.reportBytes();
    return Bytes(sent.at(report).begin() + 2, sent.at(report).begin() + 8);
  }

  FakeCollection device;
  CommandChannel channel;
  PlaybackSignals signals;
  // Declared after device and channel, so both already exist when the player is built from them.
  MacroPlayer player{channel, signals};
  MacroStore store;
};

TEST_F(MacroPlayerTest, KeyStepsHoldUpToSixKeysInOrder) {
  struct Case {
    KeyCode code;
    std::uint8_t type;
    Bytes held;
  };
  const Case cases[] = {
      {4, kStepDown, {4, 0, 0, 0, 0, 0}},  {5, kStepDown, {4, 5, 0, 0, 0, 0}}, {6, kStepDown, {4, 5, 6, 0, 0, 0}},
      {7, kStepDown, {4, 5, 6, 7, 0, 0}},  {8, kStepDown, {4, 5, 6, 7, 8, 0}}, {9, kStepDown, {4, 5, 6, 7, 8, 9}},
      {10, kStepDown, {4, 5, 6, 7, 8, 9}},  // a seventh key is not added, the report still goes
      {10, kStepUp, {4, 5, 6, 7, 8, 9}},    // nor does releasing it change anything
      {6, kStepUp, {4, 5, 7, 8, 9, 0}},     // later keys move forward
      {4, 3, {4, 5, 7, 8, 9, 0}},           // an unknown step type changes nothing
      {4, kStepUp, {5, 7, 8, 9, 0, 0}},
  };
  // Each step sends exactly one report, so report i belongs to case i. The report payload and
  // heldKeys() must agree.
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    player.sendStep(cases[i].code, cases[i].type);
    EXPECT_EQ(device.reportBytes().at(i)[1], kCmdKeyState);
    EXPECT_EQ(keyBytes(i), cases[i].held) << "step " << i;
    EXPECT_EQ(Bytes(player.heldKeys().begin(), player.heldKeys().end()), cases[i].held);
  }
}

TEST_F(MacroPlayerTest, MouseButtonStepsClearTheirBitWhileHeld) {
  struct Case {
    KeyCode code;
    std::uint8_t type;
    std::uint8_t state;
  };
  // The state starts at 0xFF and each held button clears its bit. Left down gives 0xFE, then right
  // down after left up gives 0xFD, and middle down clears 0x04 for 0xF9. Code 243 and type 0
  // change nothing, and right up restores 0x02 for 0xFB.
  const Case cases[] = {
      {kKeyMouseLeft, kStepDown, 0xFE},   {kKeyMouseLeft, kStepUp, 0xFF}, {kKeyMouseRight, kStepDown, 0xFD},
      {kKeyMouseMiddle, kStepDown, 0xF9}, {243, kStepDown, 0xF9},         {kKeyMouseRight, 0, 0xF9},
      {kKeyMouseRight, kStepUp, 0xFB},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    player.sendStep(cases[i].code, cases[i].type);
    const Bytes report = device.reportBytes().at(i);
    EXPECT_EQ(report[1], kCmdMouseButtonState);
    EXPECT_EQ(report[3], cases[i].state) << "step " << i;
  }
  player.releaseAll();
  const auto sent = device.reportBytes();
  // releaseAll adds two reports, and the mouse button report is the second to last.
  ASSERT_EQ(sent.size(), std::size(cases) + 2);
  EXPECT_EQ(sent[sent.size() - 2][3], kMouseButtonsReleased);
}

TEST_F(MacroPlayerTest, EveryPassEndsWithTheReleaseReportsAndNoPassesSendNothing) {
  MacroRecord& record = store.userMacros[0];
  fill(record, {{kKeyMouseLeft, kStepDown, 0}, {4, kStepDown, 0}});
  // Zero and negative pass counts still return Done but send nothing.
  EXPECT_EQ(player.playMacro(store, record, 0), PlayEnd::Done);
  EXPECT_EQ(player.playMacro(store, record, -1), PlayEnd::Done);
  EXPECT_TRUE(device.reportBytes().empty());

  EXPECT_EQ(player.playMacro(store, record, 2), PlayEnd::Done);
  std::vector<std::pair<std::uint8_t, Bytes>> got;
  for (const Bytes& r : device.reportBytes()) got.emplace_back(r[1], Bytes(r.begin() + 2, r.end()));
  const Bytes leftDown{0, 0xFE, 0, 0, 0, 0};
  const Bytes keyDown{4, 0, 0, 0, 0, 0};
  const Bytes buttonsUp{4, 0xFF, 0, 0, 0, 0};  // byte 2 keeps the held key the last key report left
  const Bytes keysUp{0, 0, 0, 0, 0, 0};
  const std::vector<std::pair<std::uint8_t, Bytes>> pass{{kCmdMouseButtonState, leftDown},
                                                         {kCmdKeyState, keyDown},
                                                         {kCmdMouseButtonState, buttonsUp},
                                                         {kCmdKeyState, keysUp}};
  // Two passes are expected to be the one-pass sequence twice, since each pass ends with both
  // release reports.
  auto twoPasses = pass;
  twoPasses.insert(twoPasses.end(), pass.begin(), pass.end());
  EXPECT_EQ(got, twoPasses);
  EXPECT_EQ(player.mouseButtonState(), kMouseButtonsReleased);
}

TEST_F(MacroPlayerTest, StepsKeepTheirDelaysFromThePassStartAndTenMillisecondsBetweenReports) {
  MacroRecord& record = store.userMacros[0];
  const std::vector<StepSpec> steps{{4, kStepDown, 0}, {4, kStepUp, 5}, {5, kStepDown, 25}, {5, kStepUp, 12}};
  fill(record, steps);
  device.delaySend(1, 30ms);  // a late report: the next keeps the floor after it came back
  device.delaySend(4, 15ms);  // likewise inside the release
  const auto before = std::chrono::steady_clock::now();
  ASSERT_EQ(player.playMacro(store, record, 1), PlayEnd::Done);

  const auto sent = device.reports();
  ASSERT_EQ(sent.size(), 6u);
  // Due times from the start of the pass: each delay counts at least 10 ms; the release
  // reports follow 10 ms after the last delay and 10 ms after each other.
  std::vector<std::chrono::milliseconds> due{0ms};
  // With delays 0, 5, 25 and 12, each raised to at least 10 ms, the due times are 0, 10, 20, 45
  // and 57 ms. Step k's delay sets the time of report k+1.
  for (const StepSpec& s : steps)
    due.push_back(due.back() + std::max<std::chrono::milliseconds>(10ms, std::chrono::milliseconds(s.delay)));
  // The final step's due time becomes the first release report at 57 ms plus kReleaseWait, and the
  // second follows one kReleaseWait later.
  due.back() += kReleaseWait;
  due.push_back(due.back() + kReleaseWait);
  for (std::size_t i = 0; i < sent.size(); ++i) {
    // Only lower bounds are checked, because sleeps can overrun.
    EXPECT_GE(sent[i].began - before, due[i]) << "report " << i;
    if (i > 0) {
      // The gap is measured from the previous return, so the 30 ms hang on report 1 pushes report
      // 2 later.
      EXPECT_GE(sent[i].began - sent[i - 1].returned, kMinStepDelay) << "report " << i;
    }
  }
}

TEST_F(MacroPlayerTest, TheRecordIsReadStepByStepButItsStepCountOnce) {
  MacroRecord& record = store.userMacros[0];
  fill(record, {{4, kStepDown, 10}, {5, kStepDown, 10}});
  // The hook runs on the player's thread during the first send and edits the record under the
  // store's lock.
  device.onSend([&](std::size_t index) {
    if (index != 0) return;
    std::lock_guard lock(store.mutex);  // as the window's edits do
    record.setStep(1, 6, kStepDown);
    record.setStepCount(5);
  });
  ASSERT_EQ(player.playMacro(store, record, 1), PlayEnd::Done);
  const auto sent = device.reportBytes();
  ASSERT_EQ(sent.size(), 4u);  // two steps and the two release reports
  // Four reports show the original count of 2 was kept. Key 6 next to the still-held key 4 shows
  // step 1 was read after the edit.
  EXPECT_EQ(sent[1][2], 4);
  EXPECT_EQ(sent[1][3], 6);
}

}  // namespace
}  // namespace kov
