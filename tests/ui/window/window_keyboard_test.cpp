// The real window from the keyboard alone: Tab and Shift+Tab walk every control of each page in
// reading order (the macro page's child controls among them, with the real keyboard focus);
// Space, Enter and the arrows act as clicks do, so a button set to a media key through the
// picker and a DPI stop changed and applied reach the virtual mouse; Escape closes a picker;
// nothing is drawn differently until the first Tab. The accessibility tree names, roles and
// values every control of each page in both languages.

#include "app/window_keyboard.hpp"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QTimer>
#include <string>
#include <vector>

#include "core/settings/language_table.hpp"
#include "ui/macro_page/editable_list.hpp"
#include "ui/pickers/function_picker.hpp"
#include "ui/pickers/picker_controller.hpp"
#include "ui/pickers/warning_dialog.hpp"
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
      {Page::Main,
       {// The slots row by row as the skin shows them: left, right.
        slot(0), slot(1), slot(3), slot(2), slot(4), slot(5), dpi(0), dpi(1), dpi(2), dpi(3),
        id(ControlKind::Wheel, 0, static_cast<int>(MainElement::WheelNormal))}},
      {Page::Advanced,
       {child(ChildControl::MacroList), child(ChildControl::NameEdit), child(ChildControl::StepList),
        cmd(AdvancedElement::AddMacro), cmd(AdvancedElement::DeleteMacro), cmd(AdvancedElement::Record),
        cmd(AdvancedElement::RepeatMode), child(ChildControl::RepeatEdit), cmd(AdvancedElement::SetRepeatCount),
        cmd(AdvancedElement::ImportMacros), cmd(AdvancedElement::ExportMacros),
        id(ControlKind::PointerSpeed, 0, static_cast<int>(pointerSpeedElement(0))),
        id(ControlKind::WheelLines, 0, static_cast<int>(wheelLinesElement(0))),
        id(ControlKind::FireInterval, 0, static_cast<int>(AdvancedElement::FireMinus)),
        cmd(AdvancedElement::LoopMode)}},
      {Page::Colour, {id(ControlKind::LightingMode, 0, static_cast<int>(lightingModeElement(0)))}},
  };
  for (const PageOrder& page : table) {
    rig.showPage(page.page);
    rig.move(WindowRig::emptySkin());
    QLineEdit* repeatBox = rig.window().findChild<QLineEdit*>(QStringLiteral("repeatCountBox"));
    if (page.page == Page::Advanced) {
      // The repeat count takes the focus while the macro repeats a count of times.
      ASSERT_NE(repeatBox, nullptr);
      if (!repeatBox->isEnabled()) rig.clickElement(AdvancedElement::RepeatMode);
      ASSERT_TRUE(repeatBox->isEnabled());
    }
    std::vector<std::string> expected = {tab(MainElement::TabMain, Page::Main),
                                         tab(MainElement::TabAdvanced, Page::Advanced),
                                         tab(MainElement::TabColour, Page::Colour)};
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
    if (page.page == Page::Advanced) {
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
  // Nowhere but round the tab.
  const QImage cut = marked.copy(0, tab.bottom() + 4, marked.width(), marked.height() - tab.bottom() - 4);
  EXPECT_EQ(cut, before.copy(0, tab.bottom() + 4, before.width(), before.height() - tab.bottom() - 4));

  rig.click(WindowRig::emptySkin());
  rig.move(WindowRig::emptySkin());
  EXPECT_EQ(rig.compose(), before) << "the mark stayed after a click";

  // The focus moving by itself (a child control with the focus goes with its page) shows no
  // mark either.
  rig.showPage(Page::Advanced);
  auto* list = rig.window().findChild<QListWidget*>(QStringLiteral("macroList"));
  ASSERT_NE(list, nullptr);
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
  ASSERT_EQ(QApplication::focusWidget(), list);
  rig.showPage(Page::Main);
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
      {Page::Advanced, id(ControlKind::PointerSpeed, 0, static_cast<int>(pointerSpeedElement(0))), Qt::Key_End,
       [&] { return int(s.pointerSpeed); }, 9},
      {Page::Advanced, id(ControlKind::PointerSpeed, 0, static_cast<int>(pointerSpeedElement(0))), Qt::Key_Left,
       [&] { return int(s.pointerSpeed); }, 8},
      {Page::Advanced, id(ControlKind::WheelLines, 0, static_cast<int>(wheelLinesElement(0))), Qt::Key_Home,
       [&] { return int(s.wheelSpeed); }, 0},
      {Page::Advanced, id(ControlKind::FireInterval, 0, static_cast<int>(AdvancedElement::FireMinus)), Qt::Key_Right,
       [&] { return s.fireTime; }, s.fireTime + 1},
      {Page::Advanced, cmd(AdvancedElement::LoopMode), Qt::Key_Space, [&] { return s.macroLoopMode.load(); },
       s.macroLoopMode.load() == 0 ? 1 : 0},
      {Page::Colour, id(ControlKind::LightingMode, 0, static_cast<int>(lightingModeElement(0))), Qt::Key_Down,
       [&] { return int(s.ledMode); }, std::min(int(s.ledMode) + 1, kLightingModes - 1)},
      {Page::Main, id(ControlKind::Wheel, 0, static_cast<int>(MainElement::WheelNormal)), Qt::Key_Right,
       [&] { return s.wheelStatus; }, 1},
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
  WarningDialog* warning = pickers->warning();
  ASSERT_NE(warning, nullptr);
  EXPECT_EQ(warning->hover(), WarningDialog::kHoverConfirm);
  QTest::keyClick(warning, Qt::Key_Right);
  EXPECT_EQ(warning->hover(), WarningDialog::kHoverCancel);
  QTest::keyClick(warning, Qt::Key_Right);
  EXPECT_EQ(warning->hover(), WarningDialog::kHoverConfirm);
  QTest::keyClick(warning, Qt::Key_Left);
  EXPECT_EQ(warning->hover(), WarningDialog::kHoverCancel);
  QTest::keyClick(warning, Qt::Key_Left);
  EXPECT_EQ(warning->hover(), WarningDialog::kHoverConfirm);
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

TEST(WindowKeyboard, RecordStartsFromTheKeyboardAndTabIsThenRecordedNotFollowed) {
  WindowRig rig;
  ASSERT_TRUE(rig.started());
  rig.showPage(Page::Advanced);
  ASSERT_TRUE(tabTo(rig, child(ChildControl::MacroList)));
  key(rig, Qt::Key_Home);  // the first macro
  auto* list = rig.window().findChild<QListWidget*>(QStringLiteral("macroList"));
  ASSERT_EQ(selectedLine(*list), 0);
  ASSERT_TRUE(tabTo(rig, cmd(AdvancedElement::Record)));
  key(rig, Qt::Key_Space);  // acts on its release, which is then not recorded
  ASSERT_TRUE(rig.window().findChild<WindowKeyboard*>() != nullptr);
  const std::string before = focused(rig);  // the recording gives the step list the focus
  // Tab as the window system delivers it while the keyboard is grabbed: to the window.
  for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
    QKeyEvent event(type, Qt::Key_Tab, Qt::NoModifier, 23, 0xff09, 0);
    QApplication::sendEvent(rig.window().windowHandle(), &event);
  }
  EXPECT_EQ(focused(rig), before) << "Tab moved the focus during a recording";
  rig.clickElement(AdvancedElement::Record);  // Stop
  const MacroRecord& macro = rig.model().macros.userMacros[0];
  ASSERT_EQ(macro.stepCount(), 2);
  EXPECT_EQ(macro.stepCode(0), 0x2B);  // Tab
  EXPECT_EQ(macro.stepType(0), kStepDown);
  EXPECT_EQ(macro.stepType(1), kStepUp);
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
      {{Qt::Key_Right, Qt::Key_Right, Qt::Key_Return}, true, 0},  // Discard
      {{Qt::Key_Tab, Qt::Key_Return}, true, 1},                   // Apply
      {{Qt::Key_Left, Qt::Key_Space}, false, 1},                  // Cancel
  };
  for (const Case& c : cases) {
    WindowRig rig;
    ASSERT_TRUE(rig.started());
    ASSERT_TRUE(tabTo(rig, id(ControlKind::Wheel, 0, static_cast<int>(MainElement::WheelNormal))));
    key(rig, Qt::Key_Right);  // a change not applied
    ASSERT_TRUE(tabTo(rig, cmd(MainElement::Hide)));
    key(rig, Qt::Key_Return);
    WarningDialog* question = rig.window().unappliedQuestion();
    ASSERT_NE(question, nullptr) << "nothing asked";
    for (const Qt::Key k : c.keys) QTest::keyClick(question, k);
    QTRY_VERIFY(rig.window().unappliedQuestion() == nullptr);
    rig.settle();
    // Without a tray (offscreen) the window is minimised instead.
    EXPECT_EQ(rig.window().isHidden() || rig.window().isMinimized(), c.hidden);
    EXPECT_EQ(rig.model().settings.wheelStatus, c.wheelAfter);
  }
}

TEST(WindowKeyboard, TheMenuKeyOpensTheStepListsMenu) {
  WindowRig rig;
  ASSERT_TRUE(rig.started());
  rig.showPage(Page::Advanced);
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
    for (const Page page : {Page::Main, Page::Advanced, Page::Colour}) {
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
    rig.showPage(Page::Main);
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

}  // namespace
}  // namespace kov::wintest
