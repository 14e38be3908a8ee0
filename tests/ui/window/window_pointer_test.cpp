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

#include "core/settings/language_texts.hpp"
#include "core/settings/settings_store.hpp"
#include "skin_pixels.hpp"
#include "test_support.hpp"
#include "core/ui/mask_region.hpp"
#include "window_rig.hpp"

namespace kov::wintest {
namespace {

// Every field a click can edit, as text, so that "nothing changed" is one comparison.
std::string describe(const MouseSettings& s) {
  std::ostringstream out;
  for (const auto& f : s.buttonFunction) out << f.load() << ',';
  out << "dpi " << s.dpiLevel.load() << ':';
  for (int k = 0; k < kDpiLevels; ++k) out << int(s.dpiStep[k]) << '/' << int(s.dpiLevelEnabled[k]) << ' ';
  out << "wheel " << s.wheelStatus << " loop " << s.macroLoopMode.load() << " led " << int(s.ledMode) << " speed "
      << int(s.pointerSpeed) << " lines " << int(s.wheelSpeed) << " fire " << s.fireTime;
  return out.str();
}

// One click and what it must leave in the working copy.
struct Step {
  const char* name;
  std::function<QPoint(WindowRig&)> at;
  std::function<bool(const MouseSettings&)> holds;
};

std::function<QPoint(WindowRig&)> centreOf(SkinElement element) {
  return [=](WindowRig& rig) { return rig.centre(element); };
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
  // Configuration 1: every level enabled, level 0 current, steps 0, 1, 2, 4.
  runSteps(rig,
           {
               {"wheel alternate", centreOf(MainElement::WheelAlternate), [](auto& s) { return s.wheelStatus == 1; }},
               {"wheel normal", centreOf(MainElement::WheelNormal), [](auto& s) { return s.wheelStatus == 0; }},
               {"disable level 4", centreOf(dpiEnableElement(3)),
                [](auto& s) { return s.dpiLevelEnabled[3] == 0 && s.dpiLevel == 0; }},
               {"selector of a disabled level does nothing", centreOf(dpiSelectElement(3)),
                [](auto& s) { return s.dpiLevel == 0; }},
               {"enable level 4", centreOf(dpiEnableElement(3)), [](auto& s) { return s.dpiLevelEnabled[3] == 1; }},
               {"select level 4", centreOf(dpiSelectElement(3)), [](auto& s) { return s.dpiLevel == 3; }},
               {"disabling the current level moves on cyclically", centreOf(dpiEnableElement(3)),
                [](auto& s) { return s.dpiLevelEnabled[3] == 0 && s.dpiLevel == 0; }},
               {"level 1 choice 2400", centreOf(dpiStopElement(0, 3)), [](auto& s) { return s.dpiStep[0] == 3; }},
               {"level 4 choice 3200", centreOf(dpiStopElement(3, 4)), [](auto& s) { return s.dpiStep[3] == 4; }},
               {"a DPI marker is never hit (its selector is)", centreOf(dpiMarkerElement(1)),
                [](auto& s) { return s.dpiLevel == 1; }},
           });
  // The last enabled level stays enabled and current.
  rig.model().settings.dpiLevelEnabled = {0, 1, 0, 0};
  runSteps(rig, {{"the last enabled level stays", centreOf(dpiEnableElement(1)),
                  [](auto& s) { return s.dpiLevelEnabled[1] == 1 && s.dpiLevel == 1; }}});
}

TEST(WindowPointer, AdvancedAndColourElementsEditTheWorkingCopy) {
  WindowRig rig;
  ASSERT_TRUE(rig.started());
  const QRect bar = rig.rect(AdvancedElement::FireBar);
  auto barColumn = [bar](int x) { return [bar, x](WindowRig&) { return QPoint(bar.x() + x, bar.center().y()); }; };
  const int lastColumnFire = (bar.width() - 1) * 300 / bar.width();
  rig.showPage(Page::MacrosAndSpeed);
  runSteps(
      rig,
      {
          {"pointer speed 1", centreOf(pointerSpeedElement(0)), [](auto& s) { return s.pointerSpeed == 0; }},
          {"pointer speed 10", centreOf(pointerSpeedElement(9)), [](auto& s) { return s.pointerSpeed == 9; }},
          {"wheel lines 1", centreOf(wheelLinesElement(0)), [](auto& s) { return s.wheelSpeed == 0; }},
          {"wheel lines 10", centreOf(wheelLinesElement(9)), [](auto& s) { return s.wheelSpeed == 9; }},
          {"loop mode on", centreOf(AdvancedElement::LoopMode), [](auto& s) { return s.macroLoopMode == 1; }},
          {"loop mode off", centreOf(AdvancedElement::LoopMode), [](auto& s) { return s.macroLoopMode == 0; }},
          {"fire bar, left edge", barColumn(0), [](auto& s) { return s.fireTime == 0; }},
          {"minus stops at 0", centreOf(AdvancedElement::FireMinus), [](auto& s) { return s.fireTime == 0; }},
          {"fire bar, last column", barColumn(bar.width() - 1), [=](auto& s) { return s.fireTime == lastColumnFire; }},
          {"plus", centreOf(AdvancedElement::FirePlus), [=](auto& s) { return s.fireTime == lastColumnFire + 1; }},
          {"plus", centreOf(AdvancedElement::FirePlus), [=](auto& s) { return s.fireTime == lastColumnFire + 2; }},
          {"plus stops at 300", centreOf(AdvancedElement::FirePlus), [](auto& s) { return s.fireTime == 300; }},
          {"minus", centreOf(AdvancedElement::FireMinus), [](auto& s) { return s.fireTime == 299; }},
      });
  rig.showPage(Page::Lighting);
  runSteps(rig, {
                    {"lighting fast cycle", centreOf(lightingModeElement(1)), [](auto& s) { return s.ledMode == 1; }},
                    {"lighting off", centreOf(lightingModeElement(3)), [](auto& s) { return s.ledMode == 3; }},
                    {"lighting slow cycle", centreOf(lightingModeElement(0)), [](auto& s) { return s.ledMode == 0; }},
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
  rig.clickElement(profileElement(3));
  EXPECT_EQ(runtime.currentConfig, 3);
  MouseSettings config3;
  loadSettings(rig.model().ini, rig.configFile(), 3, false, Language::English, config3);
  EXPECT_EQ(describe(rig.model().settings), describe(config3));
  EXPECT_EQ(test::readFile(rig.configFile()), before);
  EXPECT_EQ(rig.reportCount(), startReports);

  // Save writes the working copy into the current configuration only.
  rig.clickElement(MainElement::WheelAlternate);
  rig.clickElement(MainElement::Save);
  EXPECT_EQ(rig.configValue("Config3", "WHEEL_STATUS"), "1");
  EXPECT_EQ(rig.configValue("Config1", "WHEEL_STATUS"), "0");
  EXPECT_EQ(rig.configValue("Init", "CurConfig"), "1");
  EXPECT_EQ(rig.reportCount(), startReports);

  // Apply sends the configuration (level 2 current: DPI reports carry 0x41) and records it.
  rig.clickElement(MainElement::Apply);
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
  loadSettings(rig.model().ini, rig.configFile(), kAppliedConfig, false, Language::English, applied);
  rig.clickElement(profileElement(4));  // configuration 4
  ASSERT_NE(describe(rig.model().settings), describe(applied));
  rig.clickElement(MainElement::Hide);
  EXPECT_EQ(rig.model().runtime.currentConfig, 1) << "the profile the mouse has, not one only chosen";
  EXPECT_EQ(describe(rig.model().settings), describe(applied));
  EXPECT_TRUE(rig.window().isHidden() || rig.window().isMinimized());
}

TEST(WindowPointer, LanguageButtonsSwitchAndPersist) {
  WindowRig rig;
  ASSERT_TRUE(rig.started());
  const std::string settings = describe(rig.model().settings);
  const std::size_t reports = rig.reportCount();
  const std::string englishSave = elementText(rig.model().layouts, MainElement::Save);

  rig.clickElement(MainElement::LanguageChinese);
  EXPECT_EQ(rig.configValue("Init", "VER_SEL"), "0");
  EXPECT_EQ(rig.window().windowTitle().toStdString(), resources(Language::Chinese).texts.windowTitle);
  EXPECT_NE(elementText(rig.model().layouts, MainElement::Save), englishSave) << "the Chinese layouts were not loaded";

  rig.clickElement(MainElement::LanguageEnglish);
  EXPECT_EQ(rig.configValue("Init", "VER_SEL"), "1");
  EXPECT_EQ(rig.window().windowTitle().toStdString(), resources(Language::English).texts.windowTitle);
  EXPECT_EQ(elementText(rig.model().layouts, MainElement::Save), englishSave);

  // The active language's button runs the switch again, and writes 1 whatever the file held.
  ASSERT_TRUE(rig.model().ini.setString(rig.configFile(), "Init", "VER_SEL", "2"));
  rig.clickElement(MainElement::LanguageEnglish);
  EXPECT_EQ(rig.configValue("Init", "VER_SEL"), "1");

  EXPECT_EQ(describe(rig.model().settings), settings) << "a switch leaves the settings alone";
  EXPECT_EQ(rig.reportCount(), reports) << "a switch sends nothing";
}

// A release acts on the element under the pointer, whatever the press hit.
TEST(WindowPointer, ReleaseActsOnTheElementUnderThePointer) {
  WindowRig rig;
  ASSERT_TRUE(rig.started());
  rig.clickElement(profileElement(3));
  ASSERT_EQ(rig.model().runtime.currentConfig, 3);
  const std::size_t reports = rig.reportCount();

  rig.press(rig.centre(MainElement::Apply));
  rig.release(rig.centre(profileElement(1)));
  EXPECT_EQ(rig.model().runtime.currentConfig, 1);
  EXPECT_EQ(rig.reportCount(), reports) << "apply ran on a release over a configuration button";

  rig.press(rig.centre(profileElement(2)));
  rig.release(rig.centre(MainElement::Apply));
  EXPECT_EQ(rig.model().runtime.currentConfig, 1);
  EXPECT_EQ(rig.reportCount(), reports + kApplyReportCount) << "a release over Apply applies";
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
  rig.showPage(Page::MacrosAndSpeed);
  // Advanced element 28 is named nothing and has no rectangle in the shipped skin: give it one on
  // empty skin, inside the hit range. The fire-time value is in the range and has no action
  // either.
  ASSERT_EQ(advancedElementLabels()[28], "") << "28 has a role now: pick another free number";
  rig.model().layouts.advancedElementRects[28] = {4, 140, 20, 40};
  const QPoint on28(14, 160);
  ASSERT_TRUE(rig.peer().windowShape().contains(on28));
  rig.model().settings.wheelStatus = 1;  // an edit not saved: a save would show in the file

  for (const QPoint at : {on28, rig.centre(AdvancedElement::FireValue)}) {
    const std::string settings = describe(rig.model().settings);
    const std::string files = test::readFile(rig.configFile());
    const std::size_t reports = rig.reportCount();
    EXPECT_EQ(dragFrom(rig, at), QPoint(0, 0)) << "the window was dragged from " << at.x() << "," << at.y();
    EXPECT_EQ(describe(rig.model().settings), settings);
    EXPECT_EQ(test::readFile(rig.configFile()), files);
    EXPECT_EQ(rig.reportCount(), reports);
    EXPECT_EQ(rig.peer().pointerState().currentPage, Page::MacrosAndSpeed);
  }
  // On no element at all, the same gesture drags the window.
  EXPECT_EQ(dragFrom(rig, WindowRig::emptySkin()), QPoint(30, 20));
}

struct HitCase {
  const char* name;
  Page page;
  std::function<QPoint(WindowRig&)> at;
  SkinElement expected;  // its table names the hover value checked
};

// A point of button slot 1 between the macro list and the name box: the advanced page's child
// controls take the pointer's moves over themselves, so the point must be on the window's own skin.
QPoint slotBetweenControls(WindowRig& rig) {
  const auto& c = rig.model().layouts.childControlRects;
  const int x = (c[static_cast<std::size_t>(ChildControl::MacroList)].right +
                 c[static_cast<std::size_t>(ChildControl::NameEdit)].left) /
                2;
  return {x, rig.centre(slotElement(0)).y()};
}

TEST(WindowPointer, HitRangesDependOnThePage) {
  const Table M = Table::Main, A = Table::Advanced, C = Table::Colour;
  const std::vector<HitCase> cases = {
      {"slot on the main page", Page::ButtonsAndDpi, slotBetweenControls, slotElement(0)},
      {"slot position on the advanced page", Page::MacrosAndSpeed, slotBetweenControls, {M, kNoElement}},
      {"slot position on the colour page", Page::Lighting, slotBetweenControls, {M, kNoElement}},
      {"common strip on the advanced page", Page::MacrosAndSpeed, centreOf(MainElement::Restore), MainElement::Restore},
      {"second highlight is drawn only", Page::ButtonsAndDpi, centreOf(slotLightElement(0)), {M, kNoElement}},
      {"current-level marker is drawn only", Page::ButtonsAndDpi, centreOf(dpiMarkerElement(0)), dpiSelectElement(0)},
      {"advanced caption beyond 37", Page::MacrosAndSpeed, centreOf(AdvancedElement::Hint), {A, kNoElement}},
      {"advanced fire value", Page::MacrosAndSpeed, centreOf(AdvancedElement::FireValue), AdvancedElement::FireValue},
      {"colour DPI value beyond 4", Page::Lighting, centreOf(ColourElement::DpiValue), {C, kNoElement}},
      {"every table is searched on every page", Page::ButtonsAndDpi, centreOf(AdvancedElement::AddMacro),
       AdvancedElement::AddMacro},
  };
  WindowRig rig;
  ASSERT_TRUE(rig.started());
  for (const HitCase& c : cases) {
    SCOPED_TRACE(c.name);
    rig.showPage(c.page);
    rig.move(c.at(rig));
    const PointerState& p = rig.peer().pointerState();
    const Table table = c.expected.table;
    const int hover = table == M ? p.mainHover : table == A ? p.advancedHover : p.colourHover;
    EXPECT_EQ(hover, c.expected.index) << "expected " << c.expected.name();
  }
}

TEST(WindowShape, FollowsTheMaskAndLeavesOutTheChildControls) {
  WindowRig rig;
  ASSERT_TRUE(rig.started());
  const QImage mask = skinImage(QStringLiteral("main_mask.jpg"));
  ASSERT_FALSE(mask.isNull());
  const QRegion& shape = rig.peer().windowShape();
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
  const QRegion& repaint = rig.peer().repaintRegion();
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
