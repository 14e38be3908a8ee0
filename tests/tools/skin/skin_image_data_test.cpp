// The shipped skin images: each decodes with the size the window expects, the state images
// change every element that is shown in a state, the preview and picker images differ where
// the window copies from them, the masks give shaped windows, and the 2x images show the same
// skin as the 1x ones.

#include <gtest/gtest.h>

#include <QImage>
#include <string>
#include <vector>

#include "skin_test_support.hpp"

namespace kov::skintest {
namespace {

const char* const kPageImages[] = {
    "main_normal",       "main_over",      "main_down",         "advanced_normal", "advanced_over",     "advanced_down",
    "color_normal_pink", "color_over_red", "color_down_purple", "color_over_blue", "color_normal_gray",
};
const char* const kPickerStates[] = {"_normal", "_over", "_down"};

// Images drawn for the screen come in a 2x variant ("name@2x.jpg") too; masks do not.
std::vector<std::string> paintedImages() {
  std::vector<std::string> names(std::begin(kPageImages), std::end(kPageImages));
  names.push_back("dpi_slider");
  for (const char* picker : {"menu", "advanced menu"})
    for (const char* state : kPickerStates) names.push_back(std::string(picker) + state);
  for (const char* dialog : {"warning", "question"}) {
    names.push_back(std::string(dialog) + "_normal");
    names.push_back(std::string(dialog) + "_over");
  }
  return names;
}

TEST(ShippedSkinImages, EveryImageDecodesWithTheExpectedSize) {
  const QImage mask = loadSkinImage("main_mask.jpg");
  ASSERT_FALSE(mask.isNull());
  const QSize window = mask.size();
  for (const char* page : kPageImages) EXPECT_EQ(loadSkinImage(std::string(page) + ".jpg").size(), window) << page;

  // The knob is copied from its top-left corner in the size of the chosen DPI stop.
  const QSize knob = loadSkinImage("dpi_slider.jpg").size();
  const auto& rects = shippedLayouts(Language::English).mainElementRects;
  for (int e : range(dpiStopElement(0, 0), kMainLastHit)) {
    EXPECT_GE(knob.width(), rects[static_cast<std::size_t>(e)].width) << elementName(SkinLayoutFile::Main, e);
    EXPECT_GE(knob.height(), rects[static_cast<std::size_t>(e)].height) << elementName(SkinLayoutFile::Main, e);
  }

  // A picker shows rows x (height / rows) + 1 pixel lines of its images, which must exist.
  for (const auto& [picker, rows] : {std::pair{"menu", 10}, std::pair{"advanced menu", 12}}) {
    const QSize size = loadSkinImage(std::string(picker) + "_mask.jpg").size();
    ASSERT_FALSE(size.isEmpty()) << picker;
    EXPECT_LE(rows * (size.height() / rows) + 1, size.height()) << picker;
    for (const char* state : kPickerStates)
      EXPECT_EQ(loadSkinImage(std::string(picker) + state + ".jpg").size(), size) << picker << state;
  }

  const QSize warning = loadSkinImage("warning_mask.bmp").size();
  ASSERT_FALSE(warning.isEmpty());
  EXPECT_EQ(loadSkinImage("warning_normal.jpg").size(), warning);
  EXPECT_EQ(loadSkinImage("warning_over.jpg").size(), warning);
  EXPECT_EQ(loadSkinImage("question_normal.jpg").size(), warning) << "the question shares the warning's mask";
  EXPECT_EQ(loadSkinImage("question_over.jpg").size(), warning);

  for (const std::string& name : paintedImages())
    EXPECT_EQ(loadSkinImage(name + "@2x.jpg").size(), loadSkinImage(name + ".jpg").size() * 2) << name;

  EXPECT_EQ(loadImageFile(skinsDir().parent_path() / "icons" / "kov-glide.png").size(), QSize(256, 256));
}

// The share of an element's pixels that must change visibly between states: enough to tell a
// real state from JPEG noise, little enough for a lit outline.
constexpr double kVisibleChange = 0.03;

template <std::size_t N>
void expectStatesDiffer(const char* page, SkinLayoutFile file, const std::vector<int>& elements,
                        const std::array<ElementRect, N>& rects) {
  const std::string base(page);
  const QImage normal = loadSkinImage(base + "_normal.jpg");
  const QImage over = loadSkinImage(base + "_over.jpg");
  const QImage down = loadSkinImage(base + "_down.jpg");
  ASSERT_FALSE(normal.isNull() || over.isNull() || down.isNull()) << page;
  for (int i : elements) {
    const ElementRect& r = rects[static_cast<std::size_t>(i)];
    EXPECT_GE(differingShare(normal, over, toQRect(r)), kVisibleChange)
        << page << " " << elementName(file, i) << ": over";
    EXPECT_GE(differingShare(normal, down, toQRect(r)), kVisibleChange)
        << page << " " << elementName(file, i) << ": down";
  }
}

TEST(ShippedSkinImages, OverAndDownImagesChangeEveryStatefulElement) {
  const SkinLayouts& l = shippedLayouts(Language::English);
  expectStatesDiffer("main", SkinLayoutFile::Main, mainStatefulElements(), l.mainElementRects);
  expectStatesDiffer("advanced", SkinLayoutFile::Advanced, advancedStatefulElements(), l.advancedElementRects);
  // The colour page's state images carry the preview colours in their names.
  const QImage normal = loadSkinImage("color_normal_pink.jpg");
  const QImage over = loadSkinImage("color_over_red.jpg");
  const QImage down = loadSkinImage("color_down_purple.jpg");
  for (int k : colourStatefulElements()) {
    const QRect r = toQRect(l.colourElementRects[static_cast<std::size_t>(k)]);
    EXPECT_GE(differingShare(normal, over, r), kVisibleChange)
        << "colour " << elementName(SkinLayoutFile::Colour, k) << ": over";
    EXPECT_GE(differingShare(normal, down, r), kVisibleChange)
        << "colour " << elementName(SkinLayoutFile::Colour, k) << ": down";
  }
  // The common strip is drawn on every page from the main page's images: the other pages must
  // show it in the same place at rest.
  const QImage mainNormal = loadSkinImage("main_normal.jpg");
  for (const char* other : {"advanced_normal.jpg", "color_normal_pink.jpg"})
    for (int i : range(MainElement::Save, MainElement::LastCommon))
      EXPECT_LT(
          differingShare(mainNormal, loadSkinImage(other), toQRect(l.mainElementRects[static_cast<std::size_t>(i)])),
          0.01)
          << other << ": main " << elementName(SkinLayoutFile::Main, i) << " differs from the main page";

  // The knob stands out from the stop it is drawn on.
  const ElementRect stop = elementRect(l, dpiStopElement(0, 0));
  const QImage knob = loadSkinImage("dpi_slider.jpg").copy(0, 0, stop.width, stop.height);
  EXPECT_GE(differingShare(mainNormal.copy(toQRect(stop)), knob, QRect(0, 0, stop.width, stop.height)), kVisibleChange);

  const QImage warningNormal = loadSkinImage("warning_normal.jpg");
  const QImage warningOver = loadSkinImage("warning_over.jpg");
  for (WarningElement k : {WarningElement::Confirm, WarningElement::Cancel})
    EXPECT_GE(differingShare(warningNormal, warningOver, toQRect(elementRect(l, k))), kVisibleChange)
        << "warning " << elementLabel(k);
  const QImage questionNormal = loadSkinImage("question_normal.jpg");
  const QImage questionOver = loadSkinImage("question_over.jpg");
  for (WarningElement k :
       {WarningElement::QuestionApply, WarningElement::QuestionDiscard, WarningElement::QuestionCancel})
    EXPECT_GE(differingShare(questionNormal, questionOver, toQRect(elementRect(l, k))), kVisibleChange)
        << "question " << elementLabel(k);
}

// The preview shows level 0..3 and the unlit mouse from five images: each must look
// different inside the preview.
TEST(ShippedSkinImages, PreviewImagesDifferInsideThePreview) {
  const QRect preview = toQRect(elementRect(shippedLayouts(Language::English), ColourElement::Preview));
  const char* names[] = {"color_over_blue.jpg", "color_normal_pink.jpg", "color_over_red.jpg", "color_down_purple.jpg",
                         "color_normal_gray.jpg"};
  for (std::size_t a = 0; a < 5; ++a)
    for (std::size_t b = a + 1; b < 5; ++b)
      EXPECT_GE(differingShare(loadSkinImage(names[a]), loadSkinImage(names[b]), preview), kVisibleChange)
          << names[a] << " and " << names[b];
}

TEST(ShippedSkinImages, PickerImagesChangeEveryRow) {
  for (const auto& [picker, rows] : {std::pair{"menu", 10}, std::pair{"advanced menu", 12}}) {
    const std::string base(picker);
    const QImage normal = loadSkinImage(base + "_normal.jpg");
    const QImage over = loadSkinImage(base + "_over.jpg");
    const QImage down = loadSkinImage(base + "_down.jpg");
    const int rowHeight = loadSkinImage(base + "_mask.jpg").height() / rows;
    for (int row = 0; row < rows; ++row) {
      const QRect band(0, row * rowHeight, normal.width(), rowHeight);
      EXPECT_GE(differingShare(normal, over, band), kVisibleChange) << picker << " row " << row + 1 << ": over";
      EXPECT_GE(differingShare(normal, down, band), kVisibleChange) << picker << " row " << row + 1 << ": down";
      EXPECT_GE(differingShare(over, down, band), kVisibleChange) << picker << " row " << row + 1 << ": over vs down";
    }
  }
}

// Dark pixels are the window; a window of some bright pixels is shaped, not a rectangle.
TEST(ShippedSkinImages, MasksGiveShapedWindows) {
  for (const char* name : {"main_mask.jpg", "warning_mask.bmp"}) {
    const QImage mask = loadSkinImage(name);
    ASSERT_FALSE(mask.isNull()) << name;
    long outside = 0;
    for (int y = 0; y < mask.height(); ++y)
      for (int x = 0; x < mask.width(); ++x) outside += outsideWindow(mask.pixel(x, y)) ? 1 : 0;
    const double share = static_cast<double>(outside) / (mask.width() * mask.height());
    EXPECT_GT(outside, 0) << name << " is a plain rectangle";
    EXPECT_LT(share, 0.05) << name << " cuts away too much of the window";
    // The corners are cut; the centre is inside.
    EXPECT_TRUE(outsideWindow(mask.pixel(0, 0))) << name;
    EXPECT_FALSE(outsideWindow(mask.pixel(mask.width() / 2, mask.height() / 2))) << name;
  }
}

// Scaled down, a 2x image shows the 1x image: same drawing, same places.
TEST(ShippedSkinImages, TwiceSizeImagesShowTheSameSkin) {
  for (const std::string& name : paintedImages()) {
    const QImage one = loadSkinImage(name + ".jpg");
    const QImage two = loadSkinImage(name + "@2x.jpg");
    ASSERT_FALSE(one.isNull() || two.isNull()) << name;
    // Compared in grey: JPEG halves the colour resolution, which blurs the accent's thin red
    // lines differently at the two sizes; the brightness keeps the full resolution.
    const auto grey = [](const QImage& img) {
      return img.convertToFormat(QImage::Format_Grayscale8).convertToFormat(QImage::Format_RGB32);
    };
    const QImage reduced = two.scaled(one.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    EXPECT_LT(differingShare(grey(one), grey(reduced), one.rect(), 40), 0.01) << name;
  }
}

}  // namespace
}  // namespace kov::skintest
