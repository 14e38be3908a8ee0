#pragma once
// The artwork that is not an element: the windows' outlines (which the masks repeat), the
// six-button mouse, the logo and small symbols.

#include <QColor>
#include <QPainter>
#include <QPainterPath>
#include <QRectF>

namespace kov::skin {

// Outlines in logical pixels. The mask of a window is this path filled without antialiasing;
// the page images are drawn inside it, so the mask and the pictures share one edge.
[[nodiscard]] QPainterPath mainWindowShape();
[[nodiscard]] QPainterPath warningShape();

// The mouse seen from above, in a frame of 130 x 220 logical pixels scaled to `frame`.
// Parts by button slot: 0 left, 1 right, 2 wheel, 3 front side, 4 rear side, 5 DPI.
class MouseArt {
 public:
  explicit MouseArt(const QRectF& frame);

  [[nodiscard]] QPainterPath body() const;
  [[nodiscard]] QPainterPath part(int slot) const;
  // Where a slot's leader line ends on the drawing.
  [[nodiscard]] QPointF anchor(int slot) const;
  // The light strip around the tail and the emblem on the palm, lit by the lighting modes.
  [[nodiscard]] QPainterPath lightStrip() const;

  // The whole mouse at rest; `light` colours the strip (an invalid colour leaves it unlit).
  void draw(QPainter& p, const QColor& light) const;
  // One part lit (over) or pressed (down), for the button slot's second highlight.
  void drawPartLit(QPainter& p, int slot, bool pressed) const;

 private:
  [[nodiscard]] QPointF map(double x, double y) const;
  [[nodiscard]] QPainterPath mapped(const QPainterPath& local) const;

  QRectF frame_;
  double scale_;
};

// The brand mark: two forward chevrons.
[[nodiscard]] QPainterPath chevronMark(const QRectF& box);
// The logo in a box: mark plus "KOV GLIDE" lettering.
void drawLogo(QPainter& p, const QRectF& box, bool lit);

// Lighting mode symbols (0 slow cycle, 1 fast cycle, 2 steady, 3 off), centred on `centre`.
void drawModeSymbol(QPainter& p, int mode, QPointF centre, double size, const QColor& colour);
// A warning triangle with an exclamation mark.
void drawWarningSymbol(QPainter& p, const QRectF& box, const QColor& colour);

}  // namespace kov::skin
