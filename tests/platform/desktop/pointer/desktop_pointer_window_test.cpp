// The speed as a user sets it: a click on the advanced page's speed row, Apply, and the mouse's
// own X device takes the mapped value; the exit puts the user's speed back. And the advanced
// page says plainly, in both languages, which of its rows this desktop does not let the tool set.
#include <gtest/gtest.h>

#include <QImage>

#include "desktop_services.hpp"
#include "core/device/hid_backend.hpp"
#include "platform/desktop/pointer/x11_libinput_pointer.hpp"
#include "core/device/pointer_scales.hpp"
#include "core/settings/mouse_settings.hpp"
#include "window_rig.hpp"

namespace kov {
namespace {

using wintest::WindowRig;

// The first choice of each row of ten.
constexpr AdvancedElement kSpeedRow = AdvancedElement::FirstPointerSpeed;
constexpr AdvancedElement kWheelRow = AdvancedElement::FirstWheelLines;

// The line under a row of ten choices where the page puts its note.
QRect noteUnder(const WindowRig& rig, AdvancedElement firstChoice) {
  const QRect row = rig.rect(firstChoice).united(rig.rect(nthElement(firstChoice, kSpeedSteps - 1)));
  return {row.x(), row.bottom() + 3, row.width(), 22};
}

// The note is the page's only yellow text there: count its pixels.
int yellowPixels(const QImage& page, const QRect& area) {
  int count = 0;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x) {
      const QColor c = page.pixelColor(x, y);
      if (c.red() > 160 && c.green() > 160 && c.blue() < 90) ++count;
    }
  return count;
}

TEST(DesktopPointerWindow, ASpeedClickedOnTheAdvancedPageAndAppliedReachesTheMousesXDeviceAndExitRestoresIt) {
  test::PrivateXServer server;
  if (!server.started()) GTEST_SKIP() << "Xvfb is not installed";
  test::XInputDevices devices(server.display());
  ASSERT_TRUE(devices.ready());
  devices.makeLibinputMouse(devices.first(), kVendorId, kProductId, -0.5f);
  devices.makeLibinputMouse(devices.second(), test::kOtherVendor, test::kOtherProduct, 0.5f);
  X11LibinputPointer desktop(openX11Display(server.display()));

  WindowRig rig(&desktop);
  ASSERT_TRUE(rig.started());
  const int startSpeed = systemMouseSpeed(rig.model().settings.pointerSpeed);
  EXPECT_EQ(devices.accel(devices.first()), static_cast<float>(libinputAccelSpeed(startSpeed)))
      << "the start-up apply sets the configuration's speed";

  rig.showPage(Page::MacrosAndSpeed);
  const QImage page = rig.compose();
  EXPECT_EQ(yellowPixels(page, noteUnder(rig, kSpeedRow)), 0) << "the speed can be set here";
  EXPECT_GT(yellowPixels(page, noteUnder(rig, kWheelRow)), 20) << "X has no wheel lines: the page says so";

  rig.clickElement(pointerSpeedElement(8));  // the 9th speed: 16, libinput 0.75
  EXPECT_EQ(devices.accel(devices.first()), static_cast<float>(libinputAccelSpeed(startSpeed)))
      << "a choice takes effect on Apply";
  rig.clickElement(MainElement::Apply);
  EXPECT_EQ(devices.accel(devices.first()), 0.75f);
  EXPECT_EQ(devices.accel(devices.second()), 0.5f) << "another mouse keeps its speed";

  rig.window().quit(0);
  EXPECT_EQ(devices.accel(devices.first()), -0.5f) << "the user's own speed, not the desktop default";
  EXPECT_EQ(devices.accel(devices.second()), 0.5f);
}

TEST(DesktopPointerWindow, TheAdvancedPageSaysWhereTheDesktopLetsTheToolSetNothingInBothLanguages) {
  NoDesktopPointer none;
  WindowRig rig(&none);
  ASSERT_TRUE(rig.started());
  rig.showPage(Page::MacrosAndSpeed);
  for (const MainElement language : {MainElement::LanguageChinese, MainElement::LanguageEnglish}) {
    rig.clickElement(language);
    const QImage page = rig.compose();
    EXPECT_GT(yellowPixels(page, noteUnder(rig, kSpeedRow)), 20) << "language button " << elementLabel(language);
    EXPECT_GT(yellowPixels(page, noteUnder(rig, kWheelRow)), 20) << "language button " << elementLabel(language);
  }

  WindowRig settable;  // a desktop that offers both
  ASSERT_TRUE(settable.started());
  settable.showPage(Page::MacrosAndSpeed);
  const QImage page = settable.compose();
  EXPECT_EQ(yellowPixels(page, noteUnder(settable, kSpeedRow)), 0);
  EXPECT_EQ(yellowPixels(page, noteUnder(settable, kWheelRow)), 0);
}

}  // namespace
}  // namespace kov
