/*
 * Tests MacroRecord, the fixed byte image of one macro, and step editing on a MacroStore. The
 * record keeps a 40-byte UTF-16 name, then repeat mode, 16-bit repeat count and step count at
 * bytes 40 to 43. Next come 255 two-byte steps (code, type) from byte 44 and 255 little-endian
 * delays from byte 554. Accessors read and write those offsets and ignore indices outside 0 to
 * 254. insertStep, deleteStep and setDelay address a user macro by slot and move each step
 * together with its delay; MacroStore also maps function codes to user and constant slots.
 */
#include "core/macros/macro_record.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kov {
namespace {

TEST(MacroRecord, FieldsSitAtTheirByteOffsetsLittleEndian) {
  MacroRecord r;
  r.setName(u"M1");
  r.setRepeatMode(1);
  r.setRepeatCount(0x1234);
  r.setStepCount(3);
  ASSERT_TRUE(r.setStep(0, 4, kStepDown));
  ASSERT_TRUE(r.setStep(254, kKeyMouseMiddle, kStepUp));
  ASSERT_TRUE(r.setDelay(0, 0xABCD));
  ASSERT_TRUE(r.setDelay(254, 0x0102));

  // Offsets: the name's UTF-16 units at 0 and 2, mode at 40, count at 41 and 42 low byte first,
  // step count at 43, step 0 at 44, step 254 at 44 + 2·254 = 552, delay 0 at 554 and delay 254 at
  // 554 + 2·254 = 1062.
  MacroRecord expected;
  expected.bytes[0] = 'M';
  expected.bytes[2] = '1';
  expected.bytes[40] = 1;
  expected.bytes[41] = 0x34;
  expected.bytes[42] = 0x12;
  expected.bytes[43] = 3;
  expected.bytes[44] = 4;
  expected.bytes[45] = kStepDown;
  expected.bytes[552] = kKeyMouseMiddle;
  expected.bytes[553] = kStepUp;
  expected.bytes[554] = 0xCD;
  expected.bytes[555] = 0xAB;
  expected.bytes[1062] = 0x02;
  expected.bytes[1063] = 0x01;
  EXPECT_EQ(r.bytes, expected.bytes);
  EXPECT_EQ(r.repeatCount(), 0x1234);
  EXPECT_EQ(r.delay(0), 0xABCD);
  EXPECT_EQ(r.stepCode(254), kKeyMouseMiddle);
}

TEST(MacroRecord, StepAccessOutsideTheSlotsReadsZeroAndWritesNothing) {
  MacroRecord r;
  r.bytes.fill(0x5A);
  const MacroRecord before = r;
  // One below the first slot, one past the last, and far past.
  for (int k : {-1, 255, 100000}) {
    EXPECT_EQ(r.stepCode(k), 0) << k;
    EXPECT_EQ(r.stepType(k), 0) << k;
    EXPECT_EQ(r.delay(k), 0) << k;
    EXPECT_FALSE(r.setStep(k, 4, kStepDown)) << k;
    EXPECT_FALSE(r.setDelay(k, 1)) << k;
  }
  // Nothing outside the slots was written.
  EXPECT_EQ(r, before);
}

TEST(MacroRecordName, IsCutToNineteenUnitsAndNeverTouchesTheRepeatFields) {
  const struct {
    std::u16string in;
    std::u16string stored;
  } cases[] = {
      {u"", u""},
      {u"Combo", u"Combo"},
      {u"1234567890123456789", u"1234567890123456789"},
      {u"1234567890123456789012345", u"1234567890123456789"},
      {u"123456789012345678\U0001F600", u"123456789012345678"},  // a pair is not split
      {u"12345678901234567\U0001F600", u"12345678901234567\U0001F600"},
      {u"连招一", u"连招一"},
  };
  for (const auto& c : cases) {
    MacroRecord r;
    // Filling the name and repeat fields first would show any overrun into them by the shorter
    // name.
    r.setName(u"previous name, long");
    r.setRepeatMode(7);
    r.setRepeatCount(0xFFFF);
    r.setName(c.in);
    EXPECT_EQ(r.name(), c.stored);
    EXPECT_EQ(r.bytes[38], 0);  // the NUL always fits
    EXPECT_EQ(r.bytes[39], 0);
    EXPECT_EQ(r.repeatMode(), 7);
    EXPECT_EQ(r.repeatCount(), 0xFFFF);
  }
}

TEST(MacroRecordName, ConvertsUtf8AndStopsAtTheFieldEndWithoutANul) {
  MacroRecord r;
  r.setNameUtf8("宏 1");
  EXPECT_EQ(r.nameUtf8(), "宏 1");
  EXPECT_EQ(r.bytes[0], 0x8F);  // U+5B8F, low byte first
  EXPECT_EQ(r.bytes[1], 0x5B);

  // A name field from a file may hold no NUL at all.
  for (std::size_t i = 0; i < kNameBytes; ++i) r.bytes[i] = 'x';
  r.setRepeatMode(1);  // the byte after the field is not a NUL either
  // name() stops at the 20-unit field end rather than running into the mode byte.
  EXPECT_EQ(r.name().size(), 20u);
}

// A user macro whose step k is (code 10 + k, kStepDown) with delay 100 + k.
class StepEditTest : public ::testing::Test {
 protected:
  MacroStore store;

  // Fills user macro slot macro with steps steps as the class comment describes.
  void fill(int macro, int steps) {
    MacroRecord& r = store.userMacros.at(static_cast<std::size_t>(macro));
    r.setStepCount(static_cast<std::uint8_t>(steps));
    for (int k = 0; k < steps; ++k) {
      r.setStep(k, static_cast<KeyCode>(10 + k), kStepDown);
      r.setDelay(k, static_cast<std::uint16_t>(100 + k));
    }
  }
  struct Step {
    int code, type, delay;
    bool operator==(const Step&) const = default;
  };
  // Lists only steps below stepCount, so bytes past the count do not show.
  std::vector<Step> steps(int macro) const {
    const MacroRecord& r = store.userMacros.at(static_cast<std::size_t>(macro));
    std::vector<Step> out;
    for (int k = 0; k < r.stepCount(); ++k) out.push_back({r.stepCode(k), r.stepType(k), r.delay(k)});
    return out;
  }
};

TEST_F(StepEditTest, InsertMovesLaterStepsWithTheirDelays) {
  fill(2, 3);
  EXPECT_EQ(insertStep(store, 2, 0, kKeyMouseLeft, kStepDown), InsertStepResult::Inserted);
  // A new step gets delay 30; types read 1 for kStepDown and 2 for kStepUp.
  EXPECT_EQ(steps(2), (std::vector<Step>{{240, 1, 30}, {10, 1, 100}, {11, 1, 101}, {12, 1, 102}}));
  EXPECT_EQ(insertStep(store, 2, 2, 4, kStepUp), InsertStepResult::Inserted);
  // With 5 steps, position 5 is one past the last and appends.
  EXPECT_EQ(insertStep(store, 2, 5, 5, kStepUp), InsertStepResult::Inserted);  // at the end
  EXPECT_EQ(steps(2),
            (std::vector<Step>{{240, 1, 30}, {10, 1, 100}, {4, 2, 30}, {11, 1, 101}, {12, 1, 102}, {5, 2, 30}}));
}

TEST_F(StepEditTest, InsertStopsAtTheStepLimit) {
  // Inserts stop at kMaxMacroSteps steps, 254 here, one fewer than the 255 slots.
  fill(0, kMaxMacroSteps - 1);
  EXPECT_EQ(insertStep(store, 0, 0, 4, kStepDown), InsertStepResult::Inserted);
  EXPECT_EQ(store.userMacros[0].stepCount(), 254);

  const MacroRecord full = store.userMacros[0];
  EXPECT_EQ(insertStep(store, 0, 0, 4, kStepDown), InsertStepResult::Overflow);
  EXPECT_EQ(store.userMacros[0], full);

  // A count already at the slot limit also overflows.
  store.userMacros[0].setStepCount(255);  // possible from a file
  EXPECT_EQ(insertStep(store, 0, 255, 4, kStepDown), InsertStepResult::Overflow);
}

TEST_F(StepEditTest, InsertRefusesAnUnknownMacroOrAPositionPastTheEnd) {
  fill(0, 2);
  const MacroRecord before = store.userMacros[0];
  EXPECT_EQ(insertStep(store, 0, 3, 4, kStepDown), InsertStepResult::Refused);
  EXPECT_EQ(insertStep(store, 0, -1, 4, kStepDown), InsertStepResult::Refused);
  EXPECT_EQ(store.userMacros[0], before);
  for (int macro : {-1, kMaxUserMacros, kMaxUserMacros + 1})
    EXPECT_EQ(insertStep(store, macro, 0, 4, kStepDown), InsertStepResult::Refused) << macro;
  // Refused calls write into neither the blank nor the constant records.
  EXPECT_EQ(store.blankMacro, MacroRecord{});
  EXPECT_EQ(store.constMacros[0], MacroRecord{});
}

TEST_F(StepEditTest, DeleteMovesLaterStepsDownWithTheirDelays) {
  fill(1, 4);
  EXPECT_TRUE(deleteStep(store, 1, 1));
  EXPECT_EQ(steps(1), (std::vector<Step>{{10, 1, 100}, {12, 1, 102}, {13, 1, 103}}));

  // The last step, or a position past it, only lowers the count; the slot keeps its bytes.
  EXPECT_TRUE(deleteStep(store, 1, 2));
  EXPECT_TRUE(deleteStep(store, 1, 200));
  EXPECT_EQ(steps(1), (std::vector<Step>{{10, 1, 100}}));
  // Slot 1 lies past the count and keeps the 12 left by the first delete.
  EXPECT_EQ(store.userMacros[1].stepCode(1), 12);
}

TEST_F(StepEditTest, DeleteFromAnEmptyMacroLeavesItEmpty) {
  // Deleting from an empty macro still reports success.
  EXPECT_TRUE(deleteStep(store, 0, 0));
  EXPECT_EQ(store.userMacros[0].stepCount(), 0);
  fill(0, 255);  // a full record from a file: the move reaches the last slot and no further
  EXPECT_TRUE(deleteStep(store, 0, 0));
  EXPECT_EQ(store.userMacros[0].stepCount(), 254);
  // Step 253 now holds the code that was in step 254.
  EXPECT_EQ(store.userMacros[0].stepCode(253), static_cast<KeyCode>(10 + 254));
  EXPECT_FALSE(deleteStep(store, -1, 0));
  EXPECT_FALSE(deleteStep(store, 12, 0));
  EXPECT_FALSE(deleteStep(store, 0, -1));
}

TEST_F(StepEditTest, SetDelayStoresSixteenBitsOnlyInsideTheSlots) {
  // Slot 254's delay sits at bytes 1062 and 1063.
  EXPECT_TRUE(setDelay(store, 3, 254, 65535));
  EXPECT_EQ(store.userMacros[3].bytes[1062], 0xFF);
  EXPECT_EQ(store.userMacros[3].bytes[1063], 0xFF);
  EXPECT_FALSE(setDelay(store, 3, 255, 1));
  EXPECT_FALSE(setDelay(store, 12, 0, 1));
}

TEST(MacroStore, FunctionCodesSelectTheirSlots) {
  MacroStore store;
  // User macros take function codes 41 to 52 and constant macros 31 to 38; every other code,
  // including 39 and 40 between them, gives nullptr.
  EXPECT_EQ(store.macroForFunctionCode(41), &store.userMacros[0]);
  EXPECT_EQ(store.macroForFunctionCode(52), &store.userMacros[11]);
  EXPECT_EQ(store.macroForFunctionCode(31), &store.constMacros[0]);
  EXPECT_EQ(store.macroForFunctionCode(38), &store.constMacros[7]);
  for (int code : {-1, 0, 1, 30, 39, 40, 53, 255}) EXPECT_EQ(store.macroForFunctionCode(code), nullptr) << code;

  EXPECT_EQ(store.userMacro(11), &store.userMacros[11]);
  EXPECT_EQ(store.constMacro(7), &store.constMacros[7]);
  EXPECT_EQ(store.userMacro(-1), nullptr);
  EXPECT_EQ(store.userMacro(12), nullptr);  // the blank record is not a user slot
  EXPECT_EQ(store.constMacro(8), nullptr);
}

}  // namespace
}  // namespace kov
