#include "core/ui/mask_region.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace kov {
namespace {

struct Rgb {
  std::uint8_t r = 0;
  std::uint8_t g = 0;
  std::uint8_t b = 0;
};

constexpr Rgb kBlack{0, 0, 0};
constexpr Rgb kWhite{255, 255, 255};

// A mask image in memory, stored as RGB888 or as 32-bit 0xAARRGGBB words, with padding bytes at
// the end of each row (set bright, so that reading them would show).
class TestMask {
 public:
  enum class Format { Rgb888, Argb32 };

  TestMask(int width, int height, Format format = Format::Rgb888, Rgb fill = kBlack)
      : width_(width),
        height_(height),
        format_(format),
        bytesPerLine_(static_cast<std::size_t>(width) * pixelBytes() + kPadding),
        bytes_(bytesPerLine_ * static_cast<std::size_t>(height), 0xFF),
        pixels_(static_cast<std::size_t>(width * height)) {
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) set(x, y, fill);
  }

  void set(int x, int y, Rgb c) {
    pixels_[static_cast<std::size_t>(y * width_ + x)] = c;
    std::uint8_t* p =
        bytes_.data() + static_cast<std::size_t>(y) * bytesPerLine_ + static_cast<std::size_t>(x) * pixelBytes();
    if (format_ == Format::Rgb888) {
      p[0] = c.r;
      p[1] = c.g;
      p[2] = c.b;
    } else {
      const std::uint32_t word = 0xFF000000u | std::uint32_t{c.r} << 16 | std::uint32_t{c.g} << 8 | c.b;
      std::memcpy(p, &word, sizeof word);
    }
  }
  [[nodiscard]] Rgb at(int x, int y) const { return pixels_[static_cast<std::size_t>(y * width_ + x)]; }
  [[nodiscard]] bool kept(int x, int y) const {
    const Rgb c = at(x, y);
    return !isOutsideWindow(c.r, c.g, c.b);
  }

  [[nodiscard]] MaskPixels pixels() const {
    return format_ == Format::Rgb888 ? MaskPixels::rgb888(bytes_.data(), width_, height_, bytesPerLine_)
                                     : MaskPixels::argb32(bytes_.data(), width_, height_, bytesPerLine_);
  }
  [[nodiscard]] int width() const { return width_; }
  [[nodiscard]] int height() const { return height_; }

 private:
  static constexpr std::size_t kPadding = 5;
  [[nodiscard]] std::size_t pixelBytes() const { return format_ == Format::Rgb888 ? 3 : 4; }

  int width_;
  int height_;
  Format format_;
  std::size_t bytesPerLine_;
  std::vector<std::uint8_t> bytes_;
  std::vector<Rgb> pixels_;
};

// A shape with the features of a real outline: rounded corners, a hole, a notch, a lone pixel,
// dark-but-tinted pixels and several runs per row; random bright specks on a seeded generator.
TestMask shapedMask(TestMask::Format format) {
  TestMask mask(24, 17, format, kWhite);
  for (int y = 0; y < mask.height(); ++y)
    for (int x = 0; x < mask.width(); ++x) {
      const int dx = x < 4 ? 4 - x : (x > 19 ? x - 19 : 0);
      const int dy = y < 4 ? 4 - y : (y > 12 ? y - 12 : 0);
      if (dx * dx + dy * dy <= 16) mask.set(x, y, Rgb{20, 20, 20});
    }
  for (int y = 6; y < 10; ++y)
    for (int x = 8; x < 12; ++x) mask.set(x, y, kWhite);  // hole
  for (int y = 0; y < 5; ++y) mask.set(15, y, kWhite);    // notch from the top
  mask.set(0, 16, kBlack);                                // lone corner pixel
  mask.set(5, 5, Rgb{255, 255, 100});                     // tinted: still inside
  std::mt19937 random(7);
  for (int i = 0; i < 30; ++i)
    mask.set(static_cast<int>(random() % 24), static_cast<int>(random() % 17), Rgb{101, 101, 101});
  return mask;
}

// Every pixel of the window's rectangle and a border round it, against what it must be.
template <class Expected>
void expectPixels(const RunRegion& region, int width, int height, Expected expected) {
  for (int y = -2; y < height + 2; ++y)
    for (int x = -2; x < width + 2; ++x)
      ASSERT_EQ(region.contains(x, y), expected(x, y)) << "pixel (" << x << ", " << y << ")";
}

// The bands must be what QRegion::setRects can take, and cover exactly the region's pixels.
void expectValidBands(const RunRegion& region, int width, int height) {
  const std::vector<RegionRect> bands = region.bands();
  std::vector<int> cover(static_cast<std::size_t>(width * height), 0);
  for (std::size_t i = 0; i < bands.size(); ++i) {
    const RegionRect& r = bands[i];
    ASSERT_GT(r.width, 0);
    ASSERT_GT(r.height, 0);
    if (i > 0) {
      const RegionRect& p = bands[i - 1];
      if (p.y == r.y) {
        EXPECT_EQ(p.height, r.height) << "one height per band";
        EXPECT_LT(p.x + p.width, r.x) << "sorted, neither overlapping nor touching";
      } else {
        EXPECT_GE(r.y, p.y + p.height) << "bands in order, apart";
      }
    }
    for (int y = r.y; y < r.y + r.height; ++y)
      for (int x = r.x; x < r.x + r.width; ++x) ++cover[static_cast<std::size_t>(y * width + x)];
  }
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      ASSERT_EQ(cover[static_cast<std::size_t>(y * width + x)], region.contains(x, y) ? 1 : 0)
          << "pixel (" << x << ", " << y << ")";
}

TEST(MaskRule, OutsideOnlyWhenAllThreeComponentsAreAbove100) {
  struct Case {
    Rgb colour;
    bool outside;
  };
  const Case cases[] = {
      {{101, 101, 101}, true},  {{255, 255, 255}, true},  {{100, 255, 255}, false}, {{255, 100, 255}, false},
      {{255, 255, 100}, false}, {{100, 100, 100}, false}, {{0, 0, 0}, false},
  };
  // Through both pixel layouts: a layout that read the alpha byte or the wrong offset for one
  // component would turn one of the single-dark-component cases bright.
  for (const auto format : {TestMask::Format::Rgb888, TestMask::Format::Argb32}) {
    for (const Case& c : cases) {
      TestMask mask(3, 1, format, kBlack);
      mask.set(1, 0, c.colour);
      const RunRegion region = RunRegion::fromMask(mask.pixels());
      EXPECT_EQ(region.contains(1, 0), !c.outside)
          << int{c.colour.r} << "," << int{c.colour.g} << "," << int{c.colour.b} << " format " << int(format);
      EXPECT_TRUE(region.contains(0, 0));
      EXPECT_TRUE(region.contains(2, 0));
    }
  }
}

TEST(MaskRegion, AllBlackIsTheFullRectangleAndAllWhiteIsEmpty) {
  const TestMask black(7, 5, TestMask::Format::Argb32, kBlack);
  EXPECT_EQ(RunRegion::fromMask(black.pixels()).bands(), (std::vector<RegionRect>{{0, 0, 7, 5}}));

  const TestMask white(7, 5, TestMask::Format::Rgb888, kWhite);
  const RunRegion empty = RunRegion::fromMask(white.pixels());
  EXPECT_TRUE(empty.empty());
  EXPECT_TRUE(empty.bands().empty());

  // A mask that failed to load.
  EXPECT_TRUE(RunRegion::fromMask(MaskPixels{}).empty());
}

TEST(MaskRegion, RunsCoverExactlyTheDarkPixels) {
  for (const auto format : {TestMask::Format::Rgb888, TestMask::Format::Argb32}) {
    SCOPED_TRACE(int(format));
    const TestMask mask = shapedMask(format);
    const RunRegion region = RunRegion::fromMask(mask.pixels());
    expectPixels(region, mask.width(), mask.height(), [&](int x, int y) {
      return x >= 0 && y >= 0 && x < mask.width() && y < mask.height() && mask.kept(x, y);
    });
    expectValidBands(region, mask.width(), mask.height());
  }
}

TEST(MaskRegion, BandsMergeOnlyRowsWithIdenticalRuns) {
  // Rows 0-1 alike, row 2 differs, rows 3-4 like rows 0-1 again, row 5 empty, row 6 like row 0.
  const RunRegion region = RunRegion::fromRuns({
      {0, 1, 2},
      {0, 5, 1},
      {1, 1, 2},
      {1, 5, 1},
      {2, 1, 3},
      {3, 1, 2},
      {3, 5, 1},
      {4, 1, 2},
      {4, 5, 1},
      {6, 1, 2},
      {6, 5, 1},
  });
  EXPECT_EQ(region.bands(), (std::vector<RegionRect>{
                                {1, 0, 2, 2},
                                {5, 0, 1, 2},
                                {1, 2, 3, 1},
                                {1, 3, 2, 2},
                                {5, 3, 1, 2},
                                {1, 6, 2, 1},
                                {5, 6, 1, 1},
                            }));
}

// XOR of rectangles into the shaped mask, each checked pixel by pixel against the rule: a pixel
// is in the result when it is in the region or in the rectangle, not both.
TEST(RunRegionXor, EveryPixelOfTheRectangleFlips) {
  struct Case {
    std::string name;
    ControlRect rect;
  };
  const Case cases[] = {
      {"inside the shape", {5, 6, 8, 9}},
      {"over the hole and its edges", {7, 5, 13, 11}},
      {"partly outside the shape", {17, 10, 27, 20}},
      {"touching a run from the side, so they join", {12, 6, 14, 7}},
      {"whole rows", {-3, 2, 30, 4}},
      {"edges given the wrong way round", {8, 9, 5, 6}},
  };
  const TestMask mask = shapedMask(TestMask::Format::Rgb888);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RunRegion region = RunRegion::fromMask(mask.pixels());
    region.xorRect(c.rect);
    const ControlRect r{std::min(c.rect.left, c.rect.right), std::min(c.rect.top, c.rect.bottom),
                        std::max(c.rect.left, c.rect.right), std::max(c.rect.top, c.rect.bottom)};
    expectPixels(region, mask.width() + 4, mask.height() + 4, [&](int x, int y) {
      const bool inMask = x >= 0 && y >= 0 && x < mask.width() && y < mask.height() && mask.kept(x, y);
      const bool inRect = x >= r.left && x < r.right && y >= r.top && y < r.bottom;
      return inMask != inRect;
    });
  }

  // XORing the same rectangle twice gives the region back, run for run.
  RunRegion twice = RunRegion::fromMask(mask.pixels());
  twice.xorRect({3, 3, 20, 12});
  twice.xorRect({3, 3, 20, 12});
  EXPECT_EQ(twice, RunRegion::fromMask(mask.pixels()));
}

TEST(MainWindowRegions, RepaintRegionXorsTheNameBoxStepListAndMacroList) {
  const TestMask mask = shapedMask(TestMask::Format::Argb32);
  std::array<ControlRect, kChildControlCount> controls{};
  controls[static_cast<std::size_t>(ChildControl::RepeatEdit)] = {1, 1, 22, 15};  // stays in
  controls[static_cast<std::size_t>(ChildControl::NameEdit)] = {-4, 12, 6, 20};   // past the corner and the window
  controls[static_cast<std::size_t>(ChildControl::StepList)] = {7, 5, 13, 11};    // over the hole
  controls[static_cast<std::size_t>(ChildControl::MacroList)] = {4, 14, 9, 16};   // overlaps the name box

  const MainWindowRegions regions = buildMainWindowRegions(mask.pixels(), controls);
  EXPECT_EQ(regions.windowWidth, 24);
  EXPECT_EQ(regions.windowHeight, 17);
  EXPECT_EQ(regions.windowShape, RunRegion::fromMask(mask.pixels()));

  const auto in = [](const ControlRect& r, int x, int y) {
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
  };
  expectPixels(regions.repaintRegion, mask.width(), mask.height(), [&](int x, int y) {
    const bool inWindow = x >= 0 && y >= 0 && x < mask.width() && y < mask.height();
    if (!inWindow) return false;  // nothing outside the window's rectangle
    bool pixel = mask.kept(x, y);
    for (const auto c : {ChildControl::NameEdit, ChildControl::StepList, ChildControl::MacroList})
      pixel ^= in(controls[static_cast<std::size_t>(c)], x, y);
    return pixel;
  });
  expectValidBands(regions.repaintRegion, mask.width(), mask.height());
}

TEST(MainWindowRegions, RgbConvenienceGivesTheShapesBands) {
  const TestMask mask = shapedMask(TestMask::Format::Rgb888);
  const MaskPixels p = mask.pixels();
  EXPECT_EQ(maskRuns(p.data, p.width, p.height, p.bytesPerLine), RunRegion::fromMask(p).bands());
}

}  // namespace
}  // namespace kov
