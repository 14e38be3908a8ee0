#pragma once
// Window outlines from mask images. A mask pixel whose red, green and blue are all above
// kMaskThreshold is outside the window; every other pixel (black, dark, or bright in only one or
// two components) belongs to it.
//
// The outline is kept as runs: one run per stretch of window pixels in a row, rows top to bottom,
// runs left to right. bands() merges rows with identical runs into taller rectangles, which is
// exactly the y-x banded form a window-system region is stored in, so the window can hand it to
// QRegion::setRects as is instead of XORing the mask in pixel by pixel.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "core/ui/skin_layout.hpp"

namespace kov {

inline constexpr int kMaskThreshold = 100;

[[nodiscard]] constexpr bool isOutsideWindow(std::uint8_t red, std::uint8_t green, std::uint8_t blue) noexcept {
  return red > kMaskThreshold && green > kMaskThreshold && blue > kMaskThreshold;
}

// A view of decoded mask pixels: `height` rows of `bytesPerLine` bytes, each row starting with
// `width` pixels of `bytesPerPixel` bytes, each holding 8-bit red, green and blue at the given
// offsets (each below bytesPerPixel). Nothing is copied; the buffer must outlive the call.
struct MaskPixels {
  const std::uint8_t* data = nullptr;
  int width = 0;
  int height = 0;
  std::size_t bytesPerLine = 0;
  int bytesPerPixel = 3;
  int redOffset = 0;
  int greenOffset = 1;
  int blueOffset = 2;

  // Bytes R, G, B (QImage::Format_RGB888).
  [[nodiscard]] static MaskPixels rgb888(const std::uint8_t* data, int width, int height, std::size_t bytesPerLine);
  // 32-bit words 0xAARRGGBB in the machine's byte order (QImage::Format_RGB32 and ARGB32, which
  // is what JPEG files decode to): no conversion pass needed. Alpha is ignored.
  [[nodiscard]] static MaskPixels argb32(const std::uint8_t* data, int width, int height, std::size_t bytesPerLine);
};

// `width` window pixels of row y starting at column x.
struct PixelRun {
  int y = 0;
  int x = 0;
  int width = 0;

  friend constexpr bool operator==(const PixelRun&, const PixelRun&) = default;
};

struct RegionRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;

  friend constexpr bool operator==(const RegionRect&, const RegionRect&) = default;
};

// A set of pixels as rows of runs. Invariant: runs sorted by y, then x; none empty; runs of a row
// neither overlap nor touch (touching runs are one run).
class RunRegion {
 public:
  RunRegion() = default;

  // The mask rule over every pixel. A view without pixels (no data, or a width or height of 0 or
  // less, as from a mask file that failed to load) gives the empty region.
  [[nodiscard]] static RunRegion fromMask(const MaskPixels& mask);
  // Takes runs that already satisfy the invariant (checked only by assertions).
  [[nodiscard]] static RunRegion fromRuns(std::vector<PixelRun> runs);

  // Exclusive-or of the rectangle [left, right) x [top, bottom): its pixels in the region leave
  // it, the others enter it. Like a window system's rectangle region, a rectangle given with
  // right < left or bottom < top is taken with its edges swapped; one of zero width or height
  // changes nothing. Costs one pass over the runs.
  void xorRect(const ControlRect& rect);

  [[nodiscard]] bool contains(int x, int y) const noexcept;
  [[nodiscard]] bool empty() const noexcept { return runs_.empty(); }
  [[nodiscard]] std::span<const PixelRun> runs() const noexcept { return runs_; }

  // Rows with identical runs merged into one band of rectangles, in the order and form that
  // QRegion::setRects requires: y-x sorted, no overlap, all rectangles of a band of one height,
  // no two touching side by side.
  [[nodiscard]] std::vector<RegionRect> bands() const;

  friend bool operator==(const RunRegion&, const RunRegion&) = default;

 private:
  std::vector<PixelRun> runs_;
};

// The main window's two regions from one pass over its mask.
struct MainWindowRegions {
  int windowWidth = 0;
  int windowHeight = 0;
  // The window's outline.
  RunRegion windowShape;
  // The outline with the name box, the step list and the macro list XORed in: the advanced page
  // repaints around these child controls. The repeat-count box is drawn over and stays in.
  // A control reaching outside the outline adds its outside part. Only the part inside
  // the window's rectangle counts: nothing outside it can ever be painted, and a layout file
  // with a huge rectangle must not cost a run per row of it.
  RunRegion repaintRegion;
};

[[nodiscard]] MainWindowRegions buildMainWindowRegions(
    const MaskPixels& mask, const std::array<ControlRect, kChildControlCount>& childControlRects);

// Convenience for a caller holding an RGB888 image: the mask's outline as setRects bands.
[[nodiscard]] std::vector<RegionRect> maskRuns(const std::uint8_t* rgb888, int width, int height,
                                               std::size_t bytesPerLine);

}  // namespace kov
