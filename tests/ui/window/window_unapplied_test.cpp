// Changes the user made and did not apply are never dropped without asking: hiding to the tray
// (Hide, a click on the tray icon), closing the window, choosing another profile and the tray's
// Exit Driver ask in the skinned question (Apply, Discard, Cancel; Escape cancels) and do what the
// answer says, checked on the virtual mouse and in the settings file. Save profile, Import and
// Export work on every page, for the whole working copy; the left-button warning says which
// button takes the left click over.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QSystemTrayIcon>
#include <QTimer>
#include <functional>
#include <string>

#include "app/tray.hpp"
#include "core/settings/settings_store.hpp"
#include "test_support.hpp"
#include "core/settings/language_texts.hpp"
#include "ui/pickers/skinned_question.hpp"
#include "core/ui/skin_elements.hpp"
#include "answer_question.hpp"
#include "window_rig.hpp"

namespace kov::wintest {
namespace {

enum class Answer { Apply, Discard, Cancel, Escape };

const char* nameOf(Answer a) {
  switch (a) {
    case Answer::Apply:
      return "Apply";
    case Answer::Discard:
      return "Discard";
    case Answer::Cancel:
      return "Cancel";
    case Answer::Escape:
      return "Escape";
  }
  return "";
}

QPoint centreOf(const ElementRect& r) { return {r.x + r.width / 2, r.y + r.height / 2}; }

// Answers the open question as a user does: a click on the answer's area, or Escape.
void answer(WindowRig& rig, Answer a) {
  SkinnedQuestion* question = rig.peer().unappliedQuestion();
  ASSERT_NE(question, nullptr);
  if (a == Answer::Escape) {
    QTest::keyClick(question, Qt::Key_Escape);
  } else {
    test::answerQuestion(question, a == Answer::Apply     ? SkinnedQuestion::kConfirm
                                   : a == Answer::Discard ? SkinnedQuestion::kDiscard
                                                          : SkinnedQuestion::kCancel);
  }
  QTRY_VERIFY(rig.peer().unappliedQuestion() == nullptr);
  rig.settle();
}

bool gone(WindowRig& rig) { return rig.window().isHidden() || rig.window().isMinimized(); }

// The three ways the working copy is left, and what shows that each went ahead.
struct Leave {
  const char* name;
  std::function<void(WindowRig&)> run;
  std::function<bool(WindowRig&)> done;
};

// A click on the tray icon, as the desktop reports it.
void clickTrayIcon(WindowRig& rig) {
  auto* icon = rig.window().findChild<QSystemTrayIcon*>();
  ASSERT_NE(icon, nullptr);
  Q_EMIT icon->activated(QSystemTrayIcon::Trigger);
}

// The tray menu's Exit Driver.
void exitFromTray(WindowRig& rig) {
  auto* tray = rig.window().findChild<Tray*>();
  ASSERT_TRUE(tray != nullptr && tray->menu() != nullptr);
  for (QAction* action : tray->menu()->actions()) {
    if (!isExitToolCommand(action->data().toInt())) continue;
    action->trigger();
    return;
  }
  ADD_FAILURE() << "no Exit Driver in the tray menu";
}

std::vector<Leave> leaves() {
  return {
      {"hide to tray", [](WindowRig& rig) { rig.clickElement(MainElement::Hide); }, gone},
      {"a click on the tray icon", clickTrayIcon, gone},
      {"close", [](WindowRig& rig) { rig.clickElement(MainElement::Close); }, gone},
      {"closed by the window manager", [](WindowRig& rig) { (void)rig.window().close(); }, gone},
      {"another profile", [](WindowRig& rig) { rig.clickElement(profileElement(3)); },
       [](WindowRig& rig) { return rig.model().runtime.currentConfig == 3; }},
  };
}

TEST(WindowUnapplied, LeavingWithChangesAsksAndDoesWhatTheAnswerSays) {
  for (const Leave& leave : leaves()) {
    for (const Answer a : {Answer::Apply, Answer::Discard, Answer::Cancel, Answer::Escape}) {
      SCOPED_TRACE(std::string(leave.name) + ", " + nameOf(a));
      WindowRig rig;
      ASSERT_TRUE(rig.started());
      rig.clickElement(MainElement::WheelAlternate);  // a change not applied
      const std::size_t reports = rig.reportCount();

      leave.run(rig);
      SkinnedQuestion* question = rig.peer().unappliedQuestion();
      ASSERT_NE(question, nullptr) << "nothing asked";
      EXPECT_TRUE(question->isVisible());
      EXPECT_EQ(question->texts().message, "Some changes are not applied yet.\nApply them or discard them?");
      EXPECT_EQ(question->texts().confirm, "Apply");
      EXPECT_EQ(question->texts().discard, "Discard");
      EXPECT_EQ(question->texts().cancel, "Cancel");
      EXPECT_FALSE(leave.done(rig)) << "went ahead before the answer";
      answer(rig, a);

      const bool applied = a == Answer::Apply;
      const bool wentAhead = a == Answer::Apply || a == Answer::Discard;
      EXPECT_EQ(leave.done(rig), wentAhead);
      EXPECT_EQ(rig.mouse().state().wheel, applied ? 1 : 0) << "what the mouse has";
      EXPECT_EQ(rig.configValue("Config6", "WHEEL_STATUS"), applied ? "1" : "0");
      EXPECT_EQ(rig.reportCount(), applied ? reports + 13 : reports);
      EXPECT_EQ(rig.configValue("Config1", "WHEEL_STATUS"), applied ? "1" : "0") << "applied is kept in its profile";
      if (!wentAhead) {
        EXPECT_EQ(rig.model().settings.wheelStatus, 1) << "the change is still there to apply";
        EXPECT_EQ(rig.model().runtime.currentConfig, 1);
      } else if (rig.model().runtime.currentConfig == 3) {
        EXPECT_EQ(rig.model().settings.wheelStatus, 0) << "profile 3 as its section holds it";
      } else {
        EXPECT_EQ(rig.model().runtime.currentConfig, 1);
        EXPECT_EQ(rig.model().settings.wheelStatus, applied ? 1 : 0) << "the window shows what the mouse has";
      }
      if (wentAhead && gone(rig)) {
        rig.window().showFromTray();
        rig.clickElement(MainElement::Hide);
        EXPECT_EQ(rig.peer().unappliedQuestion(), nullptr) << "nothing is left to ask about";
      }
    }
  }
}

// Only a change of the working copy since it was last loaded or applied asks; the same rule for
// all three ways out.
TEST(WindowUnapplied, OnlyChangesNotYetAppliedAsk) {
  const struct {
    const char* name;
    std::function<void(WindowRig&)> prepare;
    bool asks;
  } cases[] = {
      {"nothing changed", [](WindowRig&) {}, false},
      {"changed and changed back",
       [](WindowRig& rig) {
         rig.clickElement(MainElement::WheelAlternate);
         rig.clickElement(MainElement::WheelNormal);
       },
       false},
      {"changed, then applied",
       [](WindowRig& rig) {
         rig.clickElement(MainElement::WheelAlternate);
         rig.clickElement(MainElement::Apply);
       },
       false},
      {"another profile chosen, unchanged", [](WindowRig& rig) { rig.clickElement(profileElement(2)); }, false},
      {"DPI button on the mouse",
       [](WindowRig& rig) {
         QSignalSpy changed(&rig.device(), &DeviceLink::dpiChanged);
         (void)rig.mouse().press(6);  // slot 5 cycles the DPI level in profile 1
         (void)rig.mouse().release(6);
         QTRY_COMPARE(changed.count(), 1);
       },
       false},
      {"changed and saved, not applied",
       [](WindowRig& rig) {
         rig.clickElement(MainElement::WheelAlternate);
         rig.clickElement(MainElement::Save);
       },
       true},
      {"pointer speed on the macro page",
       [](WindowRig& rig) {
         rig.showPage(Page::MacrosAndSpeed);
         rig.clickElement(pointerSpeedElement(8));
       },
       true},
      {"lighting mode",
       [](WindowRig& rig) {
         rig.showPage(Page::Lighting);
         rig.clickElement(lightingModeElement(2));
       },
       true},
  };
  for (const Leave& leave : leaves()) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(leave.name) + ", " + c.name);
      WindowRig rig;
      ASSERT_TRUE(rig.started());
      c.prepare(rig);
      leave.run(rig);
      EXPECT_EQ(rig.peer().unappliedQuestion() != nullptr, c.asks);
      if (c.asks) answer(rig, Answer::Discard);
      EXPECT_TRUE(leave.done(rig));
    }
  }
}

// Exit Driver asks as Hide does, on the window, whether it was shown or minimised; Apply ends
// once the mouse has the changes. Without changes it ends at once.
TEST(WindowUnapplied, ExitDriverAsksFirstWhetherTheWindowIsShownOrNot) {
  for (const bool minimised : {false, true}) {
    for (const Answer a : {Answer::Apply, Answer::Discard, Answer::Cancel, Answer::Escape}) {
      SCOPED_TRACE(std::string(minimised ? "minimised, " : "shown, ") + nameOf(a));
      WindowRig rig;
      ASSERT_TRUE(rig.started());
      rig.clickElement(MainElement::WheelAlternate);  // a change not applied
      if (minimised) {
        rig.window().showMinimized();
        ASSERT_TRUE(rig.window().isMinimized());
      }
      exitFromTray(rig);
      SkinnedQuestion* question = rig.peer().unappliedQuestion();
      ASSERT_NE(question, nullptr) << "Exit Driver asked nothing";
      EXPECT_TRUE(question->isVisible());
      EXPECT_TRUE(rig.window().isVisible() && !rig.window().isMinimized()) << "asked on a window out of sight";
      EXPECT_FALSE(rig.window().exited()) << "ended before the answer";
      answer(rig, a);

      const bool applied = a == Answer::Apply;
      const bool ends = a == Answer::Apply || a == Answer::Discard;
      if (ends) {
        EXPECT_TRUE(QTest::qWaitFor([&] { return rig.window().exited(); }, 5000)) << "the tool did not end";
      } else {
        EXPECT_FALSE(rig.window().exited());
      }
      EXPECT_EQ(rig.mouse().state().wheel, applied ? 1 : 0) << "what the mouse has";
      EXPECT_EQ(rig.configValue("Config6", "WHEEL_STATUS"), applied ? "1" : "0");
      if (!ends) {
        EXPECT_EQ(rig.model().settings.wheelStatus, 1) << "the change is still there to apply";
      }
    }
  }
  WindowRig rig;
  ASSERT_TRUE(rig.started());
  rig.window().showMinimized();
  exitFromTray(rig);
  EXPECT_EQ(rig.peer().unappliedQuestion(), nullptr);
  EXPECT_TRUE(rig.window().exited()) << "nothing to ask about";
}

TEST(WindowUnapplied, TheQuestionIsSkinnedAndAskedInTheLanguageInForce) {
  WindowRig rig;
  ASSERT_TRUE(rig.started());
  rig.clickElement(MainElement::LanguageChinese);
  rig.clickElement(MainElement::WheelAlternate);
  rig.clickElement(MainElement::Hide);
  SkinnedQuestion* question = rig.peer().unappliedQuestion();
  ASSERT_NE(question, nullptr);
  EXPECT_EQ(question->size(), QSize(400, 200)) << "the warning's mask gives the size";
  EXPECT_EQ(question->texts().message, QStringLiteral("有更改尚未应用。\n应用还是放弃这些更改？"));
  EXPECT_EQ(question->texts().confirm, QStringLiteral("应用"));
  EXPECT_EQ(question->texts().discard, QStringLiteral("放弃"));
  EXPECT_EQ(question->texts().cancel, QStringLiteral("取消"));

  // Each answer lights up under the pointer; the message does not answer.
  const QRect discard = [&] {
    const ElementRect& r = elementRect(rig.model().layouts, WarningElement::QuestionDiscard);
    return QRect(r.x, r.y, r.width, r.height);
  }();
  const QImage atRest = question->compose();
  QTest::mouseMove(question, discard.center());
  QTRY_COMPARE(question->hover(), SkinnedQuestion::kHoverDiscard);
  EXPECT_NE(question->compose().copy(discard), atRest.copy(discard));
  QTest::mouseClick(question, Qt::LeftButton, {}, centreOf(elementRect(rig.model().layouts, WarningElement::Message)));
  EXPECT_EQ(rig.peer().unappliedQuestion(), question);
  answer(rig, Answer::Cancel);
  EXPECT_FALSE(gone(rig));
}

TEST(WindowUnapplied, SaveImportAndExportWorkOnEveryPageForTheWholeWorkingCopy) {
  WindowRig rig;
  ASSERT_TRUE(rig.started());
  rig.clickElement(MainElement::WheelAlternate);
  rig.showPage(Page::MacrosAndSpeed);
  rig.clickElement(pointerSpeedElement(7));
  rig.clickElement(wheelLinesElement(5));
  rig.clickElement(AdvancedElement::FirePlus);
  rig.clickElement(AdvancedElement::LoopMode);
  rig.clickElement(MainElement::Save);  // on the macro and speed page
  EXPECT_EQ(rig.peer().pointerState().currentPage, Page::MacrosAndSpeed);
  const struct {
    const char* key;
    const char* value;
  } saved[] = {
      {"WHEEL_STATUS", "1"}, {"DPI_SPEED", "7"}, {"WHEEL_SPEED", "5"}, {"FIRE_TIME", "51"}, {"MACRO_MODE2", "1"}};
  for (const auto& [key, value] : saved) EXPECT_EQ(rig.configValue("Config1", key), value) << key;

  rig.showPage(Page::Lighting);
  rig.clickElement(lightingModeElement(2));
  rig.clickElement(MainElement::Save);  // on the lighting page
  EXPECT_EQ(rig.configValue("Config1", "LED_STATUS"), "2");
  EXPECT_EQ(rig.configValue("Config1", "DPI_SPEED"), "7");

  // Export on the lighting page, import on the macro page: the whole working copy goes and comes back.
  test::TempDir picked;
  const std::string file = picked.file("mine.ini");
  chooseFileWhenAsked(file);
  rig.clickElement(MainElement::Export);
  MouseSettings exported;
  ASSERT_EQ(importSettings(rig.model().ini, file, exported), ImportResult::Loaded);
  EXPECT_EQ(exported.ledMode, 2);
  EXPECT_EQ(exported.pointerSpeed, 7);
  EXPECT_EQ(exported.fireTime, 51);

  rig.clickElement(profileElement(2));
  answer(rig, Answer::Discard);  // saved in profile 1, not applied: asked, and let go
  ASSERT_NE(rig.model().settings.pointerSpeed, 7);
  rig.showPage(Page::MacrosAndSpeed);
  chooseFileWhenAsked(file);
  rig.clickElement(MainElement::Import);
  EXPECT_EQ(rig.model().settings.pointerSpeed, 7);
  EXPECT_EQ(rig.model().settings.wheelSpeed, 5);
  EXPECT_EQ(rig.model().settings.macroLoopMode.load(), 1);
  EXPECT_EQ(rig.model().settings.ledMode, 2);
}

// Changing the only left button: the warning says what the user loses, on the real window.
TEST(WindowUnapplied, TheLeftButtonWarningNamesTheButtonThatTakesTheLeftClick) {
  for (const Language language : {Language::English, Language::Chinese}) {
    SCOPED_TRACE(language == Language::English ? "English" : "Chinese");
    WindowRig rig;
    ASSERT_TRUE(rig.started());
    if (language == Language::Chinese) rig.clickElement(MainElement::LanguageChinese);
    rig.clickElement(slotElement(0));
    auto* warning = rig.window().findChild<SkinnedQuestion*>();
    ASSERT_NE(warning, nullptr);
    EXPECT_TRUE(warning->texts().message.endsWith(language == Language::English
                                                      ? QStringLiteral("\nRight button becomes Left click")
                                                      : QStringLiteral("\n右键将变为左键")))
        << warning->texts().message.toStdString();
    QTest::keyClick(warning, Qt::Key_Escape);
    QTRY_VERIFY(rig.window().findChild<SkinnedQuestion*>() == nullptr);
  }
}

}  // namespace
}  // namespace kov::wintest
