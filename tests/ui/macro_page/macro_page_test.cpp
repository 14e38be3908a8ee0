// The macro page driven through its controls, offscreen: what the step list shows, the
// context menu's commands chosen from the real menu, the in-place delay edit typed into, the
// macro list's commands, and a recording fed with native key events.

#include "ui/macro_page/macro_page.hpp"

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "core/common/file_store.hpp"
#include "core/macros/macro_file.hpp"
#include "test_support.hpp"

namespace kov {
namespace {

using Steps = std::vector<std::tuple<KeyCode, std::uint8_t, std::uint16_t>>;

// Menu command ids (English menu).
constexpr int kAddForwardLeftDown = 32802;
constexpr int kAddBackwardLeftDown = 32809;
constexpr int kModifyDelay = 32780;
constexpr int kDeleteStep = 32781;

// Key codes written straight into steps; the step list prints them as A, B and C.
constexpr KeyCode A = 4;
constexpr KeyCode B = 5;
constexpr KeyCode C = 6;

// Each test gets a fresh user folder, three user macros, a shown and active window, and a page
// already entered on M1. M1 is one press and release, M2 is two nested presses, and M3 is empty.
class MacroPageTest : public ::testing::Test {
 protected:
  // ini_ is built over files_, which is declared before it, so the store exists when the reader is
  // constructed.
  MacroPageTest() : ini_(files_) {
    // Only the advanced layout is loaded, and its child control rects place the page's controls.
    EXPECT_FALSE(loadAdvancedLayout(ini_, KOV_RES_DIR "/skins", Language::English, layouts_).fileMissing);
    runtime_.language = Language::English;
    runtime_.paths.userFolder = dir_.path().string();
    setMacro(0, u"M1", {{A, kStepDown, 100}, {A, kStepUp, 30}});
    setMacro(1, u"M2", {{A, kStepDown, 10}, {B, kStepDown, 20}, {B, kStepUp, 40}, {A, kStepUp, 30}});
    setMacro(2, u"M3", {});
    // setMacro fills records without touching the count, so the count is set by hand.
    macros_.userMacroCount = 3;
    window_.resize(800, 640);
    window_.show();
    window_.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&window_));
    // enter() builds the page's controls; the first test shows that leave() removes them again.
    page_.enter();
  }

  // Resets the record before filling it, so a shorter list leaves no old steps behind. Each tuple
  // gives the key, the step type and the delay after that step.
  void setMacro(int slot, std::u16string_view name, const Steps& steps) {
    MacroRecord& r = macros_.userMacros[static_cast<std::size_t>(slot)];
    r = MacroRecord{};
    r.setName(name);
    r.setRepeatCount(1);
    r.setStepCount(static_cast<std::uint8_t>(steps.size()));
    for (std::size_t k = 0; k < steps.size(); ++k) {
      r.setStep(static_cast<int>(k), std::get<0>(steps[k]), std::get<1>(steps[k]));
      r.setDelay(static_cast<int>(k), std::get<2>(steps[k]));
    }
  }
  // Reads a record back into the same tuple form, so a whole macro can be compared in one
  // EXPECT_EQ.
  [[nodiscard]] Steps steps(int slot) const {
    const MacroRecord& r = macros_.userMacros[static_cast<std::size_t>(slot)];
    Steps out;
    for (int k = 0; k < r.stepCount(); ++k) out.emplace_back(r.stepCode(k), r.stepType(k), r.delay(k));
    return out;
  }

  // A user's click on a line of the macro list.
  void showMacro(int line) { clickLine(page_.macroList(), line); }
  // Clicks the centre of the item's rect in the viewport, as a user would, instead of setting the
  // current row.
  static void clickLine(QListWidget* list, int line, Qt::MouseButton button = Qt::LeftButton) {
    QTest::mouseClick(list->viewport(), button, {}, list->visualItemRect(list->item(line)).center());
  }
  // Each step shows a key line, and a delay line sits between steps showing the delay of the step
  // above. So M1's steps, with delays 100 and 30, give three lines with 30 never shown, and n
  // steps give 2n-1 lines.
  [[nodiscard]] QStringList lines() const {
    QStringList out;
    for (int i = 0; i < page_.stepList()->count(); ++i) out << page_.stepList()->item(i)->text();
    return out;
  }
  // -1 when no line is selected.
  [[nodiscard]] int selectedStepLine() const { return page_.stepList()->selectedLine(); }

  // Right-clicks a line of the step list (or the empty list's top) and chooses a command from
  // the menu that opens; returns whether a menu opened.
  bool chooseFromMenu(int line, int commandId) {
    EditableList* list = page_.stepList();
    // Past the last line it clicks near the viewport's top, which is where an empty list's first
    // line would be.
    const QPoint at = line < list->count() ? list->visualItemRect(list->item(line)).center() : QPoint(20, 5);
    bool opened = false;
    // The timer must fire while mouseClick is still inside the menu, since it is stopped right
    // after. It triggers the action whose data matches commandId and closes the menu so that
    // mouseClick returns.
    QTimer chooser;
    chooser.setSingleShot(true);
    QObject::connect(&chooser, &QTimer::timeout, [&] {
      // With no popup, the click opened no menu and opened stays false.
      auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      if (menu == nullptr) return;
      opened = true;
      for (QAction* action : menu->findChildren<QAction*>())
        if (action->data().toInt() == commandId) action->trigger();
      menu->close();
    });
    chooser.start(0);
    QTest::mouseClick(list->viewport(), Qt::RightButton, {}, at);
    chooser.stop();
    // A desktop gives the activation back when a popup closes; offscreen it stays nowhere.
    window_.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&window_));
    return opened;
  }

  // Only a release of the end key follows the text; the delay-edit tests show that this is enough
  // for Return to end the edit.
  void type(QWidget* w, const QString& text, Qt::Key end) {
    QTest::keyClicks(w, text);
    QTest::keyRelease(w, end);
  }
  // Sets the box text directly, then runs the commit command, which takes the value from the box.
  void commitRepeatCount(const QString& text) {
    page_.repeatCountBox()->setText(text);
    page_.command(MacroCommand::CommitRepeatCount);
  }

  test::TempDir dir_;
  StdFileStore files_;
  IniFiles ini_;
  RuntimeState runtime_;
  MacroStore macros_;
  SkinLayouts layouts_;
  SkinFonts fonts_;
  QWidget window_;
  // The page's clock, read through its context; the recording tests set it for each key event, so
  // each delay is an exact difference of these values.
  std::int64_t now_ = 1'700'000'000'000;
  QStringList messages_;
  QStringList lineSaid_;  // what the window's line said (why nothing happened)
  QStringList terminal_;  // what went to the program's reporter
  // The window writes the user macro file; here every request writes it.
  MacroPage page_{
      window_,
      MacroPageContext{ini_, runtime_, macros_, layouts_, fonts_, [] {}, [this](const QString& m) { messages_ << m; },
                       [this] { return now_; }, [](const QString&) {},
                       [this](MacroSave) { return writeUserMacroFile(ini_, runtime_.macroFilePath(), macros_).ok(); },
                       [](const MacroSlotChange&, const std::vector<std::string>&, const std::vector<LostMacro>&,
                          const std::optional<std::string>&) { return std::vector<LostMacro>(); },
                       [this](const QString& m) { lineSaid_ << m; }, [this](const QString& m) { terminal_ << m; }}};
};

TEST_F(MacroPageTest, ControlsSitAtTheirRectanglesInTheLanguagesFontAndGoWithThePage) {
  const auto& r = layouts_.childControlRects;
  const QWidget* controls[] = {page_.repeatCountBox(), page_.nameBox(), page_.macroList(), page_.stepList()};
  for (std::size_t i = 0; i < 4; ++i) {
    ASSERT_NE(controls[i], nullptr);
    // Control i takes childControlRects[i], converted from left/top/right/bottom to a QRect whose
    // width is right - left.
    EXPECT_EQ(controls[i]->geometry(), QRect(r[i].left, r[i].top, r[i].right - r[i].left, r[i].bottom - r[i].top)) << i;
    EXPECT_EQ(controls[i]->font().family(), fonts_.font(Language::English, 10).family()) << i;
    EXPECT_EQ(controls[i]->font().pointSizeF(), 10) << i;
    EXPECT_EQ(controls[i]->palette().color(QPalette::Active, QPalette::Base), QColor(Qt::black)) << i;
    EXPECT_EQ(controls[i]->palette().color(QPalette::Active, QPalette::Text), QColor(Qt::white)) << i;
  }
  // Entering shows the current macro (slot 0 here).
  EXPECT_EQ(page_.macroList()->count(), 3);
  EXPECT_EQ(page_.nameBox()->text(), "M1");
  EXPECT_EQ(lines(), (QStringList{"[↓]A", "    100ms", "[↑]A"}));
  EXPECT_EQ(page_.recorderView().downSteps, 1);
  EXPECT_EQ(page_.recorderView().upSteps, 1);

  page_.leave();
  EXPECT_EQ(page_.stepList(), nullptr);
  EXPECT_TRUE(window_.findChildren<QListWidget*>().isEmpty());

  // A page made once the macros are loaded (as at start-up) opens on the current macro's last
  // step.
  macros_.currentMacroIndex = 1;
  // Only the required context parts are given here, with the system clock as the page's clock.
  MacroPage fresh(window_,
                  MacroPageContext{ini_, runtime_, macros_, layouts_, fonts_, [] {}, [](const QString&) {},
                                   systemUtcMilliseconds, [](const QString&) {}, [](MacroSave) { return true; }});
  fresh.enter();
  EXPECT_EQ(fresh.stepList()->selectedLine(), 6);
  EXPECT_EQ(fresh.stepList()->item(6)->text(), "[↑]A");
}

TEST_F(MacroPageTest, ModifyDelayRetypesADelayLineOnly) {
  showMacro(1);
  // M2's four steps give seven lines, with keys on even lines and delays on odd ones.
  ASSERT_EQ(lines().size(), 7);
  // Line 2 is a key line: no edit opens.
  EXPECT_TRUE(chooseFromMenu(2, kModifyDelay));
  EXPECT_EQ(page_.stepList()->editor(), nullptr);

  // Line 3 is the delay after step 1.
  EXPECT_TRUE(chooseFromMenu(3, kModifyDelay));
  InlineEditor* edit = page_.stepList()->editor();
  ASSERT_NE(edit, nullptr);
  // The editor opens on the whole line text with all of it selected, so typing replaces it.
  EXPECT_EQ(edit->text(), "    20ms");
  EXPECT_EQ(edit->selectedText(), edit->text());
  type(edit, "250", Qt::Key_Return);
  EXPECT_EQ(page_.stepList()->editor(), nullptr);
  EXPECT_EQ(std::get<2>(steps(1)[1]), 250);
  EXPECT_EQ(lines()[3], "    250ms");
  EXPECT_EQ(selectedStepLine(), 3);
}

TEST_F(MacroPageTest, AClickOnTheMacroListShowsThatMacroAndTheStepCommandsActOnIt) {
  // Each click, from the macro shown or not, shows the macro clicked.
  for (int line : {1, 0, 1}) {
    showMacro(line);
    EXPECT_EQ(page_.macroList()->currentRow(), line);
    EXPECT_EQ(page_.nameBox()->text(), line == 0 ? "M1" : "M2");
    EXPECT_EQ(macros_.currentMacroIndex, line);
    EXPECT_EQ(lines().size(), line == 0 ? 3 : 7);
  }
  EXPECT_TRUE(chooseFromMenu(0, kDeleteStep));
  EXPECT_EQ(steps(1), (Steps{{B, kStepDown, 20}, {B, kStepUp, 40}, {A, kStepUp, 30}}));
  EXPECT_EQ(steps(0), (Steps{{A, kStepDown, 100}, {A, kStepUp, 30}}));

  // Adding an existing name selects it without showing it: the step list's commands still act
  // on the macro shown, and a click on the selected line shows it.
  showMacro(0);
  page_.nameBox()->setText("M2");
  page_.command(MacroCommand::Add);
  ASSERT_EQ(page_.macroList()->currentRow(), 1);
  EXPECT_TRUE(chooseFromMenu(2, kDeleteStep));
  EXPECT_EQ(steps(0), (Steps{{A, kStepDown, 100}}));
  EXPECT_EQ(steps(1).size(), 3u);
  showMacro(1);
  // M2 is back to three steps, which is five lines.
  EXPECT_EQ(lines().size(), 5);
}

TEST_F(MacroPageTest, ADelayEditOpenedByTypingCtrlAStoresIntoTheLineEdited) {
  showMacro(0);
  EXPECT_TRUE(chooseFromMenu(2, kDeleteStep));  // a right-click on macro 0 earlier on
  setMacro(0, u"M1", {{A, kStepDown, 100}, {A, kStepUp, 30}});
  showMacro(1);
  clickLine(page_.stepList(), 3);  // the delay after step 1
  // Ctrl+A types the character code 1, as on a desktop keyboard.
  QTest::sendKeyEvent(QTest::Press, page_.stepList(), Qt::Key_A, QString(QChar(1)), Qt::ControlModifier);
  QTest::sendKeyEvent(QTest::Release, page_.stepList(), Qt::Key_A, QString(QChar(1)), Qt::ControlModifier);
  InlineEditor* edit = page_.stepList()->editor();
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(edit->text(), "    20ms");
  type(edit, "250", Qt::Key_Return);
  // Only the second step's delay changes, from 20 to 250.
  EXPECT_EQ(steps(1), (Steps{{A, kStepDown, 10}, {B, kStepDown, 250}, {B, kStepUp, 40}, {A, kStepUp, 30}}));
  EXPECT_EQ(steps(0), (Steps{{A, kStepDown, 100}, {A, kStepUp, 30}})) << "another macro changed";
  EXPECT_EQ(lines()[3], "    250ms");
  EXPECT_EQ(selectedStepLine(), 3);

  // On a key line the typed text changes nothing and the line shows its key again.
  clickLine(page_.stepList(), 2);
  // Click sends the press and the release in one call.
  QTest::sendKeyEvent(QTest::Click, page_.stepList(), Qt::Key_A, QString(QChar(1)), Qt::ControlModifier);
  ASSERT_NE(page_.stepList()->editor(), nullptr);
  type(page_.stepList()->editor(), "5", Qt::Key_Return);
  // Typing 5 on a key line leaves the delay of step 1 at 250.
  EXPECT_EQ(steps(1)[1], std::make_tuple(B, std::uint8_t{kStepDown}, std::uint16_t{250}));
  EXPECT_EQ(lines()[2], "[↓]B");
}

TEST_F(MacroPageTest, TheDelayEditKeepsOnEnterAndFocusLossAndDiscardsOnEscape) {
  // Each case gives the typed text, the delay stored and how the edit ends. Text without digits
  // stores 0, a number past 16 bits is held at 65535, and Escape keeps the old 100.
  const struct {
    QString typed;
    std::uint16_t stored;
    const char* how;
  } cases[] = {
      {"  42ms", 42, "enter"}, {"no digits", 0, "enter"}, {"77", 100, "escape"},
      {"64", 64, "focus"},     {"99999", 65535, "enter"},
  };
  for (const auto& c : cases) {
    // Each case resets M1 and goes by way of M3, so showing M1 rebuilds its lines from the reset
    // record.
    setMacro(0, u"M1", {{A, kStepDown, 100}, {A, kStepUp, 30}});
    showMacro(2);
    showMacro(0);
    ASSERT_TRUE(chooseFromMenu(1, kModifyDelay)) << c.how;
    InlineEditor* edit = page_.stepList()->editor();
    ASSERT_NE(edit, nullptr) << c.how;
    QTest::keyClicks(edit, c.typed);
    if (std::string_view(c.how) == "escape") {
      QTest::keyClick(edit, Qt::Key_Escape);
    } else if (std::string_view(c.how) == "focus") {
      // Moving focus to another control ends the edit and keeps what was typed.
      page_.nameBox()->setFocus();
    } else {
      QTest::keyClick(edit, Qt::Key_Return);
    }
    EXPECT_EQ(page_.stepList()->editor(), nullptr) << c.how;
    EXPECT_EQ(std::get<2>(steps(0)[0]), c.stored) << c.typed.toStdString();
    // The expected line is built from the stored number, so the "99999" case expects "
    // 65535ms".
    EXPECT_EQ(lines()[1], QString("    %1ms").arg(c.stored)) << c.typed.toStdString();
  }
}

TEST_F(MacroPageTest, AddBackwardOnAnEmptyListAddsTheStepAndSelectsIt) {
  showMacro(2);
  ASSERT_TRUE(lines().isEmpty());
  EXPECT_TRUE(chooseFromMenu(0, kAddBackwardLeftDown));
  // The added left-button press gets a 30ms delay and shows as L-KEY.
  EXPECT_EQ(steps(2), (Steps{{kKeyMouseLeft, kStepDown, 30}}));
  EXPECT_EQ(lines(), (QStringList{"[↓]L-KEY"}));
  EXPECT_EQ(selectedStepLine(), 0);
}

TEST_F(MacroPageTest, AddForwardInsertsBeforeAndKeepsTheSelectedStepSelected) {
  showMacro(1);
  EXPECT_TRUE(chooseFromMenu(4, kAddForwardLeftDown));  // the key line of step 2 (B up)
  EXPECT_EQ(
      steps(1),
      (Steps{
          {A, kStepDown, 10}, {B, kStepDown, 20}, {kKeyMouseLeft, kStepDown, 30}, {B, kStepUp, 40}, {A, kStepUp, 30}}));
  EXPECT_EQ(selectedStepLine(), 6);
  EXPECT_EQ(lines()[6], "[↑]B");
}

TEST_F(MacroPageTest, DeleteOnTheOnlyLineEmptiesTheMacro) {
  setMacro(2, u"M3", {{C, kStepDown, 0}});
  showMacro(2);
  ASSERT_EQ(lines(), (QStringList{"[↓]C"}));
  EXPECT_TRUE(chooseFromMenu(0, kDeleteStep));
  EXPECT_TRUE(lines().isEmpty());
  EXPECT_EQ(macros_.userMacros[2].stepCount(), 0);

  // On a delay line the step before the delay goes, with its delay.
  showMacro(1);
  EXPECT_TRUE(chooseFromMenu(3, kDeleteStep));
  EXPECT_EQ(steps(1), (Steps{{A, kStepDown, 10}, {B, kStepUp, 40}, {A, kStepUp, 30}}));
  EXPECT_EQ(selectedStepLine(), 1);
}

TEST_F(MacroPageTest, AFullMacroRefusesAnInsertWithOverflow) {
  // kMaxMacroSteps copies of one step, the most the test expects a record to hold.
  Steps full(kMaxMacroSteps, {A, kStepDown, 5});
  setMacro(2, u"M3", full);
  showMacro(2);
  EXPECT_TRUE(chooseFromMenu(0, kAddForwardLeftDown));
  EXPECT_EQ(messages_, QStringList{"Overflow!!!"});
  EXPECT_EQ(steps(2), full);
  // Nothing was inserted: n steps still give 2n-1 lines.
  EXPECT_EQ(page_.stepList()->count(), 2 * kMaxMacroSteps - 1);
}

TEST_F(MacroPageTest, BelowTheLastLineNoMenuOpens) {
  EditableList* list = page_.stepList();
  bool opened = true;
  // opened starts true so that a timer that never ran fails the test. The zero-delay timer looks
  // for a popup while the click is being processed.
  QTimer::singleShot(0, [&] { opened = QApplication::activePopupWidget() != nullptr; });
  QTest::mouseClick(list->viewport(), Qt::RightButton, {}, QPoint(20, list->viewport()->height() - 2));
  // Lets the timer fire even if the click returned without opening a menu.
  QTest::qWait(1);
  EXPECT_FALSE(opened);
  EXPECT_EQ(selectedStepLine(), -1);
}

TEST_F(MacroPageTest, AddingAnExistingNameSelectsItAddsNothingAndSaysSo) {
  page_.nameBox()->setText("M2");
  page_.command(MacroCommand::Add);
  EXPECT_EQ(lineSaid_, QStringList{"M2 is already in the list: selected, not added"});
  EXPECT_EQ(macros_.userMacroCount, 3);
  EXPECT_EQ(page_.macroList()->currentRow(), 1);
  EXPECT_EQ(macros_.currentMacroIndex, 1);
  EXPECT_EQ(lines(), (QStringList{"[↓]A", "    100ms", "[↑]A"})) << "the step list keeps showing M1";

  page_.nameBox()->setText("New");
  page_.command(MacroCommand::Add);
  EXPECT_EQ(lineSaid_.size(), 1) << "an Add that adds says nothing";
  EXPECT_EQ(macros_.userMacroCount, 4);
  EXPECT_EQ(page_.macroList()->item(3)->text(), "New");
  EXPECT_EQ(page_.macroList()->currentRow(), 3);
  // The new macro is empty and is the one shown.
  EXPECT_TRUE(lines().isEmpty());
}

TEST_F(MacroPageTest, TheNameBoxHoldsWhatTheRecordHasRoomFor) {
  page_.nameBox()->clear();
  QTest::keyClicks(page_.nameBox(), "abcdefghijklmnopqrstuvwxyz");
  // The box keeps the first 19 of the 26 characters typed, and Add stores all 19 in the record.
  EXPECT_EQ(page_.nameBox()->text(), "abcdefghijklmnopqrs");
  page_.command(MacroCommand::Add);
  EXPECT_EQ(macros_.userMacros[3].name(), u"abcdefghijklmnopqrs");
}

TEST_F(MacroPageTest, DeletingSlot0Of3MovesTheOthersDown) {
  // Slot 2 gets a repeat mode and count that are not the defaults, so the test can see the freed
  // slot being reset.
  macros_.userMacros[2].setRepeatMode(1);
  macros_.userMacros[2].setRepeatCount(9);
  // Copies are taken before the delete, since the records move in place.
  const MacroRecord second = macros_.userMacros[1];
  const MacroRecord third = macros_.userMacros[2];
  page_.macroList()->setCurrentRow(0);
  page_.command(MacroCommand::Delete);

  EXPECT_EQ(macros_.userMacroCount, 2);
  EXPECT_EQ(macros_.userMacros[0], second);
  EXPECT_EQ(macros_.userMacros[1], third);
  const MacroRecord& freed = macros_.userMacros[2];
  EXPECT_EQ(freed.repeatMode(), 0);
  EXPECT_EQ(freed.repeatCount(), 1);
  EXPECT_EQ(freed.stepCount(), 0);
  EXPECT_EQ(page_.macroList()->count(), 2);
  EXPECT_EQ(page_.macroList()->currentRow(), 0);
  EXPECT_EQ(page_.nameBox()->text(), "M2");
  EXPECT_EQ(lines().size(), 7);

  // Two more deletes empty the list: the name box clears, and the count box shows 1 and is
  // disabled.
  page_.command(MacroCommand::Delete);
  page_.command(MacroCommand::Delete);
  EXPECT_EQ(macros_.userMacroCount, 0);
  EXPECT_EQ(page_.nameBox()->text(), "");
  EXPECT_EQ(page_.repeatCountBox()->text(), "1");
  EXPECT_FALSE(page_.repeatCountBox()->isEnabled());
}

TEST_F(MacroPageTest, RepeatCountIsHeldTo1Through65535AndCommittedToTheFile) {
  // Turning repeat mode on enables the count box.
  page_.command(MacroCommand::ToggleRepeatMode);
  EXPECT_EQ(macros_.userMacros[0].repeatMode(), 1);
  EXPECT_TRUE(page_.repeatCountBox()->isEnabled());

  const struct {
    QString typed;
    std::uint16_t stored;
    QString shown;
  } cases[] = {{"0", 1, "1"}, {"70000", 65535, "65535"}, {"12", 12, "12"}};
  for (const auto& c : cases) {
    commitRepeatCount(c.typed);
    EXPECT_EQ(page_.repeatCountBox()->text(), c.shown);
    MacroStore reread;
    ASSERT_EQ(readUserMacroFile(ini_, runtime_.macroFilePath(), reread).status, MacroFileStatus::Read);
    EXPECT_EQ(reread.userMacros[0].repeatCount(), c.stored) << c.typed.toStdString();
    EXPECT_EQ(reread.userMacros[0], macros_.userMacros[0]);
  }

  // Off again: the box shows 1 and is disabled, so a commit stores 1.
  page_.command(MacroCommand::ToggleRepeatMode);
  EXPECT_EQ(page_.repeatCountBox()->text(), "1");
  EXPECT_FALSE(page_.repeatCountBox()->isEnabled());
  page_.command(MacroCommand::CommitRepeatCount);
  EXPECT_EQ(macros_.userMacros[0].repeatCount(), 1);
}

// Key events as the platform's Qt delivers them: on xcb the keysym and the X keycode, on
// Windows the virtual key and the scan code with its extended bit.
struct XKey {
  std::uint32_t keysym;
  std::uint32_t keycode;
};
#ifdef _WIN32
constexpr XKey kA{'A', 0x1E};
constexpr XKey kReturn{0x0D, 0x1C};
constexpr XKey kShiftR{0x10, 0x36};
constexpr XKey kExclam{'1', 0x02};  // Shift+1
constexpr XKey kEscape{0x1B, 0x01};
constexpr XKey kPause{0x13, 0x45};
constexpr XKey kBreak{0x03, 0x146};  // Ctrl+Pause: the same key
#else
constexpr XKey kA{0x61, 38};
constexpr XKey kReturn{0xff0d, 36};
constexpr XKey kShiftR{0xffe2, 62};
constexpr XKey kExclam{0x21, 10};  // Shift+1
constexpr XKey kEscape{0xff1b, 9};
constexpr XKey kPause{0xff13, 127};
constexpr XKey kBreak{0xff6b, 127};  // Ctrl+Pause: the same key
#endif

class RecordingTest : public MacroPageTest {
 protected:
  // Sets the page clock to at, then builds a native event with Qt::Key_unknown and no text. The
  // page must therefore work from the keycode and keysym alone. The return value says whether
  // recordKey took the event.
  bool key(QEvent::Type type, XKey k, std::int64_t at, bool autoRepeat = false) {
    now_ = at;
    QKeyEvent event(type, Qt::Key_unknown, Qt::NoModifier, k.keycode, k.keysym, 0, QString(), autoRepeat);
    return page_.recordKey(&event);
  }
};

TEST_F(RecordingTest, KeysBecomeStepsWithTheirPausesAndStopWritesTheCount) {
  // Repeat mode is turned on first so the test can see that recording resets the count box to 1
  // and disables it.
  page_.command(MacroCommand::ToggleRepeatMode);
  showMacro(1);
  const std::int64_t t = now_;
  EXPECT_FALSE(key(QEvent::KeyPress, kA, t)) << "not recording yet";

  // Record starts on the shown macro, M2, and empties its lines while keeping the record's steps
  // until the stop.
  page_.command(MacroCommand::Record);
  ASSERT_TRUE(page_.recording());
  EXPECT_TRUE(lines().isEmpty());
  // A window that is not shown cannot grab the keyboard: said through the reporter.
  EXPECT_EQ(terminal_, QStringList{"the keyboard could not be grabbed; only keys typed into the window are recorded"});
  EXPECT_EQ(page_.repeatCountBox()->text(), "1");
  EXPECT_FALSE(page_.repeatCountBox()->isEnabled());

  EXPECT_TRUE(key(QEvent::KeyPress, kShiftR, t));
  EXPECT_TRUE(key(QEvent::KeyPress, kExclam, t + 50));
  // The auto-repeat release and press at t+90 are dropped. The 1 key's delay therefore runs from
  // its press at 50 to its real release at 120, which is 70ms.
  EXPECT_TRUE(key(QEvent::KeyRelease, kExclam, t + 90, true));  // X's auto-repeat pair
  EXPECT_TRUE(key(QEvent::KeyPress, kExclam, t + 90, true));
  EXPECT_TRUE(key(QEvent::KeyRelease, kExclam, t + 120));
  EXPECT_TRUE(key(QEvent::KeyRelease, kShiftR, t + 200));
  EXPECT_TRUE(key(QEvent::KeyPress, kReturn, t + 300));
  EXPECT_TRUE(key(QEvent::KeyRelease, kReturn, t + 310));
  // Each delay is the gap to the next event, giving 50, 70, 80, 100 and 10.
  EXPECT_EQ(lines(), (QStringList{"[↓]RSHIFT", "    50ms", "[↓]1", "    70ms", "[↑]1", "    80ms", "[↑]RSHIFT",
                                  "    100ms", "[↓]RETURN", "    10ms", "[↑]RETURN"}));
  // The last line, RETURN up, is selected.
  EXPECT_EQ(selectedStepLine(), 10);
  EXPECT_EQ(page_.recorderView().downSteps, 3);

  page_.command(MacroCommand::Delete);  // refused while recording
  EXPECT_EQ(macros_.userMacroCount, 3);

  page_.command(MacroCommand::Record);
  EXPECT_FALSE(page_.recording());
  EXPECT_FALSE(key(QEvent::KeyPress, kA, t + 400));
  // Stopping writes the steps into the record, and the last step, with no event after it, is
  // stored with a delay of 30. Repeat mode also reads 0 again, with a count of 1.
  EXPECT_EQ(steps(1), (Steps{{229, kStepDown, 50},
                             {30, kStepDown, 70},
                             {30, kStepUp, 80},
                             {229, kStepUp, 100},
                             {40, kStepDown, 10},
                             {40, kStepUp, 30}}));
  const MacroRecord& r = macros_.userMacros[1];
  EXPECT_EQ(r.name(), u"M2");
  EXPECT_EQ(r.repeatMode(), 0);
  EXPECT_EQ(r.repeatCount(), 1);
}

TEST_F(RecordingTest, WithNoMacroRecordDoesNothingAndLeavingThePageStopsARecording) {
  page_.command(MacroCommand::Record);
  ASSERT_TRUE(page_.recording());
  // One key press is recorded as one step, and leaving the page stops the recording and keeps that
  // step.
  key(QEvent::KeyPress, kA, now_);
  page_.leave();
  EXPECT_FALSE(page_.recording());
  EXPECT_EQ(macros_.userMacros[0].stepCount(), 1);

  // With no user macros, Record does not start a recording.
  macros_.userMacroCount = 0;
  page_.enter();
  page_.command(MacroCommand::Record);
  EXPECT_FALSE(page_.recording());
}

// The keyboard's way out: Pause (or Break, the same key) stops a recording and is never
// recorded, while Escape is; the macro plays its old steps until then, and an undo after the
// recording brings them back. While it records, the step list tells a screen reader so.
TEST_F(RecordingTest, PauseStopsUnrecordedTheOldStepsStayUntilThenAndUndoBringsThemBack) {
  // Both stop keys run the same scenario. Each pass starts from M2 as the previous pass's undo
  // restored it.
  for (const XKey stop : {kPause, kBreak}) {
    showMacro(1);
    const Steps before = steps(1);
    const QStringList linesBefore = lines();
    const std::int64_t t = now_;
    page_.command(MacroCommand::Record);
    ASSERT_TRUE(page_.recording());
    EXPECT_EQ(page_.stepList()->accessibleDescription(), page_.recordingHint());
    EXPECT_EQ(page_.recordingHint(), "Recording: Pause (Break) stops it; every other key is recorded.");
    EXPECT_TRUE(key(QEvent::KeyPress, kEscape, t));
    EXPECT_TRUE(key(QEvent::KeyRelease, kEscape, t + 40));
    EXPECT_EQ(steps(1), before) << "the macro lost its steps before Stop";

    EXPECT_TRUE(key(QEvent::KeyPress, stop, t + 100));
    EXPECT_FALSE(page_.recording()) << "the stop key did not stop";
    // The stop key's release is not taken either.
    EXPECT_FALSE(key(QEvent::KeyRelease, stop, t + 130)) << "its release went to the recorder";
    EXPECT_EQ(steps(1), (Steps{{41, kStepDown, 40}, {41, kStepUp, 30}}));  // Escape, and nothing of the stop key
    EXPECT_EQ(lines(), (QStringList{"[↓]ESCAPE", "    40ms", "[↑]ESCAPE"}));
    EXPECT_TRUE(page_.stepList()->accessibleDescription().isEmpty());

    // undo returns true and restores both the steps and the lines from before the recording.
    ASSERT_TRUE(page_.undo());
    EXPECT_EQ(steps(1), before);
    EXPECT_EQ(lines(), linesBefore);
  }
}

}  // namespace
}  // namespace kov
