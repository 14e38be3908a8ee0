// Hidden to the tray (or minimised where there is none) the window gives back its decoded
// images, its font faces and its backing store; shown again it must draw exactly what it drew
// before, on every page and in both languages. A click on the tray icon shows or hides the
// window, a double click shows it.

#include <gtest/gtest.h>

#include <QPainter>
#include <QSystemTrayIcon>
#include <array>

#include "window_rig.hpp"

namespace kov::wintest {
namespace {

// The page shown by a click on its tab, as composed and as the window's own paint draws it (its
// controls too; it keeps only the shown page's images decoded), with the lighting preview (animated by its
// thread) blacked out.
struct PagePixels {
  QImage composed;
  QImage painted;
  bool operator==(const PagePixels&) const = default;
};

PagePixels pagePixels(WindowRig& rig, Page page) {
  rig.showPage(page);
  rig.move(WindowRig::emptySkin());
  PagePixels pixels{rig.compose(), rig.window().grab().toImage().convertToFormat(QImage::Format_RGB32)};
  if (page == Page::Lighting)
    for (QImage* image : {&pixels.composed, &pixels.painted})
      QPainter(image).fillRect(rig.rect(ColourElement::Preview), Qt::black);
  return pixels;
}

TEST(WindowTray, ShownAgainDrawsWhatItDrewBefore) {
  for (const Language language : {Language::English, Language::Chinese}) {
    SCOPED_TRACE(language == Language::English ? "English" : "Chinese");
    WindowRig rig;
    ASSERT_TRUE(rig.started());
    if (language == Language::Chinese) rig.clickElement(MainElement::LanguageChinese);
    const std::array<Page, 3> pages{Page::ButtonsAndDpi, Page::MacrosAndSpeed, Page::Lighting};
    std::array<PagePixels, 3> before;
    for (std::size_t i = 0; i < pages.size(); ++i) before[i] = pagePixels(rig, pages[i]);
    rig.showPage(Page::ButtonsAndDpi);
    rig.move(WindowRig::emptySkin());
    const QImage windowBefore = rig.window().grab().toImage();

    rig.clickElement(MainElement::Hide);
    ASSERT_TRUE(rig.window().isHidden() || rig.window().isMinimized());
    rig.window().showFromTray();  // what a double click on the tray icon does

    rig.move(WindowRig::emptySkin());
    EXPECT_EQ(rig.window().grab().toImage(), windowBefore) << "the window's own paint";
    for (std::size_t i = 0; i < pages.size(); ++i)
      EXPECT_EQ(pagePixels(rig, pages[i]), before[i]) << "page " << int(pages[i]);
  }
}

TEST(WindowTray, AClickOnTheIconShowsOrHidesTheWindowAndADoubleClickShowsIt) {
  WindowRig rig;
  ASSERT_TRUE(rig.started());
  auto* icon = rig.window().findChild<QSystemTrayIcon*>();
  ASSERT_NE(icon, nullptr);
  const auto shown = [&] { return rig.window().isVisible() && !rig.window().isMinimized(); };
  const struct {
    const char* what;
    QSystemTrayIcon::ActivationReason reason;
    bool shownAfter;
  } steps[] = {
      {"click", QSystemTrayIcon::Trigger, false},           {"click", QSystemTrayIcon::Trigger, true},
      {"click", QSystemTrayIcon::Trigger, false},           {"double click", QSystemTrayIcon::DoubleClick, true},
      {"double click", QSystemTrayIcon::DoubleClick, true}, {"middle click", QSystemTrayIcon::MiddleClick, true},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.what);
    Q_EMIT icon->activated(step.reason);
    EXPECT_EQ(shown(), step.shownAfter);
  }
}

}  // namespace
}  // namespace kov::wintest
