/*
 * Renders the function pickers and the warning dialogs as images at any integer scale, plus their
 * 1x masks. pickerWidth and pickerRows give each picker's size, and pickerHeight adds one pixel
 * line for the bottom border. renderPicker stacks the row bands, painting each through paintRow,
 * then closes the frame. renderWarning fills the dialog's outline, draws the header and message
 * plate clipped to it, strokes the outline and then paints only the answers of the requested kind.
 * The masks are drawn separately at 1x from the same sizes and outline.
 */
#include "paint_popups.hpp"

#include <QLinearGradient>
#include <QPen>

#include "paint_elements.hpp"
#include "skin_art.hpp"

namespace kov::skin {
namespace {

using namespace palette;

// Rows 7..10 of the main picker open a category; they carry an arrow.
constexpr int kFirstCategoryRow = 7;

// Normal rows get a dark vertical gradient. Over and down rows get a horizontal gradient from a
// red tone into dark, plus a 3-pixel accent bar that starts one pixel below the band's top so it
// never covers the separator.
void paintRow(QPainter& p, const QRectF& band, State s, bool category, bool groupStart) {
  // Separator on the band's first pixel line: the extra line below the last row shows the
  // separator of the next band, which closes the picker at any row count.
  if (s == State::Normal) {
    fillVertical(
        p,
        [&] {
          QPainterPath path;
          path.addRect(band);
          return path;
        }(),
        QColor(24, 27, 34), QColor(17, 19, 24));
  } else {
    QLinearGradient g(band.topLeft(), band.topRight());
    g.setColorAt(0, s == State::Down ? QColor(120, 14, 36) : QColor(70, 16, 30));
    g.setColorAt(0.55, s == State::Down ? kAccentDeep : QColor(34, 22, 28));
    g.setColorAt(1, s == State::Down ? kAccentDark : QColor(26, 24, 30));
    p.fillRect(band, g);
    p.fillRect(QRectF(band.left(), band.top() + 1, 3, band.height() - 1), kAccent);
  }
  p.setPen(QPen(groupStart ? kLineHigh : QColor(34, 38, 46), 1));
  // The +0.5 centres the 1-pixel pen on a pixel row; on the integer edge the antialiased line
  // would smear over two rows.
  p.drawLine(QPointF(band.left(), band.top() + 0.5), QPointF(band.right(), band.top() + 0.5));
  if (category) {
    // The category arrow sits 16 pixels in from the right edge; its three points (-3,-4.5), (2,0),
    // (-3,4.5) form a right-pointing chevron.
    const QPointF c(band.right() - 16, band.center().y() + 0.5);
    p.setPen(QPen(s == State::Normal ? kMuted : kAccent, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolyline(QPolygonF({c + QPointF(-3, -4.5), c + QPointF(2, 0), c + QPointF(-3, 4.5)}));
  }
}

}  // namespace

int pickerWidth(Picker picker) {
  switch (picker) {
    case Picker::Main:
      return kPickerWidth;
    case Picker::Category:
      return kCategoryWidth;
    case Picker::Applications:
      return kAppListWidth;
  }
  // Reached only if `picker` holds a value outside the three enumerators; the main picker's width
  // is used then.
  return kPickerWidth;
}
int pickerRows(Picker picker) {
  switch (picker) {
    case Picker::Main:
      return kPickerRows;
    case Picker::Category:
      return kCategoryRows;
    case Picker::Applications:
      return kAppListRows;
  }
  return kPickerRows;
}
// For example, the main picker is 10 × 28 + 1 = 281 logical pixels tall.
int pickerHeight(Picker picker) { return pickerRows(picker) * kPickerRowHeight + 1; }

QImage renderPicker(Picker picker, State state, int scale) {
  const int w = pickerWidth(picker);
  const int h = pickerHeight(picker);
  QImage img(w * scale, h * scale, QImage::Format_RGB32);
  img.fill(kPanel);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing, true);
  // Scaling the painter keeps every coordinate below in logical pixels while the image is scale
  // times larger.
  p.scale(scale, scale);
  for (int row = 1; row <= pickerRows(picker); ++row) {
    // Rows are 1-based, so the first row's band has top 0; on the main picker row 7 starts at 6 ×
    // 28 = 168.
    const QRectF band(0, (row - 1) * kPickerRowHeight, w, kPickerRowHeight);
    const bool category = picker == Picker::Main && row >= kFirstCategoryRow;
    // A brighter separator marks the first row and, on the main picker only, the first category
    // row, setting the category group apart.
    const bool groupStart = row == 1 || (picker == Picker::Main && row == kFirstCategoryRow);
    paintRow(p, band, state, category, groupStart);
  }
  // Closing line and side borders.
  p.setPen(QPen(kLineHigh, 1));
  // This line runs along the extra pixel row below the last band, at h - 0.5, for example y 280.5
  // on the main picker.
  p.drawLine(QPointF(0, h - 0.5), QPointF(w, h - 0.5));
  p.setPen(QPen(kLine, 1));
  p.drawLine(QPointF(0.5, 0), QPointF(0.5, h));
  p.drawLine(QPointF(w - 0.5, 0), QPointF(w - 0.5, h));
  return img;
}

QImage renderPickerMask(Picker picker) {
  QImage img(pickerWidth(picker), pickerHeight(picker), QImage::Format_RGB32);
  img.fill(Qt::black);
  return img;
}

QImage renderWarning(const SkinDescription& skin, WarningDialogKind kind, State state, int scale) {
  QImage img(kWarningWidth * scale, kWarningHeight * scale, QImage::Format_RGB32);
  // The fill is the colour outside the bevelled outline; only the area inside the shape is painted
  // over.
  img.fill(kOutside);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing, true);
  p.scale(scale, scale);
  const QPainterPath shape = warningShape();
  fillVertical(p, shape, QColor(26, 20, 25), QColor(12, 13, 17));
  p.save();
  // The clip keeps the strip and plate inside the bevelled corners; it is restored before the
  // outline is stroked, so the outline's outer half is not cut off.
  p.setClipPath(shape);
  // Accent header strip with the warning symbol.
  QLinearGradient strip(0, 0, kWarningWidth, 0);
  strip.setColorAt(0, QColor(120, 12, 34));
  strip.setColorAt(0.5, QColor(70, 10, 24));
  strip.setColorAt(1, QColor(26, 14, 20));
  p.fillRect(QRectF(0, 0, kWarningWidth, 64), strip);
  p.fillRect(QRectF(0, 64, kWarningWidth, 2), kAccent);
  // The glow and the 34 × 30 symbol box are both centred horizontally, inside the 64-pixel strip.
  drawRadialLight(p, QPointF(kWarningWidth / 2.0, 34), 60, kAccent, 90);
  drawWarningSymbol(p, QRectF(kWarningWidth / 2.0 - 17, 16, 34, 30), QColor(255, 236, 240));
  // Message plate.
  const ElementRect& message = skin.warning[WarningElement::Message].rect;
  p.setPen(QPen(kLine, 1));
  p.setBrush(QColor(8, 9, 12, 180));
  p.drawRoundedRect(hairline(message), 3, 3);
  p.restore();
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(kAccent, 1.5));
  p.drawPath(shape);
  if (kind == WarningDialogKind::Warning)
    paintElements(p, skin.warning, static_cast<int>(WarningElement::Confirm), static_cast<int>(WarningElement::Cancel),
                  state);
  else
    paintElements(p, skin.warning, static_cast<int>(WarningElement::QuestionApply),
                  static_cast<int>(WarningElement::QuestionCancel), state);
  return img;
}

QImage renderWarningMask() {
  QImage img(kWarningWidth, kWarningHeight, QImage::Format_RGB32);
  img.fill(Qt::white);
  QPainter p(&img);
  // Without antialiasing every pixel is pure black or white, so the shape read from the mask has
  // no grey edge.
  p.setRenderHint(QPainter::Antialiasing, false);
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::black);
  p.drawPath(warningShape());
  return img;
}

}  // namespace kov::skin
