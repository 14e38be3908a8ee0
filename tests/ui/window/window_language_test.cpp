// What the window says beyond its skin, in the interface language, through the real window: Qt's
// own file dialogs and message boxes (their buttons, the file-type filters) follow the language
// switch; an import says what it brought in; Record with no macro selected says why nothing
// happens; on a desktop whose pointer speed the tool cannot set, no speed step claims to be the
// desktop's default.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolTip>
#include <QWindow>
#include <functional>
#include <string>

#include "app/status_toast.hpp"
#include "test_support.hpp"
#include "ui/pickers/skinned_question.hpp"
#include "window_rig.hpp"

namespace kov::wintest {
namespace {

// Runs `inside` on the next modal dialog of type T, from within that dialog's event loop. Polled
// by a timer rather than waited for in a nested loop, so that a dialog opened after another one
// closes is found too.
template <class T>
void whenOpen(std::function<void(T*)> inside) {
  auto* timer = new QTimer;
  auto* clock = new QElapsedTimer;
  clock->start();
  QObject::connect(timer, &QTimer::timeout, [timer, clock, inside] {
    auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
    if (dialog == nullptr && clock->elapsed() < 10000) return;
    timer->stop();
    timer->deleteLater();
    delete clock;
    if (dialog == nullptr) {
      ADD_FAILURE() << "no " << T::staticMetaObject.className() << " opened";
      return;
    }
    inside(dialog);
  });
  timer->start(10);
}

void click(QAbstractButton* button) {
  ASSERT_NE(button, nullptr);
  QTest::mouseClick(button, Qt::LeftButton);
}

// What a file dialog shows the user: its buttons and the file type chosen.
struct FileDialogSeen {
  QStringList buttons;
  QString filter;
};

QDialogButtonBox* buttonBox(QFileDialog* dialog) {
  return dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
}

FileDialogSeen seenIn(QFileDialog* dialog) {
  FileDialogSeen seen;
  for (QAbstractButton* button : buttonBox(dialog)->buttons()) seen.buttons << button->text();
  seen.filter = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"))->currentText();
  return seen;
}

// The file dialog that `open` starts: what it shows, then cancelled with its Cancel button.
FileDialogSeen fileDialogOf(const std::function<void()>& open) {
  FileDialogSeen seen;
  whenOpen<QFileDialog>([&](QFileDialog* dialog) {
    seen = seenIn(dialog);
    click(buttonBox(dialog)->button(QDialogButtonBox::Cancel));
  });
  open();
  return seen;
}

// The file dialog that `open` starts (in the user's folder) gets the name of a file there typed
// and Enter. `then` is set up before the dialog goes (a wait for the message box it leads to).
void typeIntoFileDialog(const QString& fileName, const std::function<void()>& open,
                        const std::function<void()>& then = {}) {
  whenOpen<QFileDialog>([&](QFileDialog* dialog) {
    auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(name, nullptr);
    QTest::keyClicks(name, fileName);
    if (then) then();
    // The completions the typing may list (once the folder is read) take an Enter for
    // themselves, as they do for a user: Escape closes them first.
    for (int tries = 0; dialog->isVisible() && tries < 10; ++tries) {
      if (QWidget* completions = QApplication::activePopupWidget()) QTest::keyClick(completions, Qt::Key_Escape);
      QTest::keyClick(name, Qt::Key_Return);
    }
    EXPECT_FALSE(dialog->isVisible()) << "Enter did not take " << fileName.toStdString();
    if (dialog->isVisible()) dialog->reject();
  });
  open();
}

StatusToast* toast(WindowRig& rig) { return rig.window().findChild<StatusToast*>(QStringLiteral("statusToast")); }

// Import macros, and yes to its question (the import replaces every macro).
void importMacros(WindowRig& rig) {
  // The last question goes once the event loop has had it (as between two clicks of a user).
  ASSERT_TRUE(QTest::qWaitFor([&] { return rig.peer().importQuestion() == nullptr; }, 5000));
  rig.clickElement(AdvancedElement::ImportMacros);
  SkinnedQuestion* question = rig.peer().importQuestion();
  ASSERT_NE(question, nullptr) << "no question before the import";
  const ElementRect& yes = elementRect(rig.model().layouts, WarningElement::Confirm);
  QTest::mouseClick(question, Qt::LeftButton, {}, QPoint(yes.x + yes.width / 2, yes.y + yes.height / 2));
}

QListWidget* macroList(WindowRig& rig) { return rig.window().findChild<QListWidget*>(QStringLiteral("macroList")); }

TEST(WindowLanguage, QtsFileDialogsAndMessageBoxesFollowTheInterfaceLanguage) {
  const QString translations = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
  ASSERT_TRUE(QFileInfo::exists(translations + QStringLiteral("/qtbase_zh_CN.qm")))
      << "Qt's translations are not installed in " << translations.toStdString()
      << " (scripts/setup.sh installs qt6-translations-l10n)";
  WindowRig rig;
  ASSERT_TRUE(rig.started());
  rig.window().setMessagesToStderr(false);  // the message box is what is looked at
  test::writeFile(rig.userFolder() + "/notes.ini", "just some notes\n");

  struct Case {
    Language language;
    QStringList open, save, ok;
    QString profileFilter, macroFilter;
  };
  // Chinese first, then back to English: the switch takes Qt's texts both ways.
  const Case cases[] = {
      {Language::Chinese, {"打开(&O)", "取消"}, {"保存(&S)", "取消"}, {"确定"}, "所有文件 (*.ini)", "所有文件 (*.dat)"},
      {Language::English, {"&Open", "Cancel"}, {"&Save", "Cancel"}, {"OK"}, "All Files (*.ini)", "All Files (*.dat)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language == Language::Chinese ? "Chinese" : "English");
    rig.showPage(Page::ButtonsAndDpi);
    rig.clickElement(languageButton(c.language));
    const FileDialogSeen importing = fileDialogOf([&] { rig.clickElement(MainElement::Import); });
    EXPECT_EQ(importing.buttons, c.open);
    EXPECT_EQ(importing.filter, c.profileFilter);
    const FileDialogSeen exporting = fileDialogOf([&] { rig.clickElement(MainElement::Export); });
    EXPECT_EQ(exporting.buttons, c.save);
    EXPECT_EQ(exporting.filter, c.profileFilter);

    // A file that is no profile: the refusal's message box has Qt's OK in the language.
    QStringList boxButtons;
    typeIntoFileDialog(
        QStringLiteral("notes.ini"), [&] { rig.clickElement(MainElement::Import); },
        [&] {
          whenOpen<QMessageBox>([&](QMessageBox* box) {
            for (QAbstractButton* button : box->buttons()) boxButtons << button->text();
            click(box->buttons().value(0));
          });
        });
    EXPECT_EQ(boxButtons, c.ok);

    rig.showPage(Page::MacrosAndSpeed);
    const FileDialogSeen macros = fileDialogOf([&] { importMacros(rig); });
    EXPECT_EQ(macros.buttons, c.open);
    EXPECT_EQ(macros.filter, c.macroFilter);
  }
}

TEST(WindowLanguage, AnImportSaysWhatItBroughtIn) {
  WindowRig rig;
  ASSERT_TRUE(rig.started());
  StatusToast* line = toast(rig);
  const QString profile = QStringLiteral("mine.ini");
  typeIntoFileDialog(profile, [&] { rig.clickElement(MainElement::Export); });
  ASSERT_TRUE(QFileInfo::exists(QString::fromStdString(rig.userFolder()) + "/mine.ini"));
  typeIntoFileDialog(profile, [&] { rig.clickElement(MainElement::Import); });
  EXPECT_EQ(line->text(), "Profile imported from mine.ini");
  EXPECT_FALSE(line->failure());

  rig.clickElement(MainElement::LanguageChinese);
  typeIntoFileDialog(profile, [&] { rig.clickElement(MainElement::Import); });
  EXPECT_EQ(line->text(), "已从 mine.ini 导入配置");
  rig.clickElement(MainElement::LanguageEnglish);

  // Macros: how many came in, the one-macro file said in the singular.
  rig.showPage(Page::MacrosAndSpeed);
  const int shipped = macroList(rig)->count();
  ASSERT_GT(shipped, 1);
  const QString all = QStringLiteral("all.dat");
  typeIntoFileDialog(all, [&] { rig.clickElement(AdvancedElement::ExportMacros); });
  while (macroList(rig)->count() > 1) rig.clickElement(AdvancedElement::DeleteMacro);
  const QString one = QStringLiteral("one.dat");
  typeIntoFileDialog(one, [&] { rig.clickElement(AdvancedElement::ExportMacros); });
  struct Import {
    QString file;
    QString said;
    int listed;
  };
  for (const Import& i : {Import{all, QStringLiteral("%1 macros imported from all.dat").arg(shipped), shipped},
                          Import{one, QStringLiteral("1 macro imported from one.dat"), 1}}) {
    typeIntoFileDialog(i.file, [&] { importMacros(rig); });
    EXPECT_EQ(line->text(), i.said);
    EXPECT_EQ(macroList(rig)->count(), i.listed);
  }
}

// Key events as the window system delivers them to the window (X keysym and keycode of A).
void typeA(WindowRig& rig) {
  for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
    QKeyEvent event(type, Qt::Key_A, Qt::NoModifier, 38, 0x61, 0, QStringLiteral("a"));
    QApplication::sendEvent(rig.window().windowHandle(), &event);
  }
}

std::vector<int> stepCounts(const MacroStore& macros) {
  std::vector<int> counts;
  for (int i = 0; i < macros.userMacroCount; ++i)
    counts.push_back(macros.userMacros[static_cast<std::size_t>(i)].stepCount());
  return counts;
}

TEST(WindowLanguage, RecordWithNoMacroSelectedSaysWhyAndRecordsNothing) {
  WindowRig rig;
  ASSERT_TRUE(rig.started());
  rig.showPage(Page::MacrosAndSpeed);
  StatusToast* line = toast(rig);
  QListWidget* list = macroList(rig);
  ASSERT_GT(list->count(), 1);

  struct Case {
    const char* how;
    std::function<void()> leaveNoneSelected;
    Language language;
    QString said;
  };
  const Case cases[] = {
      {"the selected macro Ctrl+clicked off",
       [&] {
         QListWidget* l = macroList(rig);
         QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, l->visualItemRect(l->item(1)).center());
         QTest::mouseClick(l->viewport(), Qt::LeftButton, Qt::ControlModifier, l->visualItemRect(l->item(1)).center());
       },
       Language::English, "Select a macro in the list to record into (Add makes a new one)"},
      {"every macro deleted",
       [&] {
         while (macroList(rig)->count() > 0) rig.clickElement(AdvancedElement::DeleteMacro);
       },
       Language::Chinese, "请先在宏列表中选择要录制的宏（“新建”可新建一个宏）"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    if (rig.model().runtime.language != c.language) {
      rig.showPage(Page::ButtonsAndDpi);
      rig.clickElement(languageButton(c.language));
      rig.showPage(Page::MacrosAndSpeed);
    }
    c.leaveNoneSelected();
    ASSERT_TRUE(macroList(rig)->selectedItems().isEmpty());
    const std::vector<int> before = stepCounts(rig.model().macros);
    rig.clickElement(AdvancedElement::Record);
    typeA(rig);
    EXPECT_EQ(stepCounts(rig.model().macros), before) << "a key was recorded";
    EXPECT_TRUE(line->isVisible());
    EXPECT_EQ(line->text(), c.said);
  }
}

// A desktop that lets the tool set neither the pointer speed nor the wheel lines.
class FixedPointer : public test::StandInPointer {
 public:
  FixedPointer() {
    speed.reset();
    lines.reset();
  }
};

TEST(WindowLanguage, NoSpeedStepClaimsTheDefaultWhereTheDesktopsSpeedCannotBeSet) {
  FixedPointer desktop;
  WindowRig rig(&desktop);
  ASSERT_TRUE(rig.started());
  rig.showPage(Page::MacrosAndSpeed);
  const auto tipAt = [&](QPoint at) {
    QHelpEvent help(QEvent::ToolTip, at, rig.window().mapToGlobal(at));
    QApplication::sendEvent(&rig.window(), &help);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
  };
  for (const int step : {0, int{defaultPointerSpeedStep()}, kSpeedSteps - 1})
    EXPECT_EQ(tipAt(rig.centre(pointerSpeedElement(step))), "Not settable on this desktop") << "step " << step;
  rig.showPage(Page::ButtonsAndDpi);
  rig.clickElement(MainElement::LanguageChinese);
  rig.showPage(Page::MacrosAndSpeed);
  EXPECT_EQ(tipAt(rig.centre(pointerSpeedElement(defaultPointerSpeedStep()))), "此桌面不允许本工具设置此项");
}

}  // namespace
}  // namespace kov::wintest
