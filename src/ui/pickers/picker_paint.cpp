#include "ui/pickers/picker_paint.hpp"

#include <QFontMetrics>

namespace kov {

QImage pickerCanvas(const QSize& logical, int scale) {
  QImage canvas(logical * scale, QImage::Format_RGB32);
  canvas.setDevicePixelRatio(scale);
  canvas.fill(Qt::black);
  return canvas;
}

void drawCentredText(QPainter& p, const QRect& r, const QString& text, const QColor& colour) {
  if (text.isEmpty()) return;
  const QFontMetrics metrics(p.font());
  const int x = r.x() + (r.width() - metrics.horizontalAdvance(text)) / 2;
  const int y = r.y() + (r.height() - metrics.height()) / 2;
  p.setPen(colour);
  p.drawText(QPoint(x, y + metrics.ascent()), text);
}

}  // namespace kov
