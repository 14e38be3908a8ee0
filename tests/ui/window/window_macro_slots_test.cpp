// Buttons keep the macros they carry when the macro list changes under them, through the real
// window: a macro deleted in the list, a macro file imported after the skinned question, and a
// language switch. What a button plays is read on the virtual mouse: the key reports a press
// of the button makes the mouse send.

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <array>
#include <string>
#include <vector>

#include "app/status_toast.hpp"
#include "core/macros/macro_file.hpp"
#include "test_support.hpp"
#include "ui/macro_page/editable_list.hpp"
#include "ui/pickers/skinned_question.hpp"
#include "answer_question.hpp"
#include "window_rig.hpp"

namespace kov::wintest {
namespace {

using Buttons = std::array<std::int32_t, kButtonSlots>;
using Played = std::vector<std::vector<std::uint8_t>>;

// The shipped English macros: 0 New tab, 1 Close tab, 2 Reopen tab, 3 Screenshot, 4 Triple shot,
// 5 Chat: gg. Profile 1 (also what was applied) carries three of them, profile 2 two.
constexpr Buttons kProfile1{1, 43, 3, 46, 44, 6};
constexpr Buttons kProfile2{1, 2, 3, 5, 42, 43};

void setButtons(IniFiles& ini, const std::string& file, int profile, const Buttons& buttons) {
  for (int slot = 0; slot < kButtonSlots; ++slot)
    ASSERT_TRUE(ini.setString(file, "Config" + std::to_string(profile), "K" + std::to_string(slot),
                              std::to_string(buttons[static_cast<std::size_t>(slot)])));
}

// The user's files as shipped, with buttons on macros in profiles 1, 2 and the applied one.
void buttonsOnMacros(const std::string& folder) {
  const std::string config = folder + "/config.ini";
  test::writeFile(config, test::readFile(KOV_RES_DIR "/config.ini"));
  PlatformFileStore files;
  IniFiles ini(files);
  setButtons(ini, config, 1, kProfile1);
  setButtons(ini, config, 6, kProfile1);
  setButtons(ini, config, 2, kProfile2);
}

class WindowMacroSlotsTest : public ::testing::Test {
 protected:
  WindowMacroSlotsTest() : rig_(nullptr, buttonsOnMacros) { EXPECT_TRUE(rig_.started()); }

  Buttons workingCopy() {
    Buttons out{};
    for (int slot = 0; slot < kButtonSlots; ++slot)
      out[static_cast<std::size_t>(slot)] = rig_.model().settings.buttonFunction[static_cast<std::size_t>(slot)];
    return out;
  }
  Buttons inFile(int profile) {
    Buttons out{};
    const std::string section = "Config" + std::to_string(profile);
    for (int slot = 0; slot < kButtonSlots; ++slot)
      out[static_cast<std::size_t>(slot)] =
          std::stoi(rig_.configValue(section.c_str(), ("K" + std::to_string(slot)).c_str()));
    return out;
  }

  // The key reports the mouse sends for one press of the button at `slot`, up to the end of
  // the macro's pass (the release of every key).
  Played playedBy(int slot) {
    VirtualMouse& mouse = rig_.mouse();
    const std::size_t from = mouse.reports().entries.size();
    const int button = slotDeviceButton[static_cast<std::size_t>(slot)];
    (void)mouse.press(button);
    const auto passEnded = [&] {
      const auto entries = mouse.reports().entries;
      for (std::size_t i = from; i < entries.size(); ++i)
        if (entries[i].bytes.size() > 1 && entries[i].bytes[1] == 0x16) return true;
      return false;
    };
    const bool ended = QTest::qWaitFor(passEnded, 5000);
    (void)mouse.release(button);
    EXPECT_TRUE(ended) << "slot " << slot << " played nothing";
    // The next press is the next macro's only once this one has ended.
    EXPECT_TRUE(QTest::qWaitFor([this] { return !rig_.device().busy(); }, 5000));
    Played keys;
    const auto entries = mouse.reports().entries;
    for (std::size_t i = from; i < entries.size(); ++i) {
      if (entries[i].bytes.size() > 1 && entries[i].bytes[1] == 0x16) break;
      if (entries[i].bytes.size() > 1 && entries[i].bytes[1] == 0x15) keys.push_back(entries[i].bytes);
    }
    return keys;
  }

  QListWidget* macroList() { return rig_.window().findChild<QListWidget*>(QStringLiteral("macroList")); }
  void clickMacro(int line) {
    QListWidget* list = macroList();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(line)).center());
  }
  QString toastText() {
    auto* toast = rig_.window().findChild<StatusToast*>(QStringLiteral("statusToast"));
    return toast != nullptr ? toast->text() : QString();
  }
  // One set of names: the messages call each button what its caption on the window says.
  void namesAreTheCaptions(Language language) {
    for (int slot = 0; slot < kButtonSlots; ++slot)
      EXPECT_EQ(std::string(resources(language).macroSlots.buttons[static_cast<std::size_t>(slot)]),
                std::string(elementText(rig_.model().layouts, nthElement(MainElement::FirstSlotName, slot))));
  }
  void answer(int code) { test::answerQuestion(rig_.peer().importQuestion(), code); }

  WindowRig rig_;
};

TEST_F(WindowMacroSlotsTest, ADeletedMacroTakesNoButtonsMacroAwayAndItsOwnButtonsGetTheirDefault) {
  ASSERT_EQ(workingCopy(), kProfile1);
  const Played screenshot = playedBy(4);
  const Played chat = playedBy(3);
  ASSERT_FALSE(screenshot.empty());
  ASSERT_FALSE(chat.empty());
  ASSERT_NE(screenshot, chat);

  rig_.showPage(Page::MacrosAndSpeed);
  clickMacro(2);  // Reopen tab
  rig_.clickElement(AdvancedElement::DeleteMacro);
  rig_.settle();

  // The later macros moved down a slot, and the buttons with them; the deleted macro's buttons
  // are back on their own default (slot 1 right click, slot 5 DPI cycle).
  const Buttons profile1{1, 2, 3, 45, 43, 6};
  EXPECT_EQ(workingCopy(), profile1);
  EXPECT_EQ(inFile(1), profile1);
  EXPECT_EQ(inFile(6), profile1);
  EXPECT_EQ(inFile(2), (Buttons{1, 2, 3, 5, 42, 6}));
  EXPECT_EQ(toastText(), QStringLiteral("2 buttons changed. Right button: Reopen tab was deleted, now Right click; "
                                        "Profile 2, DPI button: Reopen tab was deleted, now DPI cycle"));

  // The right button is the mouse's own right click again (device function 2).
  EXPECT_EQ(rig_.mouse().state().buttonFunction[1], 2);
  rig_.showPage(Page::ButtonsAndDpi);
  EXPECT_EQ(playedBy(4), screenshot);
  EXPECT_EQ(playedBy(3), chat);
  // A restart reads the same buttons and macros.
  MacroStore reread;
  ASSERT_EQ(readUserMacroFile(rig_.model().ini, rig_.model().runtime.macroFilePath(), reread).status,
            MacroFileStatus::Read);
  EXPECT_EQ(reread.userMacros[2].nameUtf8(), "Screenshot");
  EXPECT_EQ(reread.userMacros[4].nameUtf8(), "Chat: gg");
}

TEST_F(WindowMacroSlotsTest, AnImportAsksFirstAndButtonsBeyondTheImportedMacrosGetTheirDefault) {
  const Played screenshot = playedBy(4);
  // A file of the first four shipped macros: Screenshot keeps its slot, Chat: gg is not in it.
  test::TempDir picked;
  const std::string file = picked.file("four.dat");
  {
    MacroStore four;
    ASSERT_EQ(readUserMacroFile(rig_.model().ini, KOV_RES_DIR "/Macro_EN.dat", four).status, MacroFileStatus::Read);
    four.userMacroCount = 4;
    ASSERT_TRUE(writeUserMacroFile(rig_.model().ini, file, four));
  }
  rig_.showPage(Page::MacrosAndSpeed);
  const std::string before = test::readFile(rig_.model().runtime.macroFilePath());

  // Cancel: no file dialog, nothing changes.
  rig_.clickElement(AdvancedElement::ImportMacros);
  answer(SkinnedQuestion::kCancel);
  QApplication::processEvents();
  EXPECT_EQ(macroList()->count(), 6);
  EXPECT_TRUE(test::readFile(rig_.model().runtime.macroFilePath()) == before);

  rig_.clickElement(AdvancedElement::ImportMacros);
  QTimer::singleShot(0, [file] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr) << "no file dialog";
    dialog->selectFile(QString::fromStdString(file));
    static_cast<QDialog*>(dialog)->accept();
  });
  answer(SkinnedQuestion::kConfirm);
  rig_.settle();

  EXPECT_EQ(macroList()->count(), 4);
  const Buttons profile1{1, 43, 3, 5, 44, 6};
  EXPECT_EQ(workingCopy(), profile1);
  EXPECT_EQ(inFile(1), profile1);
  EXPECT_EQ(inFile(6), profile1);
  EXPECT_EQ(inFile(2), kProfile2) << "every macro of profile 2 is among the imported ones";
  EXPECT_EQ(toastText(), QStringLiteral("4 macros imported from four.dat; 1 button changed. "
                                        "Front side button: Chat: gg is not among the imported macros, now Forward"));
  // Cut short on the screen, it still says how many buttons changed; the whole text is in its
  // tooltip and its accessible name.
  auto* toast = rig_.window().findChild<StatusToast*>(QStringLiteral("statusToast"));
  ASSERT_NE(toast, nullptr);
  EXPECT_TRUE(toast->lines().join(QLatin1Char(' ')).contains(QStringLiteral("1 button changed")));
  EXPECT_EQ(toast->toolTip(), toastText());
  EXPECT_EQ(QAccessible::queryAccessibleInterface(toast)->text(QAccessible::Name), toastText());
  rig_.showPage(Page::ButtonsAndDpi);
  EXPECT_EQ(playedBy(4), screenshot);
}

TEST_F(WindowMacroSlotsTest, ALanguageSwitchSaysWhichButtonsNowPlayAnotherMacro) {
  // The Chinese list: four macros, the third of which plays something else than Reopen tab.
  {
    MacroStore chinese;
    ASSERT_EQ(readUserMacroFile(rig_.model().ini, KOV_RES_DIR "/Macro_CN.dat", chinese).status, MacroFileStatus::Read);
    chinese.userMacros[2] = chinese.userMacros[0];
    chinese.userMacros[2].setNameUtf8("别的");
    chinese.userMacroCount = 4;
    ASSERT_TRUE(
        writeUserMacroFile(rig_.model().ini, rig_.model().runtime.paths.userMacroFilePath(Language::Chinese), chinese));
  }
  // Slot 4 plays Screenshot in both lists: it is not named.
  rig_.clickElement(MainElement::LanguageChinese);
  rig_.settle();
  EXPECT_EQ(toastText(), QStringLiteral("2 个按键已更改。右键 现在播放 别的；前侧键 现在播放 无宏"));
  EXPECT_EQ(workingCopy(), kProfile1) << "the buttons keep their slots";
  namesAreTheCaptions(Language::Chinese);

  rig_.clickElement(MainElement::LanguageEnglish);
  rig_.settle();
  EXPECT_EQ(
      toastText(),
      QStringLiteral("2 buttons changed. Right button now plays Reopen tab; Front side button now plays Chat: gg"));
  namesAreTheCaptions(Language::English);
}

TEST_F(WindowMacroSlotsTest, TheStepCountersFollowTheMacroShown) {
  rig_.showPage(Page::MacrosAndSpeed);
  clickMacro(5);  // Chat: gg: 4 presses, 4 releases
  EXPECT_EQ(rig_.peer().macroPageCounters(), std::make_pair(4, 4));
  auto* box = rig_.window().findChild<QLineEdit*>(QStringLiteral("nameBox"));
  ASSERT_NE(box, nullptr);
  box->clear();
  QTest::keyClicks(box, QStringLiteral("Fresh"));
  rig_.clickElement(AdvancedElement::AddMacro);
  EXPECT_EQ(rig_.peer().macroPageCounters(), std::make_pair(0, 0));
  clickMacro(3);  // Screenshot
  EXPECT_EQ(rig_.peer().macroPageCounters(), std::make_pair(1, 1));
}

TEST_F(WindowMacroSlotsTest, CtrlZUndoesAMacroDeleteAndEachStepEditOnTheMacroPage) {
  const std::string macrosBefore = test::readFile(rig_.model().runtime.macroFilePath());
  // Keys go where a user's would: to the control with the focus in the active window.
  rig_.window().activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&rig_.window()));
  rig_.showPage(Page::MacrosAndSpeed);
  clickMacro(2);  // Reopen tab
  rig_.clickElement(AdvancedElement::DeleteMacro);
  rig_.settle();
  ASSERT_EQ(macroList()->count(), 5);
  const auto ctrlZ = [this] { QTest::keyClick(rig_.window().windowHandle(), Qt::Key_Z, Qt::ControlModifier); };

  ctrlZ();
  rig_.settle();
  EXPECT_EQ(macroList()->count(), 6);
  EXPECT_EQ(macroList()->item(2)->text(), QStringLiteral("Reopen tab"));
  EXPECT_EQ(workingCopy(), kProfile1);
  EXPECT_EQ(inFile(1), kProfile1);
  EXPECT_EQ(inFile(6), kProfile1);
  EXPECT_EQ(inFile(2), kProfile2);
  EXPECT_TRUE(test::readFile(rig_.model().runtime.macroFilePath()) == macrosBefore);
  EXPECT_EQ(rig_.mouse().state().buttonFunction[1], 0) << "the right button is the tool's macro again";

  // Each step edit, made through the step list's menu, comes back whole.
  clickMacro(3);  // Screenshot: two steps
  const MacroRecord screenshot = rig_.model().macros.userMacros[3];
  auto* steps = rig_.window().findChild<EditableList*>(QStringLiteral("stepList"));
  ASSERT_NE(steps, nullptr);
  ASSERT_EQ(steps->count(), 3);  // step, delay, step
  const struct {
    const char* what;
    int line;
    int command;  // from the English menu
  } edits[] = {
      {"insert before", 0, 32809},  // Add Backward, Left Down
      {"delete", 0, 32781},
      {"delay", 1, 32780},  // Modify Delay, then 250 typed
  };
  for (const auto& edit : edits) {
    SCOPED_TRACE(edit.what);
    QTimer chooser;
    chooser.setSingleShot(true);
    QObject::connect(&chooser, &QTimer::timeout, [&edit] {
      auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      if (menu == nullptr) return;
      for (QAction* action : menu->findChildren<QAction*>())
        if (action->data().toInt() == edit.command) action->trigger();
      menu->close();
    });
    chooser.start(0);
    QTest::mouseClick(steps->viewport(), Qt::RightButton, {}, steps->visualItemRect(steps->item(edit.line)).center());
    // A desktop gives the activation back when a popup closes; offscreen it stays nowhere.
    rig_.window().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&rig_.window()));
    if (InlineEditor* editor = steps->editor()) {
      QTest::keyClicks(editor, QStringLiteral("250"));
      QTest::keyRelease(editor, Qt::Key_Return);
    }
    ASSERT_FALSE(rig_.model().macros.userMacros[3] == screenshot) << "the edit changed nothing";
    ctrlZ();
    EXPECT_TRUE(rig_.model().macros.userMacros[3] == screenshot);
    EXPECT_EQ(steps->count(), 3);
    EXPECT_TRUE(test::readFile(rig_.model().runtime.macroFilePath()) == macrosBefore);
  }

  ctrlZ();  // nothing left to undo: nothing changes
  EXPECT_EQ(macroList()->count(), 6);
  EXPECT_TRUE(test::readFile(rig_.model().runtime.macroFilePath()) == macrosBefore);
}

}  // namespace
}  // namespace kov::wintest
