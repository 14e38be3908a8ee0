/*
 * Checks the rules behind the mouse settings: how a function code is classified and turned into a
 * device code, and how slider and step values become device or system values. It also checks the
 * limits kept when buttons, DPI levels, fire time and defaults change. Each test sets a
 * MouseSettings directly and reads its fields after a call.
 */
#include "core/settings/mouse_settings.hpp"

#include "core/device/device_protocol.hpp"
#include "core/settings/settings_table.hpp"

#include <gtest/gtest.h>

#include <array>

namespace kov {
namespace {

// Copy the button slots to and from an array, so a whole layout is set and compared in one
// expression.
std::array<std::int32_t, kButtonSlots> functions(const MouseSettings& s) {
  std::array<std::int32_t, kButtonSlots> out{};
  for (int i = 0; i < kButtonSlots; ++i) out[i] = s.buttonFunction[i];
  return out;
}

void setFunctions(MouseSettings& s, std::array<std::int32_t, kButtonSlots> codes) {
  for (int i = 0; i < kButtonSlots; ++i) s.buttonFunction[i] = codes[i];
}

TEST(FunctionCodes, ClassifyForTheDeviceAndTheTool) {
  const struct {
    std::int32_t code;
    std::uint8_t device;
    bool reportsDpi;
    FunctionKind kind;
  } cases[] = {
      {1, 1, false, FunctionKind::Mouse},       {5, 5, false, FunctionKind::Mouse},
      {6, 6, true, FunctionKind::Mouse},        {7, 0, false, FunctionKind::None},
      {11, 7, false, FunctionKind::Mouse},      {14, 10, false, FunctionKind::Mouse},
      {15, 11, true, FunctionKind::Mouse},      {16, 12, true, FunctionKind::Mouse},
      {17, 13, false, FunctionKind::Mouse},     {18, 0, false, FunctionKind::None},
      {21, 0, false, FunctionKind::MediaKey},   {30, 0, false, FunctionKind::MediaKey},
      {31, 0, false, FunctionKind::ConstMacro}, {38, 0, false, FunctionKind::ConstMacro},
      {39, 0, false, FunctionKind::Program},    {40, 0, false, FunctionKind::Program},
      {41, 0, false, FunctionKind::UserMacro},  {52, 0, false, FunctionKind::UserMacro},
      {53, 0, false, FunctionKind::None},       {0, 0, false, FunctionKind::None},
  };
  // In these cases codes 1 to 6 keep their number for the device and 11 to 17 drop by 4; a code
  // with no device number gives 0. Only 6, 15 and 16 report DPI.
  for (const auto& c : cases) {
    const auto f = deviceFunction(c.code);
    EXPECT_EQ(f.code, c.device) << c.code;
    EXPECT_EQ(f.reportsDpi, c.reportsDpi) << c.code;
    EXPECT_EQ(functionKind(c.code), c.kind) << c.code;
  }
}

TEST(FunctionCodes, ValueMappings) {
  // Index 5 gives the same device code as 4.
  EXPECT_EQ((std::array{dpiDeviceCode(0), dpiDeviceCode(1), dpiDeviceCode(2), dpiDeviceCode(3), dpiDeviceCode(4),
                        dpiDeviceCode(5)}),
            (std::array<std::uint8_t, 6>{4, 6, 7, 11, 13, 13}));
  EXPECT_EQ(dpiValue(4), 3200);
  EXPECT_EQ((std::array{ledDeviceCode(0), ledDeviceCode(1), ledDeviceCode(2), ledDeviceCode(3)}),
            (std::array<std::uint8_t, 4>{0, 3, 6, 7}));
  EXPECT_EQ(systemMouseSpeed(5), 10);
  EXPECT_EQ(systemMouseSpeed(9), 18);
  // Values past 9 are held at 18, as 200 shows.
  EXPECT_EQ(systemMouseSpeed(200), 18);
  EXPECT_EQ(defaultPointerSpeedStep(), 5) << "the step whose speed is the desktop's default";
  EXPECT_EQ(wheelScrollLines(0), 1);
  // In both samples the line count is the value plus one.
  EXPECT_EQ(wheelScrollLines(9), 10);
  EXPECT_EQ(deviceFireValue(7), 0);
  EXPECT_EQ(deviceFireValue(50), 6);
  EXPECT_EQ(deviceFireValue(300), 37);
}

TEST(ButtonFunctions, KeepOneLeftClickSlot) {
  const struct {
    std::array<std::int32_t, kButtonSlots> before;
    int slot;
    std::int32_t code;
    std::array<std::int32_t, kButtonSlots> after;
  } cases[] = {
      {{1, 2, 3, 5, 4, 6}, 0, 3, {3, 1, 3, 5, 4, 6}},    // the only left click moves to the next slot
      {{2, 2, 3, 5, 4, 1}, 5, 2, {2, 2, 3, 5, 4, 1}},    // the last slot keeps it
      {{1, 1, 3, 5, 4, 6}, 0, 24, {24, 1, 3, 5, 4, 6}},  // another slot still holds it
      {{1, 2, 3, 5, 4, 6}, 3, 41, {1, 2, 3, 41, 4, 6}},
  };
  // A left click (code 1) is always kept in some slot. If the slot held the only one, it moves to
  // the next slot and replaces what was there. A change to the last slot's only left click is not
  // made.
  for (const auto& c : cases) {
    MouseSettings s;
    setFunctions(s, c.before);
    setButtonFunction(s, c.slot, c.code);
    EXPECT_EQ(functions(s), c.after) << "slot " << c.slot << " code " << c.code;
  }

  MouseSettings zeros;
  // With every slot zero, slot 0 gets the left click and a change is reported. A second call finds
  // it and reports none.
  EXPECT_TRUE(ensureLeftClickSlot(zeros));
  EXPECT_EQ(functions(zeros), (std::array<std::int32_t, kButtonSlots>{1, 0, 0, 0, 0, 0}));
  EXPECT_FALSE(ensureLeftClickSlot(zeros));
}

TEST(DpiLevels, DisablingMovesTheCurrentLevelAndKeepsOneEnabled) {
  MouseSettings s;
  s.dpiLevelEnabled = {1, 0, 1, 0};
  s.dpiLevel = 0;
  toggleDpiLevelEnabled(s, 0);  // level 1 is off: the next enabled is 2
  EXPECT_EQ(s.dpiLevel, 2);
  EXPECT_EQ(s.dpiLevelEnabled, (std::array<std::uint8_t, 4>{0, 0, 1, 0}));

  toggleDpiLevelEnabled(s, 2);  // the only enabled level stays enabled and current
  EXPECT_EQ(s.dpiLevel, 2);
  EXPECT_EQ(s.dpiLevelEnabled, (std::array<std::uint8_t, 4>{0, 0, 1, 0}));

  toggleDpiLevelEnabled(s, 3);  // enabling
  toggleDpiLevelEnabled(s, 3);  // disabling a level that is not current changes nothing else
  EXPECT_EQ(s.dpiLevel, 2);
  EXPECT_EQ(s.dpiLevelEnabled, (std::array<std::uint8_t, 4>{0, 0, 1, 0}));

  selectDpiLevel(s, 1);  // disabled: nothing happens
  EXPECT_EQ(s.dpiLevel, 2);
  toggleDpiLevelEnabled(s, 1);
  selectDpiLevel(s, 1);
  EXPECT_EQ(s.dpiLevel, 1);

  setDpiStep(s, 3, 4);
  EXPECT_EQ(s.dpiStep[3], 4);
}

TEST(FireTime, SliderAndStepsStayInRange) {
  MouseSettings s;
  // A position is taken within a box that starts at 100 and is 150 wide: offset 0 gives 0, 75
  // gives 150, 149 gives 298.
  setFireTimeFromSlider(s, 100, 100, 150);
  EXPECT_EQ(s.fireTime, 0);
  setFireTimeFromSlider(s, 249, 100, 150);
  EXPECT_EQ(s.fireTime, 298);
  setFireTimeFromSlider(s, 175, 100, 150);
  EXPECT_EQ(s.fireTime, 150);
  setFireTimeFromSlider(s, 40, 100, 150);  // left of the box: clamped, never a wrapped huge value
  EXPECT_EQ(s.fireTime, 0);
  setFireTimeFromSlider(s, 175, 100, 0);  // a degenerate box changes nothing
  EXPECT_EQ(s.fireTime, 0);

  // Steps stay within 0 to 300: down from 0 stays 0, up from 300 stays 300.
  stepFireTime(s, -1);
  EXPECT_EQ(s.fireTime, 0);
  s.fireTime = 300;
  stepFireTime(s, +1);
  EXPECT_EQ(s.fireTime, 300);
  stepFireTime(s, -1);
  EXPECT_EQ(s.fireTime, 299);
}

TEST(BuiltInDefaults, KeepTheLoopMode) {
  MouseSettings s;
  s.macroLoopMode = 1;
  restoreBuiltInDefaults(s);
  EXPECT_EQ(functions(s), defaultButtonFunction);
  EXPECT_EQ(s.dpiStep, (std::array<std::int32_t, 4>{0, 1, 2, 4}));
  EXPECT_EQ(s.macroLoopMode, 1);
  EXPECT_EQ(s.fireTime, 50);
  EXPECT_EQ(s.pointerSpeed, 4);
  EXPECT_EQ(s.wheelSpeed, 2);
  EXPECT_EQ(s.usbSpeed, 2);
  // Restoring enables all four DPI levels, the mask's low four bits.
  EXPECT_EQ(dpiEnableMask(s), 0x0F);
  toggleMacroLoopMode(s);
  EXPECT_EQ(s.macroLoopMode, 0);
}

}  // namespace
}  // namespace kov
