// What a press on the mouse does is what the mouse was last configured with, through the real
// window: after profile 3 is applied, every button whose function the tool runs (a media key, a
// program, a constant macro, a user macro repeated twice) does the same after each kind of change
// the window makes without applying it, and after a resume from sleep. A DPI change made on the
// mouse goes into the profile on the mouse, not into one the window only shows.

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "ui/pickers/function_picker.hpp"
#include "ui/pickers/picker_controller.hpp"
#include "window_rig.hpp"

namespace kov::wintest {
namespace {

// Profile 3 as the user set it up: a program, a constant macro, a media key, a user macro, and the
// DPI cycle on the mouse's own buttons 2..6.
constexpr int kProgramSlot = 1;     // the calculator
constexpr int kConstMacroSlot = 2;  // constant macro 1
constexpr int kVolumeUpSlot = 3;    // the front side button
constexpr int kUserMacroSlot = 4;   // user macro 1, played twice
constexpr int kDpiCycleSlot = 5;
constexpr std::uint8_t kKeyState = 0x15;
constexpr std::uint8_t kButtonState = 0x16;  // each pass of a macro ends with one
constexpr std::uint8_t kConsumerKey = 0x17;

void profile3WithToolRunButtons(const std::string& folder) {
  std::string config = test::readFile(KOV_RES_DIR "/config.ini");
  const std::size_t section = config.find("[Config3]");
  const std::string keys = "K1=2\nK2=3\nK3=24\nK4=25\nK5=29\n";
  const std::size_t at = config.find(keys, section);
  ASSERT_NE(at, std::string::npos);
  config.replace(at, keys.size(), "K1=39\nK2=31\nK3=24\nK4=41\nK5=6\n");
  test::writeFile(folder + "/config.ini", config);
}

// What one press of a button made the tool do, once its function has ended.
struct Outcome {
  std::vector<std::vector<std::uint8_t>> reports;
  std::vector<ProgramLauncher::Program> programs;
  bool operator==(const Outcome&) const = default;
};

Outcome pressOnce(WindowRig& rig, int slot) {
  VirtualMouse& mouse = rig.mouse();
  mouse.clearReports();
  const std::size_t programsBefore = rig.programs().started().size();
  QSignalSpy busy(&rig.device(), &DeviceLink::busyChanged);
  const int button = slotDeviceButton[static_cast<std::size_t>(slot)];
  (void)mouse.press(button);
  (void)mouse.release(button);
  // The button is let go and whatever it started has ended.
  const auto idleAgain = [&] {
    for (const QList<QVariant>& told : busy)
      if (!told.at(0).toBool()) return true;
    return false;
  };
  EXPECT_TRUE(QTest::qWaitFor(idleAgain, 10000)) << "the press of slot " << slot << " never ended";
  EXPECT_TRUE(QTest::qWaitFor([&] { return !rig.device().busy(); }, 10000));
  Outcome out;
  for (const ReceivedReport& r : rig.mouse().reports().entries) out.reports.push_back(r.bytes);
  const auto started = rig.programs().started();
  out.programs.assign(started.begin() + static_cast<std::ptrdiff_t>(programsBefore), started.end());
  return out;
}

std::size_t countCommand(const Outcome& o, std::uint8_t command) {
  return static_cast<std::size_t>(std::count_if(o.reports.begin(), o.reports.end(), [command](const auto& bytes) {
    return bytes.size() > 3 && bytes[1] == command;
  }));
}

// Gives the button at `slot` a function through its picker as a pointer does: row `pickerRow`
// (1..6), or row `categoryRow` of the category behind picker row 7..10.
void pickFunction(WindowRig& rig, int slot, int pickerRow, int categoryRow = 0) {
  rig.clickElement(slotElement(slot));
  auto* pickers = rig.window().findChild<PickerController*>();
  ASSERT_TRUE(pickers != nullptr && pickers->isOpen()) << "no picker for slot " << slot;
  FunctionPicker* picker = pickers->picker();
  const auto rowCentre = [](const PickerList& list, int row) {
    return QPoint(list.pickerWidth() / 2, (row - 1) * list.rowHeight() + list.rowHeight() / 2);
  };
  if (categoryRow == 0) {
    QTest::mouseClick(picker->windowHandle(), Qt::LeftButton, {}, rowCentre(*picker, pickerRow));
  } else {
    QTest::mouseMove(picker->windowHandle(), rowCentre(*picker, pickerRow));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return picker->categoryPicker() != nullptr && picker->categoryPicker()->isVisible(); }, 5000));
    CategoryPicker* category = picker->categoryPicker();
    QTest::mouseMove(category->windowHandle(), rowCentre(*category, categoryRow));
    QTest::mouseClick(category->windowHandle(), Qt::LeftButton, {}, rowCentre(*category, categoryRow));
  }
  ASSERT_TRUE(QTest::qWaitFor([&] { return !pickers->isOpen(); }, 5000)) << "the picker stayed open";
}

// Every tool-run button of profile 3 given another function: a mouse function, Mute in place of
// Volume up, user macro 2 in place of user macro 1.
void otherFunctions(WindowRig& rig) {
  pickFunction(rig, kProgramSlot, 2);      // Right click
  pickFunction(rig, kConstMacroSlot, 3);   // Middle click
  pickFunction(rig, kVolumeUpSlot, 8, 8);  // media keys: Mute
  pickFunction(rig, kUserMacroSlot, 9, 2);
  const auto& f = rig.model().settings.buttonFunction;
  ASSERT_EQ(f[kProgramSlot].load(), 2);
  ASSERT_EQ(f[kConstMacroSlot].load(), 3);
  ASSERT_EQ(f[kVolumeUpSlot].load(), 28);
  ASSERT_EQ(f[kUserMacroSlot].load(), 42);
}

TEST(WindowApplied, ToolRunButtonsDoWhatWasAppliedAfterEachKindOfChangeNotApplied) {
  const struct {
    const char* name;
    std::function<void(WindowRig&)> change;
  } changes[] = {
      {"profile 1 chosen in the strip", [](WindowRig& rig) { rig.clickElement(profileElement(1)); }},
      {"each button given another function", otherFunctions},
      {"other functions saved in the profile",
       [](WindowRig& rig) {
         otherFunctions(rig);
         rig.clickElement(MainElement::Save);
       }},
      {"loop mode switched on",
       [](WindowRig& rig) {
         rig.showPage(Page::MacrosAndSpeed);
         rig.clickElement(AdvancedElement::LoopMode);
         ASSERT_EQ(rig.model().settings.macroLoopMode.load(), 1);
       }},
      {"every page shown",
       [](WindowRig& rig) {
         rig.showPage(Page::MacrosAndSpeed);
         rig.showPage(Page::Lighting);
         rig.showPage(Page::ButtonsAndDpi);
       }},
  };
  const int slots[] = {kProgramSlot, kConstMacroSlot, kVolumeUpSlot, kUserMacroSlot};
  for (const auto& c : changes) {
    SCOPED_TRACE(c.name);
    WindowRig rig(nullptr, profile3WithToolRunButtons);
    ASSERT_TRUE(rig.started());
    {
      std::lock_guard lock(rig.model().macros.mutex);
      MacroRecord& macro = rig.model().macros.userMacros[0];
      macro.setRepeatMode(1);
      macro.setRepeatCount(2);
    }
    rig.clickElement(profileElement(3));
    rig.clickElement(MainElement::Apply);
    rig.settle();

    std::vector<Outcome> applied;
    for (const int slot : slots) applied.push_back(pressOnce(rig, slot));
    // What profile 3 runs.
    EXPECT_EQ(applied[0].programs, std::vector{ProgramLauncher::Program::Calculator});
    EXPECT_GT(countCommand(applied[1], kKeyState), 0u) << "the constant macro played nothing";
    ASSERT_EQ(applied[2].reports.size(), 1u);
    ASSERT_GE(applied[2].reports[0].size(), 4u);
    EXPECT_EQ(std::vector(applied[2].reports[0].begin(), applied[2].reports[0].begin() + 4),
              (std::vector<std::uint8_t>{0x07, kConsumerKey, 0x00, 0xE9}))
        << "Volume up";
    EXPECT_EQ(countCommand(applied[3], kButtonState), 2u) << "user macro 1 plays twice";

    c.change(rig);
    rig.settle();
    ASSERT_EQ(rig.peer().unappliedQuestion(), nullptr);
    for (std::size_t i = 0; i < std::size(slots); ++i)
      EXPECT_TRUE(pressOnce(rig, slots[i]) == applied[i]) << "slot " << slots[i] << " does something else";
  }
}

TEST(WindowApplied, ADpiChangeOnTheMouseGoesIntoTheProfileOnTheMouse) {
  WindowRig rig(nullptr, profile3WithToolRunButtons);
  ASSERT_TRUE(rig.started());
  rig.clickElement(profileElement(3));
  rig.clickElement(MainElement::Apply);
  rig.settle();
  ASSERT_EQ(rig.configValue("Config3", "DPI_LEVEL"), "1");
  rig.clickElement(profileElement(1));  // shown, not applied
  ASSERT_EQ(rig.model().settings.dpiLevel.load(), 0);

  QSignalSpy changed(&rig.device(), &DeviceLink::dpiChanged);
  (void)rig.mouse().press(slotDeviceButton[kDpiCycleSlot]);
  (void)rig.mouse().release(slotDeviceButton[kDpiCycleSlot]);
  ASSERT_TRUE(QTest::qWaitFor([&] { return changed.count() == 1; }, 10000));
  EXPECT_EQ(rig.mouse().state().dpiLevel, 2);
  EXPECT_EQ(rig.configValue("Config3", "DPI_LEVEL"), "2") << "the profile on the mouse";
  EXPECT_EQ(rig.configValue("Config1", "DPI_LEVEL"), "0") << "a profile only shown";
  EXPECT_EQ(rig.model().settings.dpiLevel.load(), 0) << "the window shows profile 1 as it is";

  // Shown again, profile 3 has the mouse's level; hidden, the window shows what the mouse has.
  rig.clickElement(profileElement(3));
  EXPECT_EQ(rig.model().settings.dpiLevel.load(), 2);
  rig.clickElement(profileElement(1));
  rig.clickElement(MainElement::Hide);
  EXPECT_EQ(rig.configValue("Config6", "DPI_LEVEL"), "2");
  EXPECT_EQ(rig.model().runtime.currentConfig.load(), 3);
  EXPECT_EQ(rig.model().settings.dpiLevel.load(), 2);
}

// A resume gives the mouse again what it had, at the level it was at: not the buttons the window
// holds unapplied, and nothing is written.
TEST(WindowApplied, AResumeSendsWhatTheMouseHadNotTheEditsNotApplied) {
  WindowRig rig(nullptr, profile3WithToolRunButtons);
  ASSERT_TRUE(rig.started());
  rig.clickElement(profileElement(3));
  rig.clickElement(MainElement::Apply);
  rig.settle();
  QSignalSpy busy(&rig.device(), &DeviceLink::busyChanged);
  (void)rig.mouse().press(slotDeviceButton[kDpiCycleSlot]);  // level 2 chosen on the mouse
  (void)rig.mouse().release(slotDeviceButton[kDpiCycleSlot]);
  ASSERT_TRUE(QTest::qWaitFor([&] { return rig.configValue("Config3", "DPI_LEVEL") == "2"; }, 10000));
  // That press has ended for the window too, so that its end is not taken for the next one's.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !busy.isEmpty() && !busy.last().at(0).toBool(); }, 10000));
  const Outcome before = pressOnce(rig, kVolumeUpSlot);
  ASSERT_EQ(before.reports.size(), 1u) << "Volume up, as applied";
  const std::string file = test::readFile(rig.configFile());
  otherFunctions(rig);
  rig.mouse().clearReports();

  rig.device().resendApplied();  // what the tool does when logind says the machine woke up
  ASSERT_TRUE(QTest::qWaitFor([&] { return rig.mouse().reports().entries.size() >= 13; }, 10000));
  rig.device().waitUntilSent();
  EXPECT_EQ(rig.mouse().reports().entries.size(), 13u);
  EXPECT_EQ(rig.mouse().state().dpiLevel, 2) << "the level chosen on the mouse";
  EXPECT_TRUE(pressOnce(rig, kVolumeUpSlot) == before) << "Volume up as applied, not Mute";
  EXPECT_EQ(test::readFile(rig.configFile()), file) << "a resume writes nothing";
  rig.clickElement(MainElement::Hide);
  EXPECT_NE(rig.peer().unappliedQuestion(), nullptr) << "the edits are still the window's, unapplied";
}

}  // namespace
}  // namespace kov::wintest
