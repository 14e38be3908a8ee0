/*
 * Makes an opaque black canvas at the skin scale, painted in logical pixels.
 */
#include "ui/pickers/picker_paint.hpp"

namespace kov {

QImage pickerCanvas(const QSize& logical, int scale) {
  QImage canvas(logical * scale, QImage::Format_RGB32);
  canvas.setDevicePixelRatio(scale);
  canvas.fill(Qt::black);
  return canvas;
}

}  // namespace kov
