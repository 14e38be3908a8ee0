/*
 * Builds the main window's shape and repaint regions from a mask image. The mask is converted to
 * 32-bit RGB and handed to buildMainWindowRegions by its raw rows, together with the child
 * controls' rectangles. Each resulting run region's bands then become one QRegion.
 */
#include "ui/window/window_shape.hpp"

#include <QVector>

#include "core/ui/mask_region.hpp"

namespace kov {

namespace {

QRegion toRegion(const RunRegion& region) {
  const auto bands = region.bands();
  QVector<QRect> rects;
  rects.reserve(static_cast<int>(bands.size()));
  for (const auto& r : bands) rects.append(QRect(r.x, r.y, r.width, r.height));
  QRegion result;
  // The region is built from all the bands in one setRects call, not by uniting the rectangles one
  // at a time.
  result.setRects(rects.constData(), static_cast<int>(rects.size()));
  return result;
}

}  // namespace

WindowRegions buildWindowRegions(const QImage& mask, const std::array<ControlRect, kChildControlCount>& childControls) {
  // The conversion gives one 32-bit-per-pixel layout whatever the file's format. pixels must
  // outlive the call, because constBits points into it.
  const QImage pixels = mask.convertToFormat(QImage::Format_RGB32);
  // bytesPerLine is passed as the row stride, because rows may be padded beyond width times four
  // bytes.
  const auto regions = buildMainWindowRegions(MaskPixels::argb32(pixels.constBits(), pixels.width(), pixels.height(),
                                                                 static_cast<std::size_t>(pixels.bytesPerLine())),
                                              childControls);
  return {toRegion(regions.windowShape), toRegion(regions.repaintRegion)};
}

}  // namespace kov
