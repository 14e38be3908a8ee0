// The composed pages read back pixel by pixel: every element with a state on screen must come
// from the state image its role asks for, the DPI knob must sit on the chosen choice, the fire
// bar must be lit to its value, and the texts must have their colours. The shipped skin starts
// on configuration 1, English, every DPI level enabled, level 1 current, wheel "Normal".

#include <gtest/gtest.h>

#include <QTest>
#include <chrono>
#include <functional>
#include <vector>

#include "skin_pixels.hpp"
#include "core/ui/led_preview.hpp"
#include "window_rig.hpp"

namespace kov::wintest {
namespace {

struct Expect {
  SkinElement element;
  State state;
};

void expectStates(const QImage& composed, WindowRig& rig, const StateImages& images,
                  const std::vector<Expect>& expects) {
  for (const Expect& e : expects) {
    const std::string problem = checkState(composed, rig.rect(e.element), images, e.state);
    EXPECT_EQ(problem, "") << e.element.name() << " should be " << stateName(e.state);
  }
}

struct PageCase {
  const char* name;
  Page page;
  std::function<void(WindowRig&)> setup;
  std::vector<Expect> expects;
};

TEST(WindowPaint, ElementsComeFromTheirStateImages) {
  using enum State;
  const std::vector<PageCase> cases = {
      {"main page at rest",
       Page::ButtonsAndDpi,
       [](WindowRig&) {},
       {{profileElement(1), Down},
        {profileElement(2), Normal},
        {profileElement(5), Normal},  // current configuration
        {MainElement::TabMain, Down},
        {MainElement::TabAdvanced, Normal},
        {MainElement::TabColour, Normal},  // current tab
        {MainElement::LanguageEnglish, Down},
        {MainElement::LanguageChinese, Normal},  // current language
        {MainElement::WheelNormal, Down},
        {MainElement::WheelAlternate, Normal},  // wheel
        {dpiEnableElement(0), Down},
        {dpiEnableElement(3), Down},  // enabled levels
        {dpiMarkerElement(0), Down},
        {dpiMarkerElement(1), Normal},  // current level marker
        {MainElement::Save, Normal},
        {MainElement::Apply, Normal},
        {slotElement(0), Normal},
        {slotLightElement(0), Normal}}},
      {"hover on Save",
       Page::ButtonsAndDpi,
       [](WindowRig& r) { r.move(r.centre(MainElement::Save)); },
       {{MainElement::Save, Over}, {MainElement::Apply, Normal}}},
      {"hover on a slot lights its second highlight",
       Page::ButtonsAndDpi,
       [](WindowRig& r) { r.move(r.centre(slotElement(1))); },
       {{slotElement(1), Over}, {slotLightElement(1), Over}, {slotLightElement(0), Normal}}},
      {"hover on a DPI choice",
       Page::ButtonsAndDpi,
       [](WindowRig& r) { r.move(r.centre(dpiStopElement(2, 3))); },
       {{dpiStopElement(2, 3), Over}}},
      {"held on Apply",
       Page::ButtonsAndDpi,
       [](WindowRig& r) { r.press(r.centre(MainElement::Apply)); },
       {{MainElement::Apply, Down}, {MainElement::Save, Normal}}},
      {"configuration 3, level 4 disabled and current level 3, wheel alternate",
       Page::ButtonsAndDpi,
       [](WindowRig& r) {
         r.clickElement(profileElement(3));  // Config3 has level 4 disabled, level 2 current
         r.clickElement(dpiSelectElement(2));
         r.clickElement(MainElement::WheelAlternate);
         r.move(WindowRig::emptySkin());
       },
       {{profileElement(3), Down},
        {profileElement(1), Normal},
        {dpiEnableElement(3), Normal},
        {dpiEnableElement(2), Down},
        {dpiMarkerElement(2), Down},
        {dpiMarkerElement(1), Normal},
        {MainElement::WheelAlternate, Down},
        {MainElement::WheelNormal, Normal}}},
      {"advanced page",
       Page::MacrosAndSpeed,
       [](WindowRig& r) { r.move(WindowRig::emptySkin()); },
       // Config1: pointer speed 4, wheel speed 2, loop mode off
       {{MainElement::TabAdvanced, Down},
        {MainElement::TabMain, Normal},
        {profileElement(1), Down},
        {MainElement::LanguageEnglish, Down},
        {pointerSpeedElement(4), Down},
        {pointerSpeedElement(3), Normal},
        {wheelLinesElement(2), Down},
        {wheelLinesElement(3), Normal},
        {AdvancedElement::LoopMode, Normal},
        {AdvancedElement::AddMacro, Normal}}},
      {"advanced page, hover and loop mode",
       Page::MacrosAndSpeed,
       [](WindowRig& r) {
         r.clickElement(AdvancedElement::LoopMode);
         r.move(r.centre(AdvancedElement::FirePlus));
       },
       {{AdvancedElement::FirePlus, Over}, {AdvancedElement::LoopMode, Down}, {AdvancedElement::FireMinus, Normal}}},
      {"advanced page, hover on the common strip",
       Page::MacrosAndSpeed,
       [](WindowRig& r) { r.move(r.centre(MainElement::Import)); },
       {{MainElement::Import, Over}, {MainElement::Export, Normal}}},
      {"colour page, hover on Save profile",
       Page::Lighting,
       [](WindowRig& r) { r.move(r.centre(MainElement::Save)); },
       {{MainElement::Save, Over}, {MainElement::Import, Normal}, {MainElement::Export, Normal}}},
      {"colour page",
       Page::Lighting,
       [](WindowRig& r) {
         r.clickElement(lightingModeElement(2));
         r.move(r.centre(lightingModeElement(3)));
       },
       {{MainElement::TabColour, Down},
        {MainElement::TabMain, Normal},
        {lightingModeElement(2), Down},
        {lightingModeElement(0), Normal},
        {lightingModeElement(3), Over},
        {lightingModeElement(1), Normal}}},
  };
  for (const PageCase& c : cases) {
    SCOPED_TRACE(c.name);
    WindowRig rig;
    ASSERT_TRUE(rig.started());
    rig.showPage(c.page);
    c.setup(rig);
    ASSERT_EQ(rig.peer().pointerState().currentPage, c.page);
    expectStates(rig.compose(), rig, StateImages(c.page), c.expects);
  }
}

// The knob image is one DPI stop; it is copied from its own top-left corner onto the chosen
// choice of each level, and the other choices show the page at rest.
TEST(WindowPaint, KnobSitsOnTheChosenDpiChoice) {
  WindowRig rig;
  ASSERT_TRUE(rig.started());
  const QImage knob = skinImage(QStringLiteral("dpi_slider.jpg"));
  const StateImages images(Page::ButtonsAndDpi);
  rig.clickElement(dpiStopElement(0, 3));  // level 1: 2400
  rig.clickElement(dpiStopElement(1, 0));  // level 2: 800
  rig.move(WindowRig::emptySkin());
  const QImage composed = rig.compose();
  const auto& s = rig.model().settings;
  ASSERT_EQ(s.dpiStep[0], 3);
  ASSERT_EQ(s.dpiStep[1], 0);
  for (int level = 0; level < kDpiLevels; ++level)
    for (int step = 0; step < kDpiStops; ++step) {
      const SkinElement element = dpiStopElement(level, step);
      const QRect r = rig.rect(element);
      const bool chosen = s.dpiStep[level] == step;
      EXPECT_EQ(samePixels(composed, r, knob, {0, 0}), chosen) << element.name();
      if (!chosen) {
        EXPECT_TRUE(samePixels(composed, r, images.of(State::Normal), r.topLeft())) << element.name();
      }
    }
}

// The bar's lit part is the left fireTime/300 of advanced element 30, from the down image;
// the rest shows the page at rest. Held on the bar, it is still not drawn pressed.
TEST(WindowPaint, FireBarIsLitToItsValue) {
  WindowRig rig;
  ASSERT_TRUE(rig.started());
  rig.showPage(Page::MacrosAndSpeed);
  const StateImages images(Page::MacrosAndSpeed);
  const QRect bar = rig.rect(AdvancedElement::FireBar);
  // The first column of the bar that does not show what `fire` asks for (the down image left of
  // the lit width, `rest` right of it), or -1 when every column does.
  auto wrongColumn = [&](const QImage& composed, int fire, State rest) {
    const int lit = fire * bar.width() / 300;
    for (int x = 0; x < bar.width(); ++x) {
      const QRect column(bar.x() + x, bar.y(), 1, bar.height());
      if (!samePixels(composed, column, images.of(x < lit ? State::Down : rest), column.topLeft())) return x;
    }
    return -1;
  };
  rig.move(WindowRig::emptySkin());
  for (const int fire : {0, 150, 300}) {
    rig.model().settings.fireTime = fire;
    EXPECT_EQ(wrongColumn(rig.compose(), fire, State::Normal), -1) << "fireTime " << fire;
  }

  // Held a quarter of the way along: the value follows the press, the bar is lit to it, and the
  // unlit part is neither pressed nor lit. Released there, the pointer lights the unlit part.
  const QPoint quarter(bar.x() + bar.width() / 4, bar.center().y());
  rig.press(quarter);
  const int fire = rig.model().settings.fireTime;
  EXPECT_EQ(fire, (bar.width() / 4) * 300 / bar.width());
  EXPECT_EQ(wrongColumn(rig.compose(), fire, State::Normal), -1);
  rig.release(quarter);
  EXPECT_EQ(wrongColumn(rig.compose(), fire, State::Over), -1);
}

struct TextCase {
  const char* name;
  Page page;
  std::function<void(WindowRig&)> setup;
  SkinElement element;
  State background;  // the image under the text
  Hue hue;
};

TEST(WindowPaint, TextsHaveTheirColours) {
  const std::vector<TextCase> cases = {
      {"model name", Page::ButtonsAndDpi, [](WindowRig&) {}, MainElement::Model, State::Normal, Hue::Yellow},
      {"slot label at rest", Page::ButtonsAndDpi, [](WindowRig&) {}, slotElement(0), State::Normal, Hue::White},
      {"hovered slot label", Page::ButtonsAndDpi, [](WindowRig& r) { r.move(r.centre(slotElement(0))); }, slotElement(0),
       State::Over, Hue::Red},
      {"enabled DPI level caption", Page::ButtonsAndDpi, [](WindowRig&) {}, dpiCaptionElement(2), State::Normal, Hue::Red},
      {"disabled DPI level caption", Page::ButtonsAndDpi, [](WindowRig& r) { r.clickElement(dpiEnableElement(3)); },
       dpiCaptionElement(3), State::Normal, Hue::Grey},
      {"hovered button caption (common strip, drawn plainly)", Page::ButtonsAndDpi,
       [](WindowRig& r) { r.move(r.centre(MainElement::Restore)); }, MainElement::Restore, State::Over, Hue::White},
      {"hovered advanced caption", Page::MacrosAndSpeed, [](WindowRig& r) { r.move(r.centre(AdvancedElement::AddMacro)); },
       AdvancedElement::AddMacro, State::Over, Hue::Red},
      {"advanced caption at rest", Page::MacrosAndSpeed, [](WindowRig& r) { r.move(WindowRig::emptySkin()); },
       AdvancedElement::DeleteMacro, State::Normal, Hue::White},
      {"colour page caption", Page::Lighting, [](WindowRig& r) { r.move(WindowRig::emptySkin()); },
       lightingModeElement(1), State::Normal, Hue::White},
  };
  for (const TextCase& c : cases) {
    SCOPED_TRACE(c.name);
    WindowRig rig;
    ASSERT_TRUE(rig.started());
    rig.showPage(c.page);
    c.setup(rig);
    const QColor colour = textColour(rig.compose(), rig.rect(c.element), StateImages(c.page).of(c.background));
    EXPECT_STREQ(hueName(hueOf(colour)), hueName(c.hue)) << "text colour " << colour.name().toStdString();
  }
}

// The preview area shows the image that the preview's values name: the colour of the level
// (blue, red from the over image, purple from the down one) or unlit grey. With "steady"
// applied the preview follows the DPI level frame by frame, and with "off" it goes dark.
TEST(WindowPaint, ColourPreviewShowsWhatThePreviewValuesName) {
  WindowRig rig;
  ASSERT_TRUE(rig.started());
  auto& settings = rig.model().settings;
  settings.appliedLedMode = kLedModeSteady;
  settings.dpiLevel = 0;
  rig.showPage(Page::Lighting);
  rig.move(WindowRig::emptySkin());
  const StateImages images(Page::Lighting);
  const QRect preview = rig.rect(ColourElement::Preview);
  struct PreviewCase {
    const char* name;
    std::function<void()> set;
    int level;
    bool dark;
    QImage source;
  };
  const std::vector<PreviewCase> cases = {
      {"level 1, blue", [] {}, 0, false, skinImage(QStringLiteral("color_over_blue.jpg"))},
      {"level 3, red", [&] { settings.dpiLevel = 2; }, 2, false, images.of(State::Over)},
      {"level 4, purple", [&] { settings.dpiLevel = 3; }, 3, false, images.of(State::Down)},
      {"off, unlit", [&] { settings.appliedLedMode = kLedModeOff; }, 3, true,
       skinImage(QStringLiteral("color_normal_gray.jpg"))},
  };
  for (const PreviewCase& c : cases) {
    SCOPED_TRACE(c.name);
    c.set();
    // The preview thread takes up to a frame to follow.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while ((rig.peer().previewLevel() != c.level || rig.peer().previewDark() != c.dark) &&
           std::chrono::steady_clock::now() < deadline)
      QTest::qWait(20);
    ASSERT_EQ(rig.peer().previewLevel(), c.level);
    ASSERT_EQ(rig.peer().previewDark(), c.dark);
    EXPECT_TRUE(samePixels(rig.compose(), preview, c.source, preview.topLeft()));
  }
}

}  // namespace
}  // namespace kov::wintest
