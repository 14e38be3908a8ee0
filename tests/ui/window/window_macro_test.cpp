// Recording on the real window: clicks on the macro list and on Record/Stop, keys sent to the
// window as the window system delivers them (X keysym and keycode, auto-repeat marked), and a
// language switch in the middle of a recording.

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QListWidget>
#include <QTest>
#include <QWindow>
#include <tuple>
#include <vector>

#include "window_rig.hpp"

namespace kov::wintest {
namespace {

// X key events as the xcb platform delivers them: keysym and X keycode.
struct XKey {
  std::uint32_t keysym;
  std::uint32_t keycode;
};
constexpr XKey kCtrlL{0xffe3, 37};
constexpr XKey kA{0x61, 38};
constexpr XKey kC{0x63, 54};

using Steps = std::vector<std::pair<KeyCode, std::uint8_t>>;

class WindowMacroTest : public ::testing::Test {
 protected:
  WindowMacroTest() {
    EXPECT_TRUE(rig_.started());
    rig_.showPage(Page::MacrosAndSpeed);
  }

  QListWidget* macroList() { return rig_.window().findChild<QListWidget*>(QStringLiteral("macroList")); }
  void clickMacro(int line) {
    QListWidget* list = macroList();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(line)).center());
  }
  void clickRecord() { rig_.clickElement(AdvancedElement::Record); }
  // Through the window, as a key from the window system reaches it (to the keyboard grabber,
  // else the focus widget).
  void key(QEvent::Type type, XKey k, bool autoRepeat = false) {
    QKeyEvent event(type, Qt::Key_unknown, Qt::NoModifier, k.keycode, k.keysym, 0, QString(), autoRepeat);
    QApplication::sendEvent(rig_.window().windowHandle(), &event);
  }
  void press(XKey k, bool autoRepeat = false) { key(QEvent::KeyPress, k, autoRepeat); }
  void release(XKey k, bool autoRepeat = false) { key(QEvent::KeyRelease, k, autoRepeat); }

  [[nodiscard]] Steps steps(int slot) {
    const MacroRecord& r = rig_.model().macros.userMacros[static_cast<std::size_t>(slot)];
    Steps out;
    for (int k = 0; k < r.stepCount(); ++k) out.emplace_back(r.stepCode(k), r.stepType(k));
    return out;
  }

  WindowRig rig_;
};

TEST_F(WindowMacroTest, AKeyHeldAtStopIsRecordedWhenPressedAgainAndRepeatsOfAKeyHeldBeforeRecordAreNot) {
  clickMacro(1);
  clickRecord();
  press(kCtrlL);
  clickRecord();  // Stop, Ctrl still held
  release(kCtrlL);
  clickRecord();
  press(kCtrlL);
  press(kC);
  release(kC);
  release(kCtrlL);
  clickRecord();
  EXPECT_EQ(steps(1), (Steps{{224, kStepDown}, {6, kStepDown}, {6, kStepUp}, {224, kStepUp}})) << "Ctrl+C";

  // A held since before Record: its repeats are no presses, its release no release.
  press(kA);
  clickRecord();
  press(kA, true);
  release(kA, true);
  press(kA, true);
  release(kA);
  press(kC);
  release(kC);
  clickRecord();
  EXPECT_EQ(steps(1), (Steps{{6, kStepDown}, {6, kStepUp}}));
}

TEST_F(WindowMacroTest, ALanguageSwitchStopsTheRecordingFirst) {
  clickMacro(1);
  clickRecord();
  press(kA);
  release(kA);
  ASSERT_EQ(QWidget::keyboardGrabber(), &rig_.window());
  rig_.clickElement(MainElement::LanguageChinese);  // Chinese
  ASSERT_EQ(rig_.model().runtime.language, Language::Chinese);
  EXPECT_EQ(QWidget::keyboardGrabber(), nullptr) << "still recording";

  // Keys typed now reach no macro of the other language.
  const MacroStore& macros = rig_.model().macros;
  const auto before = macros.userMacros;
  press(kC);
  release(kC);
  EXPECT_TRUE(macros.userMacros == before) << "a key reached the Chinese macros";
}

}  // namespace
}  // namespace kov::wintest
