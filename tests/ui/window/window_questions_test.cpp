// Every skinned question of the real window as the keyboard and a screen reader meet it: it opens
// with its default answer lit and in focus (Cancel where another answer would drop or overwrite
// something, go on for the left-button warning, whose picker can still be left), Enter gives that
// answer at once, and the pointer moving off the answers leaves the light where it was. And where
// it opens: wholly on the screen that holds the window, even with the window partly off it.

#include <gtest/gtest.h>

#include <QAccessible>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <functional>

#include "ui/pickers/picker_controller.hpp"
#include "ui/pickers/skinned_question.hpp"
#include "window_rig.hpp"

namespace kov::wintest {
namespace {

struct Question {
  const char* name;
  std::function<void(WindowRig&)> ask;
  std::function<SkinnedQuestion*(WindowRig&)> open;
  int byDefault;
};

SkinnedQuestion* leftButtonWarning(WindowRig& rig) {
  auto* pickers = rig.window().findChild<PickerController*>();
  return pickers != nullptr ? pickers->warning() : nullptr;
}

std::vector<Question> questions() {
  return {
      {"changes not applied, on Hide",
       [](WindowRig& rig) {
         rig.clickElement(MainElement::WheelAlternate);
         rig.clickElement(MainElement::Hide);
       },
       [](WindowRig& rig) { return rig.peer().unappliedQuestion(); }, SkinnedQuestion::kCancel},
      {"restore defaults", [](WindowRig& rig) { rig.clickElement(MainElement::Restore); },
       [](WindowRig& rig) { return rig.peer().restoreQuestion(); }, SkinnedQuestion::kCancel},
      {"macro import",
       [](WindowRig& rig) {
         rig.showPage(Page::MacrosAndSpeed);
         rig.clickElement(AdvancedElement::ImportMacros);
       },
       [](WindowRig& rig) { return rig.peer().importQuestion(); }, SkinnedQuestion::kCancel},
      {"the only left button", [](WindowRig& rig) { rig.clickElement(slotElement(0)); }, leftButtonWarning,
       SkinnedQuestion::kConfirm},
  };
}

TEST(WindowQuestions, EachOpensWithItsDefaultAnswerLitAndFocusedAndEnterGivesIt) {
  for (const Question& q : questions()) {
    for (const int key : {Qt::Key_Return, Qt::Key_Space}) {
      SCOPED_TRACE(std::string(q.name) + (key == Qt::Key_Space ? ", Space" : ", Enter"));
      WindowRig rig;
      ASSERT_TRUE(rig.started());
      q.ask(rig);
      SkinnedQuestion* question = q.open(rig);
      ASSERT_NE(question, nullptr);
      QTRY_VERIFY(question->isVisible());
      EXPECT_EQ(question->hover(), q.byDefault);

      // Drawn lit: a corner of the default's area (clear of its caption) comes from the lit image.
      const bool two = question->texts().discard.isEmpty();
      const QImage lit(QStringLiteral(KOV_RES_DIR "/skins/") + (two ? "warning_over.jpg" : "question_over.jpg"));
      const QImage rest(QStringLiteral(KOV_RES_DIR "/skins/") + (two ? "warning_normal.jpg" : "question_normal.jpg"));
      const QPoint corner = question->answerRect(q.byDefault).topLeft() + QPoint(4, 4);
      ASSERT_NE(lit.pixel(corner), rest.pixel(corner));
      EXPECT_EQ(question->compose().pixel(corner), lit.pixel(corner)) << "the default answer is not lit";

      // A screen reader is on the default answer.
      QAccessibleInterface* dialog = QAccessible::queryAccessibleInterface(question);
      ASSERT_NE(dialog, nullptr);
      QAccessibleInterface* focused = dialog->focusChild();
      ASSERT_NE(focused, nullptr) << "no answer in focus";
      EXPECT_EQ(focused->text(QAccessible::Name), question->answerText(q.byDefault));
      EXPECT_TRUE(focused->state().focused);

      // The pointer off every answer leaves the light on the default.
      QTest::mouseMove(question, QPoint(5, question->height() / 2));
      EXPECT_EQ(question->hover(), q.byDefault);

      QSignalSpy finished(question, &QDialog::finished);
      QTest::keyClick(question, static_cast<Qt::Key>(key));
      ASSERT_EQ(finished.count(), 1) << "the key gave no answer";
      EXPECT_EQ(finished.at(0).at(0).toInt(), q.byDefault);
    }
  }
}

TEST(WindowQuestions, AQuestionOpensWhollyOnTheScreenThatHoldsAWindowPartlyOffIt) {
  const struct {
    const char* name;
    QPoint windowAt;  // relative to the screen's top-left corner
  } places[] = {{"off to the left", {-500, 40}}, {"off to the bottom right", {300, 380}}, {"off the top", {20, -400}}};
  for (const auto& place : places) {
    SCOPED_TRACE(place.name);
    WindowRig rig;
    ASSERT_TRUE(rig.started());
    const QRect screen = rig.window().screen()->availableGeometry();
    rig.window().move(screen.topLeft() + place.windowAt);
    QTRY_COMPARE(rig.window().pos(), screen.topLeft() + place.windowAt);
    rig.clickElement(MainElement::Restore);
    SkinnedQuestion* question = rig.peer().restoreQuestion();
    ASSERT_NE(question, nullptr);
    QTRY_VERIFY(question->isVisible());
    const QRect at(question->pos(), question->size());
    EXPECT_TRUE(screen.contains(at)) << "at " << at.x() << "," << at.y() << " on a screen of " << screen.width() << "x"
                                     << screen.height();
    // Over the part of the window on the screen, where the user looks.
    EXPECT_TRUE(at.intersects(QRect(rig.window().pos(), rig.window().size()).intersected(screen)));
    // And it answers there: a click on Cancel ends it.
    QTest::mouseClick(question, Qt::LeftButton, {}, question->answerRect(SkinnedQuestion::kCancel).center());
    QTRY_VERIFY(rig.peer().restoreQuestion() == nullptr);
  }
}

}  // namespace
}  // namespace kov::wintest
