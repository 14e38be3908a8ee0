// What the window tells the user beyond the skin: its own menu and about box in both languages,
// the brief confirmation after Apply, Save profile, Set and the exports (and what failed), the
// tooltips of the recorder's counters, and the mark on the desktop's default pointer speed.

#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QHelpEvent>
#include <QTest>
#include <QTimer>
#include <QToolTip>
#include <QWindow>
#include <filesystem>
#include <functional>

#include "app/about_dialog.hpp"
#include "app/status_toast.hpp"
#include "app/version.hpp"
#include "core/settings/mouse_settings.hpp"
#include "ui/menu/skinned_menu.hpp"
#include "window_rig.hpp"

namespace kov::wintest {
namespace {

// Runs `inside` once the modal popup or dialog that `open` starts is up, then lets `open` end.
void whileOpen(const std::function<void()>& open, const std::function<void()>& inside) {
  QTimer::singleShot(0, [&] {
    (void)QTest::qWaitFor([] { return QApplication::activePopupWidget() || QApplication::activeModalWidget(); }, 2000);
    inside();
  });
  open();
}

// The file dialog that `open` starts gets `file` and is accepted, as its Save button does.
void saveThroughFileDialog(const std::function<void()>& open, const std::string& file) {
  whileOpen(open, [&] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    dialog->selectFile(QString::fromStdString(file));
    static_cast<QDialog*>(dialog)->accept();
  });
}

void rightClickEmptySkin(WindowRig& rig) {
  QTest::mouseClick(rig.window().windowHandle(), Qt::RightButton, {}, WindowRig::emptySkin());
}

QStringList menuTexts(QMenu* menu) {
  QStringList texts;
  for (QAction* action : menu->actions())
    if (!action->isSeparator()) texts << action->text();
  return texts;
}

StatusToast* toast(WindowRig& rig) { return rig.window().findChild<StatusToast*>(QStringLiteral("statusToast")); }

TEST(WindowFeedback, TheWindowMenuSpeaksBothLanguagesAndOpensTheAboutBoxWithTheBuildsVersion) {
  WindowRig rig;
  ASSERT_TRUE(rig.started());
  for (const Language language : {Language::English, Language::Chinese}) {
    if (language == Language::Chinese) rig.clickElement(MainElement::LanguageChinese);
    QStringList texts;
    bool skinned = false;
    whileOpen([&] { rightClickEmptySkin(rig); },
              [&] {
                auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                ASSERT_NE(menu, nullptr);
                skinned = qobject_cast<SkinnedMenu*>(menu) != nullptr;
                texts = menuTexts(menu);
                menu->close();
              });
    EXPECT_TRUE(skinned);
    EXPECT_EQ(texts, language == Language::English ? QStringList({"Minimise", "Close", "&About KOV Glide..."})
                                                   : QStringList({"最小化", "关闭", "关于 KOV Glide(&A)..."}));
  }

  // The about box, in Chinese now: the version the build was made as, an OK button drawn from
  // the skin's own button, ended by a click on it.
  QString version;
  QColor okColour;
  bool closed = false;
  whileOpen([&] { rig.peer().showAbout(); },
            [&] {
              auto* about = qobject_cast<AboutDialog*>(QApplication::activeModalWidget());
              ASSERT_NE(about, nullptr);
              version = about->versionLine();
              EXPECT_TRUE(about->windowFlags() & Qt::FramelessWindowHint);
              const QRect ok = about->okRect();
              okColour = about->compose().pixelColor(ok.x() + 3, ok.y() + ok.height() / 2);
              QTest::mouseClick(about, Qt::LeftButton, {}, ok.center());
              closed = about->isHidden();
            });
  EXPECT_EQ(version, QStringLiteral("KOV Glide 版本 ") + QString::fromLatin1(kVersion));
  EXPECT_TRUE(closed);
  const QImage skin(QStringLiteral(KOV_RES_DIR "/skins/main_normal.jpg"));
  const QRect apply = rig.rect(MainElement::Apply);
  EXPECT_EQ(okColour, skin.pixelColor(apply.x() + 3, apply.y() + apply.height() / 2));
}

TEST(WindowFeedback, ApplySaveSetAndExportConfirmBrieflyInTheLanguage) {
  WindowRig rig;
  ASSERT_TRUE(rig.started());
  StatusToast* line = toast(rig);
  ASSERT_NE(line, nullptr);
  EXPECT_FALSE(line->isVisible()) << "nothing to confirm after start-up";

  rig.clickElement(MainElement::Apply);
  rig.settle();  // confirmed once the mouse has taken the reports
  EXPECT_TRUE(line->isVisible());
  EXPECT_EQ(line->text(), "Applied to the mouse");
  EXPECT_FALSE(line->failure());
  EXPECT_TRUE(QTest::qWaitFor([&] { return !line->isVisible(); }, 2 * StatusToast::kShownMilliseconds));

  rig.clickElement(MainElement::LanguageChinese);
  rig.clickElement(MainElement::Save);
  EXPECT_TRUE(line->isVisible());
  EXPECT_EQ(line->text(), "配置 1 已保存");

  // The profile exported through the file dialog.
  const std::string exported = rig.model().runtime.paths.userFolder + "/exported.ini";
  saveThroughFileDialog([&] { rig.clickElement(MainElement::Export); }, exported);
  EXPECT_TRUE(std::filesystem::exists(exported));
  EXPECT_EQ(line->text(), "配置已导出");

  rig.showPage(Page::MacrosAndSpeed);
  rig.clickElement(AdvancedElement::SetRepeatCount);
  EXPECT_EQ(line->text(), "宏已保存");
  const std::string macros = rig.model().runtime.paths.userFolder + "/exported.dat";
  saveThroughFileDialog([&] { rig.clickElement(AdvancedElement::ExportMacros); }, macros);
  EXPECT_TRUE(std::filesystem::exists(macros));
  EXPECT_EQ(line->text(), "宏已导出");
}

TEST(WindowFeedback, ASaveOrApplyThatFailsSaysSoInTheSamePlace) {
  WindowRig rig;
  ASSERT_TRUE(rig.started());
  // A folder where the settings file was: the file cannot be replaced.
  const std::string config = rig.configFile();
  std::filesystem::remove(config);
  std::filesystem::create_directory(config);
  rig.clickElement(MainElement::Save);
  StatusToast* line = toast(rig);
  EXPECT_TRUE(line->isVisible());
  EXPECT_TRUE(line->failure());
  EXPECT_EQ(line->text(), "Profile 1 was not saved");

  // Apply reaches the mouse, but says that the file did not take it.
  const std::size_t reports = rig.reportCount();
  rig.clickElement(MainElement::Apply);
  rig.settle();
  EXPECT_GT(rig.reportCount(), reports);
  EXPECT_TRUE(line->failure());
  EXPECT_EQ(line->text(), "Applied, but the settings file was not written");
}

TEST(WindowFeedback, TheRecorderCountersAndTheDefaultSpeedExplainThemselves) {
  WindowRig rig;
  ASSERT_TRUE(rig.started());
  rig.showPage(Page::MacrosAndSpeed);
  const auto tipAt = [&](QPoint at) {
    QHelpEvent help(QEvent::ToolTip, at, rig.window().mapToGlobal(at));
    QApplication::sendEvent(&rig.window(), &help);
    return QToolTip::isVisible() ? QToolTip::text().toStdString() : std::string();
  };
  const AdvancedElement defaultSpeed = pointerSpeedElement(defaultPointerSpeedStep());
  EXPECT_EQ(tipAt(rig.centre(AdvancedElement::PressCounter)), "Key presses ([↓]) in the step list");
  EXPECT_EQ(tipAt(rig.centre(AdvancedElement::ReleaseCounter)), "Key releases ([↑]) in the step list");
  EXPECT_EQ(tipAt(rig.centre(defaultSpeed)), "The desktop's default pointer speed");
  (void)tipAt(WindowRig::emptySkin());
  EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 2000)) << "a tip on empty skin";

  // The mark under the default speed, whichever speed is chosen; none under the others.
  rig.model().settings.pointerSpeed = 0;
  const QImage page = rig.compose();
  const auto below = [&](AdvancedElement element) {
    const QRect r = rig.rect(element);
    return page.pixelColor(r.center().x(), r.bottom() + 6);
  };
  EXPECT_GT(below(defaultSpeed).lightness(), 200);
  EXPECT_LT(below(pointerSpeedElement(defaultPointerSpeedStep() - 1)).lightness(), 100);
  EXPECT_LT(below(pointerSpeedElement(defaultPointerSpeedStep() + 1)).lightness(), 100);
}

}  // namespace
}  // namespace kov::wintest
