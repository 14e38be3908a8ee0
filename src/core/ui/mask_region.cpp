/*
 * Turns a decoded mask image into a run-based pixel region, lets rectangles be XORed into it, and
 * returns it as y-x banded rectangles. fromMask picks a row scanner by pixel size, which appends
 * one PixelRun per stretch of window pixels. xorRect rewrites the runs of the rows a rectangle
 * covers by toggling its two edges among each row's run edges. bands() folds consecutive rows with
 * equal runs into taller rectangles. buildMainWindowRegions scans once, copies the outline, then
 * XORs three child control rectangles, each cut to the window, into the copy.
 */
#include "core/ui/mask_region.hpp"

#include <algorithm>
#include <bit>
#include <cassert>
#include <tuple>
#include <utility>

namespace kov {

namespace {

// One row scan per pixel size, so that the compiler sees a constant step (0: the view's own).
template <int FixedBytesPerPixel>
void appendMaskRuns(const MaskPixels& mask, std::vector<PixelRun>& runs) {
  // With FixedBytesPerPixel 3 or 4 the step is a compile-time constant; with 0 it is read from the
  // view at run time.
  const std::size_t step = FixedBytesPerPixel > 0 ? FixedBytesPerPixel : static_cast<std::size_t>(mask.bytesPerPixel);
  const int r = mask.redOffset;
  const int g = mask.greenOffset;
  const int b = mask.blueOffset;
  for (int y = 0; y < mask.height; ++y) {
    // Each row restarts from its own start, bytesPerLine apart, so any padding after width * step
    // bytes is never read as pixels; p then always points at the current pixel's first byte.
    const std::uint8_t* p = mask.data + static_cast<std::size_t>(y) * mask.bytesPerLine;
    int x = 0;
    while (x < mask.width) {
      // Each pass of the outer loop skips outside pixels, then collects window pixels, giving at
      // most one run; x only grows, so the row ends.
      while (x < mask.width && isOutsideWindow(p[r], p[g], p[b])) {
        ++x;
        p += step;
      }
      const int start = x;
      while (x < mask.width && !isOutsideWindow(p[r], p[g], p[b])) {
        ++x;
        p += step;
      }
      // No run is added only when the row ended while skipping. Example: outside, window, window,
      // outside, window gives runs {y,1,2} and {y,4,1}, sorted and never touching.
      if (x > start) runs.push_back({y, start, x - start});
    }
  }
}

// Toggles `edge` in a sorted list of distinct edges: the list stays sorted and distinct, and its
// consecutive pairs stay the intervals of the row (a shared edge cancels, joining two intervals).
void toggleEdge(std::vector<int>& edges, int edge) {
  // lower_bound finds either the equal edge, which is removed, or the place to insert it. Example:
  // {2,5} toggled with 5 gives {2}; toggled with 8 it gives {2,5,8}.
  const auto at = std::lower_bound(edges.begin(), edges.end(), edge);
  if (at != edges.end() && *at == edge)
    edges.erase(at);
  else
    edges.insert(at, edge);
}

// Only x and width are compared, since the rows matched have different y; the two rows must also
// have equal lengths.
bool sameRow(std::span<const PixelRun> a, std::span<const PixelRun> b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](const PixelRun& p, const PixelRun& q) { return p.x == q.x && p.width == q.width; });
}

// The rectangle with its edges in order, cut to [0, width) x [0, height). Empty: nothing left.
ControlRect normalisedWithin(const ControlRect& rect, int width, int height) {
  const auto [left, right] = std::minmax(rect.left, rect.right);
  const auto [top, bottom] = std::minmax(rect.top, rect.bottom);
  // Cutting to the window bounds the rows xorRect visits. Example: {-10, 5, 50, 20} in a 40 by 15
  // window becomes {0, 5, 40, 15}.
  ControlRect cut{std::max(left, 0), std::max(top, 0), std::min(right, width), std::min(bottom, height)};
  // Covers both a zero-size input and one lying wholly outside the window.
  if (cut.left >= cut.right || cut.top >= cut.bottom) return {};
  return cut;
}

}  // namespace

MaskPixels MaskPixels::rgb888(const std::uint8_t* data, int width, int height, std::size_t bytesPerLine) {
  // Offsets 0, 1, 2: red, green and blue are the pixel's first three bytes.
  return {data, width, height, bytesPerLine, 3, 0, 1, 2};
}

MaskPixels MaskPixels::argb32(const std::uint8_t* data, int width, int height, std::size_t bytesPerLine) {
  // A 0xAARRGGBB word stored little-endian has bytes B, G, R, A, so red is at 2 and blue at 0;
  // big-endian stores A, R, G, B.
  if constexpr (std::endian::native == std::endian::little)
    return {data, width, height, bytesPerLine, 4, 2, 1, 0};
  else
    return {data, width, height, bytesPerLine, 4, 1, 2, 3};
}

RunRegion RunRegion::fromMask(const MaskPixels& mask) {
  RunRegion region;
  // Tested before the assertion on offsets, so an unloaded mask gives the empty region without
  // checking them.
  if (mask.data == nullptr || mask.width <= 0 || mask.height <= 0) return region;
  assert(mask.redOffset >= 0 && mask.redOffset < mask.bytesPerPixel && mask.greenOffset >= 0 &&
         mask.greenOffset < mask.bytesPerPixel && mask.blueOffset >= 0 && mask.blueOffset < mask.bytesPerPixel);
  // Masks are mostly a few runs per row; this saves the regrowth for them.
  region.runs_.reserve(static_cast<std::size_t>(mask.height) * 4);
  // Sizes 3 and 4 get fixed-step scanners; any other size scans the same way with the view's own
  // step.
  switch (mask.bytesPerPixel) {
    case 3:
      appendMaskRuns<3>(mask, region.runs_);
      break;
    case 4:
      appendMaskRuns<4>(mask, region.runs_);
      break;
    default:
      appendMaskRuns<0>(mask, region.runs_);
      break;
  }
  return region;
}

RunRegion RunRegion::fromRuns(std::vector<PixelRun> runs) {
  // The assertions check the class invariant: sorted by (y, x), no empty run, and in a row each
  // run ends before the next starts, the sum taken in long long so x + width cannot overflow.
  assert(std::is_sorted(runs.begin(), runs.end(),
                        [](const PixelRun& a, const PixelRun& b) { return std::tie(a.y, a.x) < std::tie(b.y, b.x); }));
  assert(std::all_of(runs.begin(), runs.end(), [](const PixelRun& r) { return r.width > 0; }));
  assert(std::adjacent_find(runs.begin(), runs.end(), [](const PixelRun& a, const PixelRun& b) {
           return a.y == b.y && static_cast<long long>(a.x) + a.width >= b.x;
         }) == runs.end());
  RunRegion region;
  region.runs_ = std::move(runs);
  return region;
}

void RunRegion::xorRect(const ControlRect& rect) {
  const auto [left, right] = std::minmax(rect.left, rect.right);
  const auto [top, bottom] = std::minmax(rect.top, rect.bottom);
  // Nothing would change, so the copy of every run is skipped.
  if (left == right || top == bottom) return;

  std::vector<PixelRun> out;
  out.reserve(runs_.size() + 16);
  auto it = runs_.cbegin();
  const auto end = runs_.cend();
  while (it != end && it->y < top) out.push_back(*it++);

  std::vector<int> edges;
  // Every row of the rectangle is visited, also rows without runs, where the rectangle's span
  // simply enters the region.
  for (int y = top; y < bottom; ++y) {
    edges.clear();
    for (; it != end && it->y == y; ++it) {
      // Runs of a row neither overlap nor touch, so their edges form the strictly increasing list
      // toggleEdge needs.
      edges.push_back(it->x);
      edges.push_back(it->x + it->width);
    }
    // Example: runs [2,5) and [8,10) with rectangle [4,9): edges {2,5,8,10} become {2,4,5,8,10},
    // then {2,4,5,8,9,10}, giving runs [2,4), [5,8) and [9,10).
    toggleEdge(edges, left);
    toggleEdge(edges, right);
    // Edges stay distinct and sorted, so every pair has a positive width and no empty run is
    // added.
    for (std::size_t i = 0; i + 1 < edges.size(); i += 2) out.push_back({y, edges[i], edges[i + 1] - edges[i]});
  }
  // Rows below the rectangle follow unchanged, keeping y order.
  out.insert(out.end(), it, end);
  runs_ = std::move(out);
}

bool RunRegion::contains(int x, int y) const noexcept {
  // The last run starting at or before (x, y) in y-x order is the only one that can hold it.
  const auto after =
      std::upper_bound(runs_.begin(), runs_.end(), std::pair{y, x}, [](const auto& point, const PixelRun& r) {
        // Pairs compare lexicographically, matching the (y, x) order of runs_.
        return point < std::pair{r.y, r.x};
      });
  if (after == runs_.begin()) return false;
  const PixelRun& run = *std::prev(after);
  // The run's end is computed in long long to avoid overflow. A point left of a row's first run
  // finds the previous row's last run and fails the y test.
  return run.y == y && static_cast<long long>(x) < static_cast<long long>(run.x) + run.width;
}

std::vector<RegionRect> RunRegion::bands() const {
  std::vector<RegionRect> rects;
  const std::span<const PixelRun> all(runs_);
  std::span<const PixelRun> bandRow;  // the runs of the band's first row
  int bandTop = 0;
  int bandHeight = 0;
  // Before the first row bandRow is empty, so the first flush adds nothing.
  const auto flush = [&] {
    for (const PixelRun& r : bandRow) rects.push_back({r.x, bandTop, r.width, bandHeight});
  };
  std::size_t i = 0;
  while (i < all.size()) {
    std::size_t j = i;
    while (j < all.size() && all[j].y == all[i].y) ++j;
    const std::span<const PixelRun> row = all.subspan(i, j - i);
    // A row joins the band only if it is the very next y with the same runs; a row without runs
    // ends the band. Example: rows 0 and 1 each [2,5) and row 3 [2,5) give {2,0,3,2} and
    // {2,3,3,1}.
    if (bandHeight > 0 && row.front().y == bandTop + bandHeight && sameRow(row, bandRow)) {
      ++bandHeight;
    } else {
      flush();
      bandRow = row;
      bandTop = row.front().y;
      bandHeight = 1;
    }
    i = j;
  }
  // Emits the last band, which the loop leaves pending.
  flush();
  return rects;
}

MainWindowRegions buildMainWindowRegions(const MaskPixels& mask,
                                         const std::array<ControlRect, kChildControlCount>& childControlRects) {
  MainWindowRegions regions;
  regions.windowShape = RunRegion::fromMask(mask);
  // Negative sizes become 0, so normalisedWithin then cuts every control rectangle to nothing.
  regions.windowWidth = std::max(mask.width, 0);
  regions.windowHeight = std::max(mask.height, 0);
  // A copy, so the XORs below leave windowShape as the plain outline.
  regions.repaintRegion = regions.windowShape;
  for (const ChildControl control : {ChildControl::NameEdit, ChildControl::StepList, ChildControl::MacroList}) {
    const ControlRect cut = normalisedWithin(childControlRects[static_cast<std::size_t>(control)], regions.windowWidth,
                                             regions.windowHeight);
    // Where two controls overlap the area is XORed twice and keeps its state in the outline.
    regions.repaintRegion.xorRect(cut);
  }
  return regions;
}

std::vector<RegionRect> maskRuns(const std::uint8_t* rgb888, int width, int height, std::size_t bytesPerLine) {
  return RunRegion::fromMask(MaskPixels::rgb888(rgb888, width, height, bytesPerLine)).bands();
}

}  // namespace kov
