// The pointer on the real window: clicks at element centres change the working copy, the
// user's config.ini and what the virtual mouse receives exactly as each element's role says;
// releases act on the element under the pointer; hit ranges differ by page; a press on an
// element without an action neither acts nor drags the window; the window's shape and repaint
// region follow the mask.

#include <gtest/gtest.h>

#include <QImage>
#include <functional>
#include <sstream>
#include <vector>

#include "settings/language_texts.hpp"
#include "settings/settings_store.hpp"
#include "skin_pixels.hpp"
#include "test_support.hpp"
#include "ui/mask_region.hpp"
#include "window_rig.hpp"

namespace kov::wintest {
namespace {

// Every field a click can edit, as text, so that "nothing changed" is one comparison.
std::string describe(const MouseSettings& s) {
  std::ostringstream out;
  for (const auto& f : s.buttonFunction) out << f.load() << ',';
  out << "dpi " << s.dpiLevel.load() << ':';
  for (int k = 0; k < kDpiLevels; ++k)
    out << int(s.dpiStep[k]) << '/' << int(s.dpiLevelEnabled[k]) << '/' << s.dpiChoiceElement[k] << ' ';
  out << "wheel " << s.wheelStatus.load() << " loop " << s.macroLoopMode.load() << " led " << int(s.ledMode)
      << " speed " << int(s.pointerSpeed) << " lines " << int(s.wheelSpeed) << " fire " << s.fireTime;
  return out.str();
}

// One click and what it must leave in the working copy.
struct Step {
  const char* name;
  std::function<QPoint(WindowRig&)> at;
  std::function<bool(const MouseSettings&)> holds;
};

std::function<QPoint(WindowRig&)> centreOf(Table table, int element) {
  return [=](WindowRig& rig) { return rig.centre(table, element); };
}

void runSteps(WindowRig& rig, const std::vector<Step>& steps) {
  for (const Step& step : steps) {
    rig.click(step.at(rig));
    EXPECT_TRUE(step.holds(rig.model().settings)) << step.name << ": " << describe(rig.model().settings);
  }
}

TEST(WindowPointer, MainPageElementsEditTheWorkingCopy) {
  WindowRig rig;
  ASSERT_TRUE(rig.started());
  const Table M = Table::Main;
  // Configuration 1: every level enabled, level 0 current, steps 0, 1, 2, 4.
  runSteps(rig, {
      {"wheel alternate", centreOf(M, 42), [](auto& s) { return s.wheelStatus == 1; }},
      {"wheel normal", centreOf(M, 41), [](auto& s) { return s.wheelStatus == 0; }},
      {"disable level 4", centreOf(M, 49), [](auto& s) { return s.dpiLevelEnabled[3] == 0 && s.dpiLevel == 0; }},
      {"selector of a disabled level does nothing", centreOf(M, 57), [](auto& s) { return s.dpiLevel == 0; }},
      {"enable level 4", centreOf(M, 49), [](auto& s) { return s.dpiLevelEnabled[3] == 1; }},
      {"select level 4", centreOf(M, 57), [](auto& s) { return s.dpiLevel == 3; }},
      {"disabling the current level moves on cyclically", centreOf(M, 49),
       [](auto& s) { return s.dpiLevelEnabled[3] == 0 && s.dpiLevel == 0; }},
      {"level 1 choice 2400", centreOf(M, 63),
       [](auto& s) { return s.dpiStep[0] == 3 && s.dpiChoiceElement[0] == 63; }},
      {"level 4 choice 3200", centreOf(M, 79),
       [](auto& s) { return s.dpiStep[3] == 4 && s.dpiChoiceElement[3] == 79; }},
      {"a DPI marker is never hit (its selector is)", centreOf(M, 81), [](auto& s) { return s.dpiLevel == 1; }},
  });
  // The last enabled level stays enabled and current.
  rig.model().settings.dpiLevelEnabled = {0, 1, 0, 0};
  runSteps(rig, {{"the last enabled level stays", centreOf(M, 47),
                  [](auto& s) { return s.dpiLevelEnabled[1] == 1 && s.dpiLevel == 1; }}});
}

TEST(WindowPointer, AdvancedAndColourElementsEditTheWorkingCopy) {
  WindowRig rig;
  ASSERT_TRUE(rig.started());
  const Table A = Table::Advanced, C = Table::Colour;
  const QRect bar = rig.rect(A, 30);
  auto barColumn = [bar](int x) { return [bar, x](WindowRig&) { return QPoint(bar.x() + x, bar.center().y()); }; };
  const int lastColumnFire = (bar.width() - 1) * 300 / bar.width();
  rig.showPage(AdvancedPage);
  runSteps(rig, {
      {"pointer speed 1", centreOf(A, 8), [](auto& s) { return s.pointerSpeed == 0; }},
      {"pointer speed 10", centreOf(A, 17), [](auto& s) { return s.pointerSpeed == 9; }},
      {"wheel lines 1", centreOf(A, 18), [](auto& s) { return s.wheelSpeed == 0; }},
      {"wheel lines 10", centreOf(A, 27), [](auto& s) { return s.wheelSpeed == 9; }},
      {"loop mode on", centreOf(A, 7), [](auto& s) { return s.macroLoopMode == 1; }},
      {"loop mode off", centreOf(A, 7), [](auto& s) { return s.macroLoopMode == 0; }},
      {"fire bar, left edge", barColumn(0), [](auto& s) { return s.fireTime == 0; }},
      {"minus stops at 0", centreOf(A, 32), [](auto& s) { return s.fireTime == 0; }},
      {"fire bar, last column", barColumn(bar.width() - 1), [=](auto& s) { return s.fireTime == lastColumnFire; }},
      {"plus", centreOf(A, 31), [=](auto& s) { return s.fireTime == lastColumnFire + 1; }},
      {"plus", centreOf(A, 31), [=](auto& s) { return s.fireTime == lastColumnFire + 2; }},
      {"plus stops at 300", centreOf(A, 31), [](auto& s) { return s.fireTime == 300; }},
      {"minus", centreOf(A, 32), [](auto& s) { return s.fireTime == 299; }},
  });
  rig.showPage(ColourPage);
  runSteps(rig, {
      {"lighting fast cycle", centreOf(C, 1), [](auto& s) { return s.ledMode == 1; }},
      {"lighting off", centreOf(C, 3), [](auto& s) { return s.ledMode == 3; }},
      {"lighting slow cycle", centreOf(C, 0), [](auto& s) { return s.ledMode == 0; }},
  });
}

TEST(WindowPointer, ConfigurationsSaveAndApply) {
  WindowRig rig;
  ASSERT_TRUE(rig.started());
  auto& runtime = rig.model().runtime;
  const std::string before = test::readFile(rig.configFile());
  const std::size_t startReports = rig.reportCount();
  ASSERT_GE(startReports, 13u) << "the start-up apply did not reach the virtual mouse";

  // A configuration button selects and loads; nothing is written or sent.
  rig.clickElement(Table::Main, 6);
  EXPECT_EQ(runtime.currentConfig, 3);
  MouseSettings config3;
  loadSettings(rig.model().ini, rig.configFile(), 3, false, 1, config3);
  EXPECT_EQ(describe(rig.model().settings), describe(config3));
  EXPECT_EQ(test::readFile(rig.configFile()), before);
  EXPECT_EQ(rig.reportCount(), startReports);

  // Save writes the working copy into the current configuration only.
  rig.clickElement(Table::Main, 42);
  rig.clickElement(Table::Main, 0);
  EXPECT_EQ(rig.configValue("Config3", "WHEEL_STATUS"), "1");
  EXPECT_EQ(rig.configValue("Config1", "WHEEL_STATUS"), "0");
  EXPECT_EQ(rig.configValue("Init", "CurConfig"), "1");
  EXPECT_EQ(rig.reportCount(), startReports);

  // Apply sends the configuration (level 2 current: DPI reports carry 0x41) and records it.
  rig.clickElement(Table::Main, 3);
  const ReportLog log = rig.mouse().reports();
  ASSERT_EQ(log.entries.size(), startReports + 13);
  int dpiReports = 0;
  for (std::size_t i = startReports; i < log.entries.size(); ++i)
    if (log.entries[i].bytes.at(1) == 0x09) {
      ++dpiReports;
      EXPECT_EQ(log.entries[i].bytes.at(2), 0x41);
      EXPECT_EQ(log.entries[i].bytes.at(4), 0x07) << "levels 1 to 3 enabled";
    }
  EXPECT_EQ(dpiReports, 4);
  EXPECT_EQ(rig.configValue("Init", "CurConfig"), "3");
  EXPECT_EQ(rig.configValue("Config6", "WHEEL_STATUS"), "1");
}

TEST(WindowPointer, HideReloadsTheLastAppliedSettings) {
  WindowRig rig;
  ASSERT_TRUE(rig.started());
  MouseSettings applied;
  loadSettings(rig.model().ini, rig.configFile(), APPLIED_CONFIG, false, 1, applied);
  rig.clickElement(Table::Main, 7);  // configuration 4
  ASSERT_NE(describe(rig.model().settings), describe(applied));
  rig.clickElement(Table::Main, 2);
  EXPECT_EQ(rig.model().runtime.currentConfig, 4);
  EXPECT_EQ(describe(rig.model().settings), describe(applied));
  EXPECT_TRUE(rig.window().isHidden() || rig.window().isMinimized());
}

TEST(WindowPointer, LanguageButtonsSwitchAndPersist) {
  WindowRig rig;
  ASSERT_TRUE(rig.started());
  const std::string settings = describe(rig.model().settings);
  const std::size_t reports = rig.reportCount();
  const std::string englishSave = rig.model().layouts.mainElementTexts[0];

  rig.clickElement(Table::Main, 17);
  EXPECT_EQ(rig.configValue("Init", "VER_SEL"), "0");
  EXPECT_EQ(rig.window().windowTitle().toStdString(), kChineseTitle);
  EXPECT_NE(rig.model().layouts.mainElementTexts[0], englishSave) << "the Chinese layouts were not loaded";

  rig.clickElement(Table::Main, 18);
  EXPECT_EQ(rig.configValue("Init", "VER_SEL"), "1");
  EXPECT_EQ(rig.window().windowTitle().toStdString(), kEnglishTitle);
  EXPECT_EQ(rig.model().layouts.mainElementTexts[0], englishSave);

  // The active language's button runs the switch again, and writes 1 whatever the file held.
  ASSERT_TRUE(rig.model().ini.setString(rig.configFile(), "Init", "VER_SEL", "2"));
  rig.clickElement(Table::Main, 18);
  EXPECT_EQ(rig.configValue("Init", "VER_SEL"), "1");

  EXPECT_EQ(describe(rig.model().settings), settings) << "a switch leaves the settings alone";
  EXPECT_EQ(rig.reportCount(), reports) << "a switch sends nothing";
}

// A release acts on the element under the pointer, whatever the press hit.
TEST(WindowPointer, ReleaseActsOnTheElementUnderThePointer) {
  WindowRig rig;
  ASSERT_TRUE(rig.started());
  rig.clickElement(Table::Main, 6);
  ASSERT_EQ(rig.model().runtime.currentConfig, 3);
  const std::size_t reports = rig.reportCount();

  rig.press(rig.centre(Table::Main, 3));
  rig.release(rig.centre(Table::Main, 4));
  EXPECT_EQ(rig.model().runtime.currentConfig, 1);
  EXPECT_EQ(rig.reportCount(), reports) << "apply ran on a release over a configuration button";

  rig.press(rig.centre(Table::Main, 5));
  rig.release(rig.centre(Table::Main, 3));
  EXPECT_EQ(rig.model().runtime.currentConfig, 1);
  EXPECT_EQ(rig.reportCount(), reports + 13) << "a release over Apply applies";
}

// Drags the pointer by (30, 20) with the button held from `from`; returns how far the window went.
QPoint dragFrom(WindowRig& rig, QPoint from) {
  const QPoint start = rig.window().pos();
  const QPoint to = rig.window().mapToGlobal(from + QPoint(30, 20));
  rig.press(from);
  rig.move(from + QPoint(30, 20));
  rig.release(rig.window().mapFromGlobal(to));  // where the pointer is now, the window having followed it or not
  return rig.window().pos() - start;
}

TEST(WindowPointer, PressOnAnElementWithoutActionNeitherActsNorDrags) {
  WindowRig rig;
  ASSERT_TRUE(rig.started());
  rig.showPage(AdvancedPage);
  // Advanced element 28 has no rectangle in the shipped skin: give it one on empty skin, inside
  // the hit range. 33 (the fire-time value) is in the range and has no action either, and Save
  // acts on the main page only.
  rig.model().layouts.advancedElementRects[28] = {4, 140, 20, 40};
  const QPoint on28(14, 160);
  ASSERT_TRUE(rig.window().windowShape().contains(on28));
  rig.model().settings.wheelStatus = 1;  // an edit not saved: a save would show in the file

  for (const QPoint at : {on28, rig.centre(Table::Advanced, 33), rig.centre(Table::Main, 0)}) {
    const std::string settings = describe(rig.model().settings);
    const std::string files = test::readFile(rig.configFile());
    const std::size_t reports = rig.reportCount();
    EXPECT_EQ(dragFrom(rig, at), QPoint(0, 0)) << "the window was dragged from " << at.x() << "," << at.y();
    EXPECT_EQ(describe(rig.model().settings), settings);
    EXPECT_EQ(test::readFile(rig.configFile()), files);
    EXPECT_EQ(rig.reportCount(), reports);
    EXPECT_EQ(rig.window().pointerState().currentPage, AdvancedPage);
  }
  // On no element at all, the same gesture drags the window.
  EXPECT_EQ(dragFrom(rig, WindowRig::emptySkin()), QPoint(30, 20));
}

struct HitCase {
  const char* name;
  std::uint8_t page;
  std::function<QPoint(WindowRig&)> at;
  Table hover;  // the hover value checked
  int expected;
};

// A point of button slot 1 between the macro list and the name box: the advanced page's child
// controls take the pointer's moves over themselves, so the point must be on the window's own skin.
QPoint slotBetweenControls(WindowRig& rig) {
  const auto& c = rig.model().layouts.childControlRects;
  const int x = (c[static_cast<std::size_t>(ChildControl::MacroList)].right +
                 c[static_cast<std::size_t>(ChildControl::NameEdit)].left) / 2;
  return {x, rig.centre(Table::Main, 25).y()};
}

TEST(WindowPointer, HitRangesDependOnThePage) {
  const Table M = Table::Main, A = Table::Advanced, C = Table::Colour;
  const std::vector<HitCase> cases = {
      {"slot on the main page", MainPage, slotBetweenControls, M, 25},
      {"slot position on the advanced page", AdvancedPage, slotBetweenControls, M, kNoElement},
      {"slot position on the colour page", ColourPage, slotBetweenControls, M, kNoElement},
      {"common strip on the advanced page", AdvancedPage, centreOf(M, 16), M, 16},
      {"second highlight is drawn only", MainPage, centreOf(M, 90), M, kNoElement},
      {"current-level marker is drawn only", MainPage, centreOf(M, 80), M, 54},
      {"advanced caption beyond 37", AdvancedPage, centreOf(A, 46), A, kNoElement},
      {"advanced fire value", AdvancedPage, centreOf(A, 33), A, 33},
      {"colour DPI value beyond 4", ColourPage, centreOf(C, 9), C, kNoElement},
      {"every table is searched on every page", MainPage, centreOf(A, 2), A, 2},
  };
  WindowRig rig;
  ASSERT_TRUE(rig.started());
  for (const HitCase& c : cases) {
    SCOPED_TRACE(c.name);
    rig.showPage(c.page);
    rig.move(c.at(rig));
    const PointerState& p = rig.window().pointerState();
    const int hover = c.hover == M ? p.mainHover : c.hover == A ? p.advancedHover : p.colourHover;
    EXPECT_EQ(hover, c.expected);
  }
}

TEST(WindowShape, FollowsTheMaskAndLeavesOutTheChildControls) {
  WindowRig rig;
  ASSERT_TRUE(rig.started());
  const QImage mask = skinImage(QStringLiteral("main_mask.jpg"));
  ASSERT_FALSE(mask.isNull());
  const QRegion& shape = rig.window().windowShape();
  auto bright = [&](int x, int y) {
    const QRgb p = mask.pixel(x, y);
    return isOutsideWindow(static_cast<std::uint8_t>(qRed(p)), static_cast<std::uint8_t>(qGreen(p)),
                           static_cast<std::uint8_t>(qBlue(p)));
  };
  ASSERT_TRUE(bright(0, 0)) << "the mask's top-left corner should be cut";
  ASSERT_FALSE(bright(400, 320));
  EXPECT_FALSE(shape.contains(QPoint(0, 0)));
  EXPECT_TRUE(shape.contains(QPoint(400, 320)));
  int wrong = 0;
  for (int y = 0; y < mask.height(); y += 3)
    for (int x = 0; x < mask.width(); ++x) wrong += shape.contains(QPoint(x, y)) == bright(x, y);
  EXPECT_EQ(wrong, 0) << "pixels where the shape disagrees with the mask rule";
  EXPECT_EQ(rig.window().size(), mask.size());

  // The name box, the step list and the macro list are left out; the repeat-count box is not.
  const QRegion& repaint = rig.window().repaintRegion();
  const auto& controls = rig.model().layouts.childControlRects;
  auto centreOfControl = [&](ChildControl c) {
    const ControlRect& r = controls[static_cast<std::size_t>(c)];
    return QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  };
  for (ChildControl c : {ChildControl::NameEdit, ChildControl::StepList, ChildControl::MacroList})
    EXPECT_FALSE(repaint.contains(centreOfControl(c))) << "control " << static_cast<int>(c);
  EXPECT_TRUE(repaint.contains(centreOfControl(ChildControl::RepeatEdit)));
  EXPECT_TRUE(repaint.contains(QPoint(600, 520)));
  EXPECT_FALSE(repaint.contains(QPoint(0, 0)));
}

}  // namespace
}  // namespace kov::wintest
