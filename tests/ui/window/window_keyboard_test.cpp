// The real window from the keyboard alone: Tab and Shift+Tab walk every control of each page in
// reading order (the macro page's child controls among them, with the real keyboard focus);
// Space, Enter and the arrows act as clicks do, so a button set to a media key through the
// picker and a DPI stop changed and applied reach the virtual mouse; Escape closes a picker;
// nothing is drawn differently until the first Tab. The accessibility tree names, roles and
// values every control of each page in both languages.

#include "app/window_keyboard.hpp"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QFontMetrics>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QListWidget>
#include <QTest>
#include <QTimer>
#include <string>
#include <vector>

#include "core/settings/language_table.hpp"
#include "app/about_dialog.hpp"
#include "app/version.hpp"
#include "ui/window/page_painter.hpp"
#include "ui/window/skin_fonts.hpp"
#include "ui/macro_page/editable_list.hpp"
#include "ui/pickers/function_picker.hpp"
#include "ui/pickers/picker_controller.hpp"
#include "ui/pickers/skinned_question.hpp"
#include "window_rig.hpp"

namespace kov::wintest {
namespace {

WindowKeyboard& keyboardOf(WindowRig& rig) {
  auto* keyboard = rig.window().findChild<WindowKeyboard*>();
  EXPECT_NE(keyboard, nullptr);
  return *keyboard;
}

// The key goes where the application sends it: the widget with the keyboard focus, else the
// window.
QWidget* keyTarget(WindowRig& rig) {
  QWidget* focus = QApplication::focusWidget();
  return focus != nullptr ? focus : &rig.window();
}

void key(WindowRig& rig, Qt::Key k, Qt::KeyboardModifiers modifiers = {}) {
  QTest::keyClick(keyTarget(rig), k, modifiers);
  QCoreApplication::processEvents();
}

// The control in focus, as "kind:n:element" (the table below reads it so).
std::string focused(WindowRig& rig) {
  WindowKeyboard& keyboard = keyboardOf(rig);
  const int index = keyboard.focusIndex();
  if (index < 0) return "none";
  const PageControl c = keyboard.controls()[static_cast<std::size_t>(index)];
  return std::to_string(static_cast<int>(c.kind)) + ":" + std::to_string(c.n) + ":" + std::to_string(c.element);
}

std::string id(ControlKind kind, int n, int element) {
  return std::to_string(static_cast<int>(kind)) + ":" + std::to_string(n) + ":" + std::to_string(element);
}
std::string cmd(MainElement e) { return id(ControlKind::Command, 0, static_cast<int>(e)); }
std::string cmd(AdvancedElement e) { return id(ControlKind::Command, 0, static_cast<int>(e)); }
std::string child(ChildControl c) { return id(ControlKind::ChildControl, static_cast<int>(c), 0); }

// Tabs until the control in focus is `target`, at most once round the page.
bool tabTo(WindowRig& rig, const std::string& target, Qt::KeyboardModifiers modifiers = {}) {
  for (int i = 0; i < 60 && focused(rig) != target; ++i) key(rig, Qt::Key_Tab, modifiers);
  return focused(rig) == target;
}

std::vector<std::string> commonStrip() {
  std::vector<std::string> strip;
  for (int p = 1; p <= kProfileCount; ++p) strip.push_back(cmd(profileElement(p)));
  for (const MainElement e :
       {MainElement::Save, MainElement::Apply, MainElement::Import, MainElement::Export, MainElement::Restore,
        MainElement::Applications, MainElement::Hide, MainElement::Logo, MainElement::LanguageChinese,
        MainElement::LanguageEnglish, MainElement::Minimise, MainElement::Close})
    strip.push_back(cmd(e));
  return strip;
}

struct PageOrder {
  Page page;
  std::vector<std::string> middle;  // between the page tabs and the common strip
};

TEST(WindowKeyboard, TabWalksEveryControlOfEachPageInReadingOrderAndShiftTabBack) {
  WindowRig rig;
  ASSERT_TRUE(rig.started());
  const auto tab = [](MainElement e, Page page) {
    return id(ControlKind::PageTab, static_cast<int>(page), static_cast<int>(e));
  };
  const auto slot = [](int s) { return id(ControlKind::ButtonSlot, s, static_cast<int>(slotElement(s))); };
  const auto dpi = [](int level) {
    return id(ControlKind::DpiLevel, level, static_cast<int>(dpiEnableElement(level)));
  };
  const std::vector<PageOrder> table = {
      {Page::ButtonsAndDpi,
       {// The slots row by row as the skin shows them: left, right.
        slot(0), slot(1), slot(3), slot(2), slot(4), slot(5), dpi(0), dpi(1), dpi(2), dpi(3),
        id(ControlKind::Wheel, 0, static_cast<int>(MainElement::WheelNormal))}},
      {Page::MacrosAndSpeed,
       {child(ChildControl::MacroList), child(ChildControl::NameEdit), child(ChildControl::StepList),
        cmd(AdvancedElement::AddMacro), cmd(AdvancedElement::DeleteMacro), cmd(AdvancedElement::Record),
        cmd(AdvancedElement::RepeatMode), child(ChildControl::RepeatEdit), cmd(AdvancedElement::SetRepeatCount),
        cmd(AdvancedElement::ImportMacros), cmd(AdvancedElement::ExportMacros),
        id(ControlKind::PointerSpeed, 0, static_cast<int>(pointerSpeedElement(0))),
        id(ControlKind::WheelLines, 0, static_cast<int>(wheelLinesElement(0))),
        id(ControlKind::FireInterval, 0, static_cast<int>(AdvancedElement::FireMinus)),
        cmd(AdvancedElement::LoopMode)}},
      {Page::Lighting, {id(ControlKind::LightingMode, 0, static_cast<int>(lightingModeElement(0)))}},
  };
  for (const PageOrder& page : table) {
    rig.showPage(page.page);
    rig.move(WindowRig::emptySkin());
    QLineEdit* repeatBox = rig.window().findChild<QLineEdit*>(QStringLiteral("repeatCountBox"));
    if (page.page == Page::MacrosAndSpeed) {
      // The repeat count takes the focus while the macro repeats a count of times.
      ASSERT_NE(repeatBox, nullptr);
      if (!repeatBox->isEnabled()) rig.clickElement(AdvancedElement::RepeatMode);
      ASSERT_TRUE(repeatBox->isEnabled());
    }
    std::vector<std::string> expected = {tab(MainElement::TabMain, Page::ButtonsAndDpi),
                                         tab(MainElement::TabAdvanced, Page::MacrosAndSpeed),
                                         tab(MainElement::TabColour, Page::Lighting)};
    expected.insert(expected.end(), page.middle.begin(), page.middle.end());
    const std::vector<std::string> strip = commonStrip();
    expected.insert(expected.end(), strip.begin(), strip.end());

    // From wherever the focus was, the first control comes after the last.
    ASSERT_TRUE(tabTo(rig, expected.back())) << "page " << int(page.page);
    std::vector<std::string> walked;
    for (std::size_t i = 0; i < expected.size(); ++i) {
      key(rig, Qt::Key_Tab);
      walked.push_back(focused(rig));
      // A child control has the application's keyboard focus; a skin control leaves it with
      // the window.
      const bool isChild = expected[i].rfind(std::to_string(static_cast<int>(ControlKind::ChildControl)) + ":", 0) == 0;
      if (isChild) {
        EXPECT_NE(QApplication::focusWidget(), &rig.window()) << "page " << int(page.page) << " stop " << i;
      }
    }
    EXPECT_EQ(walked, expected) << "page " << int(page.page);
    std::vector<std::string> back;
    for (std::size_t i = 0; i < expected.size(); ++i) {
      key(rig, Qt::Key_Backtab, Qt::ShiftModifier);
      back.push_back(focused(rig));
    }
    std::vector<std::string> reversed(expected.rbegin() + 1, expected.rend());
    reversed.push_back(expected.back());
    EXPECT_EQ(back, reversed) << "page " << int(page.page);
    if (page.page == Page::MacrosAndSpeed) {
      // A repeat count that does not count (a macro played while held) is passed by.
      rig.clickElement(AdvancedElement::RepeatMode);
      ASSERT_FALSE(repeatBox->isEnabled());
      ASSERT_TRUE(tabTo(rig, cmd(AdvancedElement::RepeatMode)));
      key(rig, Qt::Key_Tab);
      EXPECT_EQ(focused(rig), cmd(AdvancedElement::SetRepeatCount));
    }
  }
}

TEST(WindowKeyboard, NothingIsDrawnUntilTheFirstTabThenTheMarkFollowsTheFocusAndAClickHidesIt) {
  WindowRig rig;
  ASSERT_TRUE(rig.started());
  rig.move(WindowRig::emptySkin());
  const QImage before = rig.compose();
  key(rig, Qt::Key_Space);
  key(rig, Qt::Key_Right);
  EXPECT_EQ(rig.compose(), before) << "keys before the first Tab changed the page";
  EXPECT_EQ(focused(rig), "none");

  key(rig, Qt::Key_Tab);  // the first page tab
  const QImage marked = rig.compose();
  const QRect tab = rig.rect(MainElement::TabMain);
  const QColor accent = marked.pixelColor(tab.left() - 2, tab.center().y());
  EXPECT_GT(accent.red(), 150) << "no mark beside the page tab";
  EXPECT_LT(accent.green(), 120);
  // Nowhere but round the tab (its two lines).
  const QImage cut = marked.copy(0, tab.bottom() + 7, marked.width(), marked.height() - tab.bottom() - 7);
  EXPECT_EQ(cut, before.copy(0, tab.bottom() + 7, before.width(), before.height() - tab.bottom() - 7));

  rig.click(WindowRig::emptySkin());
  rig.move(WindowRig::emptySkin());
  EXPECT_EQ(rig.compose(), before) << "the mark stayed after a click";

  // The focus moving by itself (a child control with the focus goes with its page) shows no
  // mark either.
  rig.showPage(Page::MacrosAndSpeed);
  auto* list = rig.window().findChild<QListWidget*>(QStringLiteral("macroList"));
  ASSERT_NE(list, nullptr);
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
  ASSERT_EQ(QApplication::focusWidget(), list);
  rig.showPage(Page::ButtonsAndDpi);
  rig.move(WindowRig::emptySkin());
  EXPECT_FALSE(keyboardOf(rig).markShown());
  EXPECT_EQ(rig.compose(), before) << "a page switch showed the mark";
}

TEST(WindowKeyboard, TabArrowsAndSpaceAloneSetAButtonToAMediaKeyChangeADpiStopAndApply) {
  WindowRig rig;
  ASSERT_TRUE(rig.started());
  rig.move(WindowRig::emptySkin());
  MouseSettings& s = rig.model().settings;

  // The right button's picker: its first row is lit; Down to the media keys, Right into them,
  // Down three rows to Volume up, Enter.
  ASSERT_TRUE(tabTo(rig, id(ControlKind::ButtonSlot, 1, static_cast<int>(slotElement(1)))));
  key(rig, Qt::Key_Space);
  auto* pickers = rig.window().findChild<PickerController*>();
  ASSERT_TRUE(pickers != nullptr && pickers->isOpen()) << "Space did not open the picker";
  EXPECT_EQ(pickers->picker()->row(), 1);
  for (int i = 0; i < 7; ++i) key(rig, Qt::Key_Down);
  EXPECT_EQ(pickers->picker()->row(), 8);
  key(rig, Qt::Key_Right);
  CategoryPicker* media = pickers->picker()->categoryPicker();
  ASSERT_TRUE(media != nullptr && media->isVisible()) << "Right did not open the media keys";
  EXPECT_EQ(media->row(), 1);
  for (int i = 0; i < 3; ++i) key(rig, Qt::Key_Down);
  EXPECT_EQ(media->rowName(media->row()).toStdString(), "Volume up");
  key(rig, Qt::Key_Return);
  EXPECT_FALSE(pickers->isOpen());
  EXPECT_EQ(s.buttonFunction[1].load(), 24);

  // Level 2 to 2400: two stops right (from 1200); Space takes level 4 out.
  ASSERT_TRUE(tabTo(rig, id(ControlKind::DpiLevel, 1, static_cast<int>(dpiEnableElement(1)))));
  ASSERT_EQ(s.dpiStep[1], 1);
  key(rig, Qt::Key_Right);
  key(rig, Qt::Key_Right);
  EXPECT_EQ(s.dpiStep[1], 3);
  key(rig, Qt::Key_Down);
  key(rig, Qt::Key_Down);
  key(rig, Qt::Key_Space);
  EXPECT_EQ(s.dpiLevelEnabled[3], 0);

  rig.mouse().clearReports();
  ASSERT_TRUE(tabTo(rig, cmd(MainElement::Apply)));
  key(rig, Qt::Key_Return);
  rig.settle();
  std::vector<std::vector<std::uint8_t>> dpi;
  for (const ReceivedReport& r : rig.mouse().reports().entries)
    if (r.bytes.at(1) == 0x09) dpi.push_back(r.bytes);
  ASSERT_EQ(dpi.size(), 4u);
  // Level 2 at 2400 (device code 11), levels 1..3 enabled (mask 0x07).
  EXPECT_EQ(dpi[1][3], 0xB9);
  EXPECT_EQ(dpi[1][4], 0x07);

  // The button now plays Volume up on the mouse.
  rig.mouse().clearReports();
  (void)rig.mouse().press(2);  // the right button: slot 1 is the mouse's button 2
  (void)rig.mouse().release(2);
  bool volumeUp = false;
  for (int i = 0; i < 200 && !volumeUp; ++i) {
    QTest::qWait(10);
    for (const ReceivedReport& r : rig.mouseNow().reports().entries)
      if (r.bytes.at(1) == 0x17 && r.bytes.at(2) == 0x00 && r.bytes.at(3) == 0xE9) volumeUp = true;
  }
  EXPECT_TRUE(volumeUp) << "the right button did not send Volume up";
}

TEST(WindowKeyboard, ArrowsChooseWithinTheSpeedRowsAndTheLightingModes) {
  WindowRig rig;
  ASSERT_TRUE(rig.started());
  MouseSettings& s = rig.model().settings;
  struct Case {
    Page page;
    std::string control;
    Qt::Key key;
    std::function<int()> value;
    int expected;
  };
  const std::vector<Case> cases = {
      {Page::MacrosAndSpeed, id(ControlKind::PointerSpeed, 0, static_cast<int>(pointerSpeedElement(0))), Qt::Key_End,
       [&] { return int(s.pointerSpeed); }, 9},
      {Page::MacrosAndSpeed, id(ControlKind::PointerSpeed, 0, static_cast<int>(pointerSpeedElement(0))), Qt::Key_Left,
       [&] { return int(s.pointerSpeed); }, 8},
      {Page::MacrosAndSpeed, id(ControlKind::WheelLines, 0, static_cast<int>(wheelLinesElement(0))), Qt::Key_Home,
       [&] { return int(s.wheelSpeed); }, 0},
      {Page::MacrosAndSpeed, id(ControlKind::FireInterval, 0, static_cast<int>(AdvancedElement::FireMinus)), Qt::Key_Right,
       [&] { return s.fireTime; }, s.fireTime + 1},
      {Page::MacrosAndSpeed, cmd(AdvancedElement::LoopMode), Qt::Key_Space, [&] { return s.macroLoopMode.load(); },
       s.macroLoopMode.load() == 0 ? 1 : 0},
      {Page::Lighting, id(ControlKind::LightingMode, 0, static_cast<int>(lightingModeElement(0))), Qt::Key_Down,
       [&] { return int(s.ledMode); }, std::min(int(s.ledMode) + 1, kLightingModes - 1)},
      {Page::ButtonsAndDpi, id(ControlKind::Wheel, 0, static_cast<int>(MainElement::WheelNormal)), Qt::Key_Right,
       [&] { return s.wheelStatus; }, 1},
      // The fire interval: Page Up and Page Down by 10 ms, Home and End to its ends.
      {Page::MacrosAndSpeed, id(ControlKind::FireInterval, 0, static_cast<int>(AdvancedElement::FireMinus)), Qt::Key_Home,
       [&] { return s.fireTime; }, 0},
      {Page::MacrosAndSpeed, id(ControlKind::FireInterval, 0, static_cast<int>(AdvancedElement::FireMinus)), Qt::Key_PageUp,
       [&] { return s.fireTime; }, 10},
      {Page::MacrosAndSpeed, id(ControlKind::FireInterval, 0, static_cast<int>(AdvancedElement::FireMinus)), Qt::Key_PageUp,
       [&] { return s.fireTime; }, 20},
      {Page::MacrosAndSpeed, id(ControlKind::FireInterval, 0, static_cast<int>(AdvancedElement::FireMinus)), Qt::Key_PageDown,
       [&] { return s.fireTime; }, 10},
      {Page::MacrosAndSpeed, id(ControlKind::FireInterval, 0, static_cast<int>(AdvancedElement::FireMinus)), Qt::Key_End,
       [&] { return s.fireTime; }, kMaxFireTime},
      {Page::MacrosAndSpeed, id(ControlKind::FireInterval, 0, static_cast<int>(AdvancedElement::FireMinus)), Qt::Key_PageDown,
       [&] { return s.fireTime; }, kMaxFireTime - 10},
  };
  for (const Case& c : cases) {
    rig.showPage(c.page);
    ASSERT_TRUE(tabTo(rig, c.control)) << c.control;
    key(rig, c.key);
    EXPECT_EQ(c.value(), c.expected) << c.control;
  }
}

TEST(WindowKeyboard, EscapeClosesAPickerAndLeftComesBackOutOfACategory) {
  WindowRig rig;
  ASSERT_TRUE(rig.started());
  ASSERT_TRUE(tabTo(rig, id(ControlKind::ButtonSlot, 2, static_cast<int>(slotElement(2)))));
  const std::int32_t before = rig.model().settings.buttonFunction[2].load();
  key(rig, Qt::Key_Return);
  auto* pickers = rig.window().findChild<PickerController*>();
  ASSERT_TRUE(pickers != nullptr && pickers->isOpen());
  key(rig, Qt::Key_Up);  // round to the last row: the shortcuts
  EXPECT_EQ(pickers->picker()->row(), kLastCategoryRow);
  key(rig, Qt::Key_Return);
  ASSERT_NE(pickers->picker()->categoryPicker(), nullptr);
  EXPECT_TRUE(pickers->picker()->keysInCategory());
  key(rig, Qt::Key_Left);
  EXPECT_FALSE(pickers->picker()->keysInCategory());
  key(rig, Qt::Key_Up);
  EXPECT_EQ(pickers->picker()->row(), kLastCategoryRow - 1);
  EXPECT_EQ(pickers->picker()->categoryPicker(), nullptr) << "moving on closes the category";
  key(rig, Qt::Key_Escape);
  EXPECT_FALSE(pickers->isOpen());
  EXPECT_EQ(rig.model().settings.buttonFunction[2].load(), before);
  // The focus stays on the slot.
  EXPECT_EQ(focused(rig), id(ControlKind::ButtonSlot, 2, static_cast<int>(slotElement(2))));
  // Tab leaves a picker closed behind it.
  key(rig, Qt::Key_Space);
  ASSERT_TRUE(pickers->isOpen());
  key(rig, Qt::Key_Tab);
  EXPECT_FALSE(pickers->isOpen());
  EXPECT_EQ(rig.model().settings.buttonFunction[2].load(), before);
}

TEST(WindowKeyboard, TheLeftButtonWarningAnswersFromTheKeyboardAndItsPickerStartsOnItsFirstRow) {
  WindowRig rig;
  ASSERT_TRUE(rig.started());
  ASSERT_EQ(rig.model().settings.buttonFunction[0].load(), kLeftClickFunction);
  ASSERT_TRUE(tabTo(rig, id(ControlKind::ButtonSlot, 0, static_cast<int>(slotElement(0)))));
  auto* pickers = rig.window().findChild<PickerController*>();
  // Escape is Cancel: no picker.
  key(rig, Qt::Key_Space);
  pickers = rig.window().findChild<PickerController*>();
  ASSERT_TRUE(pickers != nullptr && pickers->warning() != nullptr) << "no warning before the only left click";
  QTest::keyClick(pickers->warning(), Qt::Key_Escape);
  QTRY_VERIFY(pickers->warning() == nullptr);
  EXPECT_FALSE(pickers->isOpen());
  // It opens on Change; Right lights Cancel, again Change, Left Cancel and Left Change.
  key(rig, Qt::Key_Space);
  SkinnedQuestion* warning = pickers->warning();
  ASSERT_NE(warning, nullptr);
  EXPECT_EQ(warning->hover(), SkinnedQuestion::kHoverConfirm);
  QTest::keyClick(warning, Qt::Key_Right);
  EXPECT_EQ(warning->hover(), SkinnedQuestion::kHoverCancel);
  QTest::keyClick(warning, Qt::Key_Right);
  EXPECT_EQ(warning->hover(), SkinnedQuestion::kHoverConfirm);
  QTest::keyClick(warning, Qt::Key_Left);
  EXPECT_EQ(warning->hover(), SkinnedQuestion::kHoverCancel);
  QTest::keyClick(warning, Qt::Key_Left);
  EXPECT_EQ(warning->hover(), SkinnedQuestion::kHoverConfirm);
  // A screen reader reads the question and its answers, the lit one in focus.
  QAccessibleInterface* question = QAccessible::queryAccessibleInterface(warning);
  ASSERT_NE(question, nullptr);
  EXPECT_EQ(question->role(), QAccessible::Dialog);
  EXPECT_TRUE(question->text(QAccessible::Name).contains(QStringLiteral("left button"), Qt::CaseInsensitive));
  ASSERT_EQ(question->childCount(), 2);
  EXPECT_EQ(question->child(0)->text(QAccessible::Name), warning->texts().confirm);
  EXPECT_EQ(question->child(1)->text(QAccessible::Name), warning->texts().cancel);
  EXPECT_EQ(question->focusChild(), question->child(0));
  QTest::keyClick(warning, Qt::Key_Return);
  QTRY_VERIFY(pickers->isOpen());
  EXPECT_EQ(pickers->picker()->row(), 1) << "the picker opened after the warning does not start on its first row";
  key(rig, Qt::Key_Escape);
  EXPECT_FALSE(pickers->isOpen());
}

// A key as the window system delivers it while the keyboard is grabbed: to the window, with
// its keysym and X keycode.
void grabbedKey(WindowRig& rig, Qt::Key k, std::uint32_t keycode, std::uint32_t keysym) {
  for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
    QKeyEvent event(type, k, Qt::NoModifier, keycode, keysym, 0);
    QApplication::sendEvent(rig.window().windowHandle(), &event);
  }
  QCoreApplication::processEvents();
}

// Record from the keyboard and out again: Tab (and every other key) is recorded, Pause stops
// and is not; the page says so while it records, on screen within its line and to a screen
// reader, in both languages; Ctrl+Z brings the macro's old steps back.
TEST(WindowKeyboard, RecordFromTheKeyboardPauseStopsItSaysSoAndCtrlZBringsTheOldStepsBack) {
  WindowRig rig;
  ASSERT_TRUE(rig.started());
  for (const Language language : {Language::English, Language::Chinese}) {
    if (rig.model().runtime.language != language) rig.clickElement(languageButton(language));
    rig.showPage(Page::MacrosAndSpeed);
    auto* list = rig.window().findChild<QListWidget*>(QStringLiteral("macroList"));
    ASSERT_TRUE(tabTo(rig, child(ChildControl::MacroList)));
    key(rig, Qt::Key_Home);  // the first macro
    ASSERT_EQ(selectedLine(*list), 0);
    const MacroRecord before = rig.model().macros.userMacros[0];
    ASSERT_GT(before.stepCount(), 0);
    ASSERT_TRUE(tabTo(rig, cmd(AdvancedElement::Record)));
    const QRect hint = recordingHintRect(rig.model().layouts);
    const QImage idle = rig.compose().copy(hint);
    key(rig, Qt::Key_Space);  // acts on its release, which is then not recorded
    auto* steps = rig.window().findChild<EditableList*>(QStringLiteral("stepList"));
    ASSERT_NE(steps, nullptr);
    const std::string beforeFocus = focused(rig);  // the recording gives the step list the focus

    // Said on screen, inside its line, and to a screen reader (on the step list in focus and on
    // Stop).
    const QString said = toQString(resources(language).texts.recordingHint);
    EXPECT_NE(rig.compose().copy(hint), idle) << "no hint on screen";
    const QFontMetrics metrics(SkinFonts().font(language, kRecordingHintPoints));
    const QRect needs = metrics.boundingRect(hint, Qt::AlignCenter | Qt::TextWordWrap, said);  // as the page draws it
    EXPECT_TRUE(hint.contains(needs)) << said.toStdString() << " needs " << needs.width() << "x" << needs.height();
    EXPECT_EQ(steps->accessibleDescription(), said);
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(&rig.window());
    const std::vector<PageControl> controls = keyboardOf(rig).controls();
    const auto record = std::find(
        controls.begin(), controls.end(),
        PageControl{ControlKind::Command, ControlTable::Advanced, static_cast<int>(AdvancedElement::Record), 0});
    ASSERT_NE(record, controls.end());
    EXPECT_EQ(window->child(static_cast<int>(record - controls.begin()))->text(QAccessible::Description), said);

    grabbedKey(rig, Qt::Key_Tab, 23, 0xff09);
    EXPECT_EQ(focused(rig), beforeFocus) << "Tab moved the focus during a recording";
    EXPECT_EQ(rig.model().macros.userMacros[0], before) << "the macro lost its steps before the recording stopped";
    grabbedKey(rig, Qt::Key_Pause, 127, 0xff13);
    EXPECT_TRUE(steps->accessibleDescription().isEmpty());
    EXPECT_EQ(rig.compose().copy(hint), idle) << "the hint stayed after the recording";
    const MacroRecord& macro = rig.model().macros.userMacros[0];
    ASSERT_EQ(macro.stepCount(), 2) << "Pause did not stop, or was recorded";
    EXPECT_EQ(macro.stepCode(0), 0x2B);  // Tab
    EXPECT_EQ(macro.stepType(0), kStepDown);
    EXPECT_EQ(macro.stepType(1), kStepUp);

    QTest::keyClick(rig.window().windowHandle(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(rig.model().macros.userMacros[0], before) << "Ctrl+Z did not bring the old steps back";
  }
}

// The question about changes not applied, from the keyboard: its answers lit in the order they
// stand (Apply, Discard, Cancel), the lit one given with Enter.
TEST(WindowKeyboard, TheUnappliedQuestionIsAnsweredFromTheKeyboard) {
  struct Case {
    std::vector<Qt::Key> keys;
    bool hidden;
    std::int32_t wheelAfter;
  };
  const std::vector<Case> cases = {
      // It opens on Cancel, the answer that drops nothing.
      {{Qt::Key_Left, Qt::Key_Return}, true, 0},               // Discard
      {{Qt::Key_Left, Qt::Key_Left, Qt::Key_Return}, true, 1},  // Apply
      {{Qt::Key_Space}, false, 1},                               // Cancel
  };
  for (const Case& c : cases) {
    WindowRig rig;
    ASSERT_TRUE(rig.started());
    ASSERT_TRUE(tabTo(rig, id(ControlKind::Wheel, 0, static_cast<int>(MainElement::WheelNormal))));
    key(rig, Qt::Key_Right);  // a change not applied
    ASSERT_TRUE(tabTo(rig, cmd(MainElement::Hide)));
    key(rig, Qt::Key_Return);
    SkinnedQuestion* question = rig.peer().unappliedQuestion();
    ASSERT_NE(question, nullptr) << "nothing asked";
    for (const Qt::Key k : c.keys) QTest::keyClick(question, k);
    QTRY_VERIFY(rig.peer().unappliedQuestion() == nullptr);
    rig.settle();
    // Without a tray (offscreen) the window is minimised instead.
    EXPECT_EQ(rig.window().isHidden() || rig.window().isMinimized(), c.hidden);
    EXPECT_EQ(rig.model().settings.wheelStatus, c.wheelAfter);
  }
}

TEST(WindowKeyboard, TheMenuKeyOpensTheStepListsMenu) {
  WindowRig rig;
  ASSERT_TRUE(rig.started());
  rig.showPage(Page::MacrosAndSpeed);
  ASSERT_TRUE(tabTo(rig, child(ChildControl::StepList)));
  bool opened = false;
  QTimer::singleShot(0, [&] {
    QWidget* menu = QApplication::activePopupWidget();
    opened = menu != nullptr;
    if (menu) menu->close();
  });
  key(rig, Qt::Key_Menu);
  EXPECT_TRUE(opened) << "no menu on the step list";
}

// The accessibility tree as Qt hands it to AT-SPI: every control of each page has a name, the
// slot and DPI rows say their value and state, in both languages.
TEST(WindowKeyboard, TheAccessibilityTreeNamesEveryControlOfEachPageInBothLanguages) {
  WindowRig rig;
  ASSERT_TRUE(rig.started());
  for (const Language language : {Language::English, Language::Chinese}) {
    if (rig.model().runtime.language != language) rig.clickElement(languageButton(language));
    ASSERT_EQ(rig.model().runtime.language, language);
    for (const Page page : {Page::ButtonsAndDpi, Page::MacrosAndSpeed, Page::Lighting}) {
      rig.showPage(page);
      QAccessibleInterface* window = QAccessible::queryAccessibleInterface(&rig.window());
      ASSERT_NE(window, nullptr);
      const std::size_t count = keyboardOf(rig).controls().size();
      ASSERT_EQ(window->childCount(), static_cast<int>(count));
      for (int i = 0; i < window->childCount(); ++i) {
        QAccessibleInterface* control = window->child(i);
        ASSERT_NE(control, nullptr) << "page " << int(page) << " control " << i;
        EXPECT_FALSE(control->text(QAccessible::Name).trimmed().isEmpty())
            << "page " << int(page) << " control " << i << " has no name";
        EXPECT_EQ(window->indexOfChild(control), i);
        EXPECT_EQ(control->parent(), window);
        EXPECT_FALSE(control->rect().isEmpty()) << "page " << int(page) << " control " << i << " has no place";
      }
    }
    rig.showPage(Page::ButtonsAndDpi);
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(&rig.window());
    const auto& texts = resources(language);
    // The right button: "Right button, Close tab, drop-down" in English.
    QAccessibleInterface* right = window->child(4);
    EXPECT_EQ(right->text(QAccessible::Name).toStdString(), std::string(texts.macroSlots.buttons[1]));
    EXPECT_EQ(right->role(), QAccessible::ComboBox);
    EXPECT_TRUE(right->state().hasPopup);
    EXPECT_EQ(right->text(QAccessible::Value).toStdString(),
              slotLabel(rig.model().settings.buttonFunction[1].load(), rig.model().layouts, rig.model().macros));
    // Level 1 of configuration 1: 800 DPI, current, ticked.
    QAccessibleInterface* level1 = window->child(9);
    EXPECT_EQ(level1->text(QAccessible::Name).toStdString(), elementText(rig.model().layouts, dpiCaptionElement(0)));
    EXPECT_EQ(level1->text(QAccessible::Value).toStdString(),
              fillIn(texts.controls.dpiValue, {std::to_string(dpiValue(rig.model().settings.dpiStep[0]))}));
    ASSERT_NE(level1->valueInterface(), nullptr) << "a slider without a number";
    EXPECT_EQ(level1->valueInterface()->currentValue().toInt(), dpiValue(rig.model().settings.dpiStep[0]));
    EXPECT_EQ(level1->valueInterface()->maximumValue().toInt(), 3200);
    EXPECT_TRUE(level1->state().checked);
    EXPECT_TRUE(level1->state().selected);
    EXPECT_NE(level1->text(QAccessible::Description)
                  .indexOf(QString::fromStdString(elementText(rig.model().layouts, MainElement::DpiCurrentHeading))),
              -1);
  }
}

TEST(WindowKeyboard, AnOpenPickerListsItsRowsAsMenuItems) {
  WindowRig rig;
  ASSERT_TRUE(rig.started());
  ASSERT_TRUE(tabTo(rig, id(ControlKind::ButtonSlot, 1, static_cast<int>(slotElement(1)))));
  key(rig, Qt::Key_Space);
  auto* pickers = rig.window().findChild<PickerController*>();
  ASSERT_TRUE(pickers != nullptr && pickers->isOpen());
  QAccessibleInterface* menu = QAccessible::queryAccessibleInterface(pickers->picker());
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->role(), QAccessible::PopupMenu);
  ASSERT_EQ(menu->childCount(), kPickerRows);
  for (int i = 0; i < kPickerRows; ++i) {
    EXPECT_EQ(menu->child(i)->role(), QAccessible::MenuItem);
    EXPECT_EQ(menu->child(i)->text(QAccessible::Name).toStdString(),
              rig.model().layouts.functionNames[static_cast<std::size_t>(i)]);
  }
  EXPECT_TRUE(menu->child(0)->state().selected) << "the first row is lit";
  key(rig, Qt::Key_Escape);
}

// The mark stays visible where the skin draws a red border of its own: a white line round the
// accent one, on whole pixels beside the control.
TEST(WindowKeyboard, TheFocusMarkShowsOnTheRedBorderedControls) {
  WindowRig rig;
  ASSERT_TRUE(rig.started());
  struct Case {
    Page page;
    std::string control;
    QRect area;
  };
  const QRect wheel = rig.rect(MainElement::WheelNormal).united(rig.rect(MainElement::WheelAlternate));
  QRect modes;
  for (int m = 0; m < kLightingModes; ++m) modes = modes.united(rig.rect(lightingModeElement(m)));
  const int profile = rig.model().runtime.currentConfig;
  const std::vector<Case> cases = {
      {Page::ButtonsAndDpi, cmd(MainElement::Apply), rig.rect(MainElement::Apply)},
      {Page::ButtonsAndDpi, cmd(profileElement(profile)), rig.rect(profileElement(profile))},
      {Page::ButtonsAndDpi, id(ControlKind::Wheel, 0, static_cast<int>(MainElement::WheelNormal)), wheel},
      {Page::Lighting, id(ControlKind::LightingMode, 0, static_cast<int>(lightingModeElement(0))), modes},
  };
  for (const Case& c : cases) {
    rig.showPage(c.page);
    ASSERT_TRUE(tabTo(rig, c.control)) << c.control;
    const QImage marked = rig.compose();
    for (const QPoint at :
         {QPoint(c.area.left() - 5, c.area.center().y()), QPoint(c.area.center().x(), c.area.top() - 5),
          QPoint(c.area.right() + 5, c.area.center().y())}) {
      const QColor pixel = marked.pixelColor(at);
      EXPECT_GT(std::min({pixel.red(), pixel.green(), pixel.blue()}), 200)
          << c.control << " at " << at.x() << "," << at.y() << ": no white line";
    }
  }
}

// What a screen reader may do over AT-SPI does what it says: Repeat and the language buttons
// say which is on, the greyed Applications control says why; the sliders step and take a
// value, with no Press that does nothing; Press on a DPI level makes it current while Toggle
// ticks its box; Press on the wheel and the lighting takes the next choice.
TEST(WindowKeyboard, EveryActionAndValueOfferedOverAtSpiWorksAndStatesAreExposed) {
  WindowRig rig;
  ASSERT_TRUE(rig.started());
  rig.window().setAppList(nullptr);  // no desktop backend sees the application in front
  MouseSettings& s = rig.model().settings;
  const auto control = [&](const PageControl& c) -> QAccessibleInterface* {
    const std::vector<PageControl> list = keyboardOf(rig).controls();
    const auto it = std::find(list.begin(), list.end(), c);
    if (it == list.end()) return nullptr;
    return QAccessible::queryAccessibleInterface(&rig.window())->child(static_cast<int>(it - list.begin()));
  };
  const auto command = [](auto e) {
    return PageControl{ControlKind::Command,
                       std::is_same_v<decltype(e), AdvancedElement> ? ControlTable::Advanced : ControlTable::Main,
                       static_cast<int>(e), 0};
  };
  const auto actions = [](QAccessibleInterface* i) { return i->actionInterface()->actionNames(); };
  const QString press = QAccessibleActionInterface::pressAction();
  const QString toggle = QAccessibleActionInterface::toggleAction();
  const QString increase = QAccessibleActionInterface::increaseAction();
  const QString decrease = QAccessibleActionInterface::decreaseAction();

  // The main page: the languages, Applications, a DPI level, the wheel.
  QAccessibleInterface* english = control(command(MainElement::LanguageEnglish));
  QAccessibleInterface* chinese = control(command(MainElement::LanguageChinese));
  ASSERT_TRUE(english && chinese);
  EXPECT_TRUE(english->state().checkable && english->state().checked);
  EXPECT_FALSE(chinese->state().checked);
  QAccessibleInterface* apps = control(command(MainElement::Applications));
  ASSERT_NE(apps, nullptr);
  EXPECT_TRUE(apps->state().disabled);
  EXPECT_EQ(apps->text(QAccessible::Description).toStdString(), resources(Language::English).appList.noBackend);

  QAccessibleInterface* level2 =
      control({ControlKind::DpiLevel, ControlTable::Main, static_cast<int>(dpiEnableElement(1)), 1});
  ASSERT_NE(level2, nullptr);
  EXPECT_EQ(actions(level2), (QStringList{press, toggle, increase, decrease}));
  const std::uint8_t enabled = s.dpiLevelEnabled[1];
  level2->actionInterface()->doAction(press);
  EXPECT_EQ(s.dpiLevel.load(), 1) << "Press did not make level 2 current";
  EXPECT_EQ(s.dpiLevelEnabled[1], enabled) << "Press toggled the box";
  level2->actionInterface()->doAction(toggle);
  EXPECT_NE(s.dpiLevelEnabled[1], enabled);
  level2->valueInterface()->setCurrentValue(2300);  // the nearest stop
  EXPECT_EQ(dpiValue(s.dpiStep[1]), 2400);
  level2->actionInterface()->doAction(increase);
  EXPECT_EQ(level2->valueInterface()->currentValue().toInt(), 3200);
  level2->actionInterface()->doAction(decrease);
  level2->actionInterface()->doAction(decrease);
  EXPECT_EQ(dpiValue(s.dpiStep[1]), 1600);

  QAccessibleInterface* wheel =
      control({ControlKind::Wheel, ControlTable::Main, static_cast<int>(MainElement::WheelNormal), 0});
  ASSERT_NE(wheel, nullptr);
  const std::int32_t wheelBefore = s.wheelStatus;
  wheel->actionInterface()->doAction(press);
  EXPECT_NE(s.wheelStatus, wheelBefore);

  // Chinese from its button: the language buttons follow.
  chinese->actionInterface()->doAction(press);
  ASSERT_EQ(rig.model().runtime.language, Language::Chinese);
  EXPECT_TRUE(control(command(MainElement::LanguageChinese))->state().checked);
  EXPECT_FALSE(control(command(MainElement::LanguageEnglish))->state().checked);
  EXPECT_EQ(control(command(MainElement::Applications))->text(QAccessible::Description).toStdString(),
            resources(Language::Chinese).appList.noBackend);

  // The macro page: Repeat, and the sliders.
  rig.showPage(Page::MacrosAndSpeed);
  QAccessibleInterface* repeat = control(command(AdvancedElement::RepeatMode));
  ASSERT_NE(repeat, nullptr);
  EXPECT_EQ(repeat->role(), QAccessible::CheckBox);
  const bool repeats = repeat->state().checked;
  repeat->actionInterface()->doAction(press);
  EXPECT_NE(repeat->state().checked, repeats);
  const MacroRecord* current = rig.model().macros.userMacro(rig.model().macros.currentMacroIndex);
  ASSERT_NE(current, nullptr);
  EXPECT_EQ(current->repeatMode() == 1, repeat->state().checked);

  struct Slider {
    PageControl control;
    std::function<int()> value;  // as the slider says it
    double set;
    int afterSet;
  };
  const std::vector<Slider> sliders = {
      {{ControlKind::PointerSpeed, ControlTable::Advanced, static_cast<int>(pointerSpeedElement(0)), 0},
       [&] { return s.pointerSpeed + 1; },
       3,
       3},
      {{ControlKind::WheelLines, ControlTable::Advanced, static_cast<int>(wheelLinesElement(0)), 0},
       [&] { return s.wheelSpeed + 1; },
       7.4,
       7},
      {{ControlKind::FireInterval, ControlTable::Advanced, static_cast<int>(AdvancedElement::FireMinus), 0},
       [&] { return s.fireTime; },
       123,
       123},
  };
  for (const Slider& slider : sliders) {
    QAccessibleInterface* i = control(slider.control);
    ASSERT_NE(i, nullptr);
    EXPECT_EQ(actions(i), (QStringList{increase, decrease})) << "a slider offers what it cannot do";
    i->valueInterface()->setCurrentValue(slider.set);
    EXPECT_EQ(slider.value(), slider.afterSet);
    i->actionInterface()->doAction(increase);
    EXPECT_EQ(slider.value(), slider.afterSet + 1);
    EXPECT_EQ(i->valueInterface()->currentValue().toInt(), slider.afterSet + 1);
    i->actionInterface()->doAction(decrease);
    EXPECT_EQ(slider.value(), slider.afterSet);
  }

  // The lighting: Press takes the next mode, round again after the last.
  rig.showPage(Page::Lighting);
  QAccessibleInterface* lighting =
      control({ControlKind::LightingMode, ControlTable::Colour, static_cast<int>(lightingModeElement(0)), 0});
  ASSERT_NE(lighting, nullptr);
  for (int i = 0; i < kLightingModes; ++i) {
    const int before = s.ledMode;
    lighting->actionInterface()->doAction(press);
    EXPECT_EQ(int(s.ledMode), (before + 1) % kLightingModes);
  }
}

// One object at a time says it has the focus: the skin's control in focus, not the window
// too; a child control in focus, not the window nor the skin's control last marked.
TEST(WindowKeyboard, OnlyTheFocusedObjectReportsFocus) {
  WindowRig rig;
  ASSERT_TRUE(rig.started());
  rig.showPage(Page::MacrosAndSpeed);
  const auto focusedObjects = [&] {
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(&rig.window());
    QStringList names;
    if (window->state().focused) names << QStringLiteral("window");
    for (int i = 0; i < window->childCount(); ++i)
      if (window->child(i)->state().focused) names << window->child(i)->text(QAccessible::Name);
    return names;
  };
  ASSERT_TRUE(tabTo(rig, cmd(AdvancedElement::AddMacro)));
  EXPECT_EQ(focusedObjects(),
            QStringList{QString::fromStdString(elementText(rig.model().layouts, AdvancedElement::AddMacro))});
  ASSERT_TRUE(tabTo(rig, child(ChildControl::MacroList)));
  EXPECT_EQ(focusedObjects(),
            QStringList{QString::fromStdString(elementText(rig.model().layouts, AdvancedElement::MacrosHeading))});
}

// The window's own menu from the keyboard (the Menu key, Shift+F10), and its About box over
// assistive technology: a dialog named for KOV Glide with its version and an OK that works.
TEST(WindowKeyboard, TheMenuKeyOpensTheWindowsMenuAndAboutReadsAsADialogNamedKovGlide) {
  WindowRig rig;
  ASSERT_TRUE(rig.started());
  ASSERT_TRUE(tabTo(rig, cmd(MainElement::Apply)));
  struct Seen {
    QStringList menu;
    QString dialogName, version, ok;
    QAccessible::Role dialogRole = QAccessible::NoRole;
    bool okClosed = false;
  };
  for (const auto& [k, modifiers] : {std::pair{Qt::Key_Menu, Qt::KeyboardModifiers()},
                                     std::pair{Qt::Key_F10, Qt::KeyboardModifiers(Qt::ShiftModifier)}}) {
    Seen seen;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
      if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(menu);
        for (int i = 0; a != nullptr && i < a->childCount(); ++i)
          if (!a->child(i)->text(QAccessible::Name).isEmpty()) seen.menu << a->child(i)->text(QAccessible::Name);
        QTest::keyClick(menu, Qt::Key_Up);  // from the bottom: About
        QTest::keyClick(menu, Qt::Key_Return);
        return;
      }
      if (auto* about = qobject_cast<AboutDialog*>(QApplication::activeModalWidget())) {
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(about);
        seen.dialogRole = a->role();
        seen.dialogName = a->text(QAccessible::Name);
        poll.stop();
        if (a->childCount() != 2) return about->reject();
        seen.version = a->child(0)->text(QAccessible::Name);
        seen.ok = a->child(1)->text(QAccessible::Name);
        if (QAccessibleActionInterface* ok = a->child(1)->actionInterface())
          ok->doAction(QAccessibleActionInterface::pressAction());
        seen.okClosed = about->isHidden();
        if (!seen.okClosed) about->reject();
      }
    });
    poll.start(20);
    key(rig, k, modifiers);
    poll.stop();
    if (QWidget* popup = QApplication::activePopupWidget()) popup->close();  // no menu came from it
    EXPECT_EQ(seen.menu.join(QLatin1Char('|')).toStdString(), "Minimise|Close|About KOV Glide...") << k;
    EXPECT_EQ(seen.dialogRole, QAccessible::Dialog);
    EXPECT_EQ(seen.dialogName.toStdString(), "About KOV Glide");
    EXPECT_EQ(seen.version.toStdString(), "KOV Glide version " + std::string(kVersion));
    EXPECT_EQ(seen.ok.toStdString(), "OK");
    EXPECT_TRUE(seen.okClosed);
  }
}

}  // namespace
}  // namespace kov::wintest
