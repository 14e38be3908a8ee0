// Building the main window's region from its mask, side by side:
//  - runs: the mask rule as runs per row, rows with identical runs merged into bands, handed to
//    QRegion::setRects in one call (what the window does), on the decoded 32-bit image as is;
//    also without the band merge, and through an RGB888 conversion first, to show what each
//    costs;
//  - per pixel: start from the window's rectangle and XOR one 1x1 rectangle per bright pixel,
//    column by column, into a QRegion (the literal method the run method replaces).
// Both must give the same pixels; the bench checks that, says so, and exits with 1 if not. The
// repaint region (three child-control rectangles XORed in) is timed as well.
//
// Two masks: the shipped main_mask.jpg, whose outside is only its rounded corners, and a
// synthetic one of the same size with a ragged outline and a large outside, where the per-pixel
// method's cost (it grows with the bright pixels) shows.
//
// Usage: kov_bench_region [SKINS_FOLDER]   (default: the source tree's res/skins)
// Figures are medians of up to 200 runs, within about two seconds per figure.

#include <QImage>
#include <QRect>
#include <QRegion>
#include <QVector>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "core/common/file_store.hpp"
#include "core/common/ini_file.hpp"
#include "core/ui/mask_region.hpp"
#include "core/ui/skin_layout.hpp"

namespace kov::bench {
namespace {

using Clock = std::chrono::steady_clock;

// Median wall time of `fn` in milliseconds, over `runs` runs or until ~2 s have been spent.
double medianMs(int runs, const std::function<void()>& fn) {
  std::vector<double> times;
  const auto budgetEnd = Clock::now() + std::chrono::seconds(2);
  for (int i = 0; i < runs && (i == 0 || Clock::now() < budgetEnd); ++i) {
    const auto t0 = Clock::now();
    fn();
    times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
  }
  std::nth_element(times.begin(), times.begin() + static_cast<std::ptrdiff_t>(times.size() / 2), times.end());
  return times[times.size() / 2];
}

QRegion regionFromRects(const std::vector<RegionRect>& rects) {
  QVector<QRect> q;
  q.reserve(static_cast<qsizetype>(rects.size()));
  for (const RegionRect& r : rects) q.append(QRect(r.x, r.y, r.width, r.height));
  QRegion region;
  region.setRects(q.constData(), static_cast<int>(q.size()));
  return region;
}

// Each run as a rectangle one row high: valid setRects input too, just not merged.
QRegion regionFromRows(const RunRegion& runs) {
  QVector<QRect> q;
  q.reserve(static_cast<qsizetype>(runs.runs().size()));
  for (const PixelRun& r : runs.runs()) q.append(QRect(r.x, r.y, r.width, 1));
  QRegion region;
  region.setRects(q.constData(), static_cast<int>(q.size()));
  return region;
}

QRegion perPixelXor(const QImage& mask) {
  QRegion region(0, 0, mask.width(), mask.height());
  for (int x = 0; x < mask.width(); ++x)
    for (int y = 0; y < mask.height(); ++y) {
      const QRgb p = mask.pixel(x, y);
      if (isOutsideWindow(static_cast<std::uint8_t>(qRed(p)), static_cast<std::uint8_t>(qGreen(p)),
                          static_cast<std::uint8_t>(qBlue(p))))
        region ^= QRegion(x, y, 1, 1);
    }
  return region;
}

MaskPixels pixelsOf(const QImage& image) {
  return MaskPixels::argb32(image.constBits(), image.width(), image.height(),
                            static_cast<std::size_t>(image.bytesPerLine()));
}

bool samePixels(const QRegion& a, const QRegion& b) { return a.xored(b).isEmpty(); }

// Every figure for one mask. True when both methods agree on every pixel.
bool measure(const char* name, const QImage& mask, const SkinLayouts& layouts) {
  // The run method, step by step and whole.
  RunRegion runs;
  std::vector<RegionRect> bands;
  QRegion fromBands;
  QRegion fromRows;
  const double scanMs = medianMs(200, [&] { runs = RunRegion::fromMask(pixelsOf(mask)); });
  const double bandMs = medianMs(200, [&] { bands = runs.bands(); });
  const double setBandsMs = medianMs(200, [&] { fromBands = regionFromRects(bands); });
  const double setRowsMs = medianMs(200, [&] { fromRows = regionFromRows(runs); });
  const double wholeMs =
      medianMs(200, [&] { fromBands = regionFromRects(RunRegion::fromMask(pixelsOf(mask)).bands()); });
  const double viaRgb888Ms = medianMs(200, [&] {
    const QImage rgb = mask.convertToFormat(QImage::Format_RGB888);
    fromBands = regionFromRects(
        maskRuns(rgb.constBits(), rgb.width(), rgb.height(), static_cast<std::size_t>(rgb.bytesPerLine())));
  });
  MainWindowRegions both;
  QRegion shape;
  QRegion repaint;
  const double bothMs = medianMs(200, [&] {
    both = buildMainWindowRegions(pixelsOf(mask), layouts.childControlRects);
    shape = regionFromRects(both.windowShape.bands());
    repaint = regionFromRects(both.repaintRegion.bands());
  });

  // The per-pixel method, and the same repaint region built on it with QRegion's own XOR.
  QRegion perPixel;
  const double perPixelMs = medianMs(5, [&] { perPixel = perPixelXor(mask); });
  QRegion perPixelRepaint = perPixel;
  for (const auto c : {ChildControl::NameEdit, ChildControl::StepList, ChildControl::MacroList}) {
    const ControlRect& r = layouts.childControlRects[static_cast<std::size_t>(c)];
    perPixelRepaint ^= QRegion(r.left, r.top, r.right - r.left, r.bottom - r.top);
  }

  long long bright = 0;
  for (int y = 0; y < mask.height(); ++y)
    for (int x = 0; x < mask.width(); ++x) {
      const QRgb p = mask.pixel(x, y);
      bright += isOutsideWindow(static_cast<std::uint8_t>(qRed(p)), static_cast<std::uint8_t>(qGreen(p)),
                                static_cast<std::uint8_t>(qBlue(p)));
    }

  std::printf("\n== %s: %dx%d, %lld bright pixels (outside the window)\n", name, mask.width(), mask.height(), bright);
  std::printf("runs: %zu, bands: %zu rectangles; QRegion from bands holds %d, from rows %d\n", runs.runs().size(),
              bands.size(), static_cast<int>(fromBands.rectCount()), static_cast<int>(fromRows.rectCount()));
  std::printf("\nwindow region                          median ms\n");
  std::printf("  run method, whole (scan+bands+setRects) %8.3f\n", wholeMs);
  std::printf("    scan to runs                          %8.3f\n", scanMs);
  std::printf("    merge into bands                      %8.3f\n", bandMs);
  std::printf("    QRegion::setRects from bands          %8.3f\n", setBandsMs);
  std::printf("    QRegion::setRects from rows instead   %8.3f\n", setRowsMs);
  std::printf("  run method via an RGB888 conversion    %8.3f\n", viaRgb888Ms);
  std::printf("  per-pixel XOR into a QRegion           %8.3f\n", perPixelMs);
  std::printf("\nwindow + repaint region, run method      %8.3f\n", bothMs);
  std::printf("\nsame pixels as the per-pixel method: window %s, repaint %s, rows %s\n",
              samePixels(shape, perPixel) ? "yes" : "NO", samePixels(repaint, perPixelRepaint) ? "yes" : "NO",
              samePixels(fromRows, perPixel) ? "yes" : "NO");
  const bool sameRects =
      shape.rectCount() == perPixel.rectCount() && std::equal(shape.begin(), shape.end(), perPixel.begin());
  std::printf("same rectangles as QRegion's own XOR result: %s\n", sameRects ? "yes" : "no");
  return samePixels(shape, perPixel) && samePixels(repaint, perPixelRepaint);
}

// An ellipse with a ragged edge and notches from the top.
QImage raggedMask(int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  const double cx = width / 2.0;
  const double cy = height / 2.0;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const double dx = (x - cx) / (cx - 8 - (y % 7));
      const double dy = (y - cy) / (cy - 4);
      const bool notch = (x / 40) % 5 == 0 && y < height / 5;
      image.setPixel(x, y, dx * dx + dy * dy <= 1.0 && !notch ? qRgb(20, 20, 20) : qRgb(255, 255, 255));
    }
  return image;
}

int run(int argc, char** argv) {
  const std::string skins = argc > 1 ? argv[1] : KOV_RES_DIR "/skins";
  const std::string maskPath = skins + "/main_mask.jpg";

  QImage decoded;
  const double decodeMs = medianMs(20, [&] { decoded = QImage(QString::fromStdString(maskPath)); });
  if (decoded.isNull()) {
    std::fprintf(stderr, "cannot decode %s\n", maskPath.c_str());
    return 1;
  }
  const QImage mask = decoded.convertToFormat(QImage::Format_RGB32);  // a no-op for JPEG
  std::printf("decoding %s: %.2f ms (not in the figures below)\n", maskPath.c_str(), decodeMs);

  StdFileStore store;
  IniFiles ini{store};
  SkinLayouts layouts;
  if (loadAdvancedLayout(ini, skins, Language::English, layouts).fileMissing)
    std::fprintf(stderr, "no English advanced-page layout in %s: no child controls\n", skins.c_str());

  const bool real = measure(maskPath.c_str(), mask, layouts);
  const bool ragged = measure("synthetic ragged ellipse", raggedMask(mask.width(), mask.height()), layouts);
  return real && ragged ? 0 : 1;
}

}  // namespace
}  // namespace kov::bench

int main(int argc, char** argv) { return kov::bench::run(argc, argv); }
