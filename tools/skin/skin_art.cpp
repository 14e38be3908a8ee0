/*
 * Builds the artwork that is not tied to a layout element: the two window outlines, the mouse
 * drawing, the logo and small symbols. MouseArt keeps a target frame and one uniform scale, the
 * frame width divided by 130. It maps the paths written in its local 130-wide coordinates into
 * that frame, so body, part, anchor and lightStrip all land in the same place. draw paints the
 * whole mouse in layers, and drawPartLit paints one highlighted part over it. The free functions
 * draw into a caller's painter at the coordinates given, saving and restoring the painter where
 * they change its pen or brush.
 */
#include "skin_art.hpp"

#include <QLinearGradient>
#include <QPen>
#include <cmath>
#include <numbers>

#include "skin_description.hpp"
#include "skin_style.hpp"

namespace kov::skin {

QPainterPath mainWindowShape() {
  // A plain rectangle with two bevelled corners and a shallow notch in each side of the
  // footer, so the window reads as a device panel rather than a dialog.
  const double w = kWindowWidth;
  const double h = kWindowHeight;
  // The path starts after a 28-pixel bevel at the top left and steps down 6 pixels between x w-150
  // and w-142 (650 and 658 at 800 wide). It bevels the bottom right by 28, steps up 6 pixels
  // between x 150 and 142 at the bottom, and closes on the top-left bevel.
  QPainterPath path;
  path.moveTo(28, 0);
  path.lineTo(w - 150, 0);
  path.lineTo(w - 142, 6);
  path.lineTo(w, 6);
  path.lineTo(w, h - 28);
  path.lineTo(w - 28, h);
  path.lineTo(150, h);
  path.lineTo(142, h - 6);
  path.lineTo(0, h - 6);
  path.lineTo(0, 28);
  path.closeSubpath();
  return path;
}

// renderWarningMask fills this same path, so the dialog's picture and its mask share one edge.
QPainterPath warningShape() { return bevelledRect(QRectF(0, 0, kWarningWidth, kWarningHeight), 18); }

// ---- The mouse ------------------------------------------------------------------------

namespace {

// Only the width sets the scale; a 260-wide frame doubles every local coordinate, whatever the
// frame's height.
constexpr double kLocalWidth = 130;

// The closed outline is six cubic segments, mirror-symmetric about x 65, from y 2 at the nose to y
// 220 at the tail.
QPainterPath localBody() {
  QPainterPath p;
  p.moveTo(65, 2);
  p.cubicTo(100, 2, 120, 24, 121, 66);
  p.cubicTo(123, 120, 127, 160, 115, 192);
  p.cubicTo(105, 212, 84, 220, 65, 220);
  p.cubicTo(46, 220, 25, 212, 15, 192);
  p.cubicTo(3, 160, 7, 120, 9, 66);
  p.cubicTo(10, 24, 30, 2, 65, 2);
  p.closeSubpath();
  return p;
}

// Slots 0 and 1 are the body cut by a region whose lower edge curves from y 86 at the middle to y
// 92 at the side, leaving x 57..73 free for the wheel. Slots 3 and 4 start at x -3 so they stand
// out of the body's left side. Any slot other than 0..4 takes the default, the DPI button.
QPainterPath localPart(int slot) {
  QPainterPath zone;
  switch (slot) {
    case 0: {
      QPainterPath r;
      r.moveTo(0, 0);
      r.lineTo(57, 0);
      r.lineTo(57, 86);
      r.quadTo(30, 86, 0, 92);
      r.closeSubpath();
      return localBody().intersected(r);
    }
    case 1: {
      QPainterPath r;
      r.moveTo(73, 0);
      r.lineTo(130, 0);
      r.lineTo(130, 92);
      r.quadTo(100, 86, 73, 86);
      r.closeSubpath();
      return localBody().intersected(r);
    }
    case 2:
      zone.addRoundedRect(QRectF(59.5, 18, 11, 38), 5.5, 5.5);
      return zone;
    case 3:
      zone.addRoundedRect(QRectF(-3, 104, 9, 34), 4, 4);
      return zone;
    case 4:
      zone.addRoundedRect(QRectF(-3, 144, 9, 34), 4, 4);
      return zone;
    default:
      zone.addRoundedRect(QRectF(60.5, 66, 9, 18), 3, 3);
      return zone;
  }
}

}  // namespace

MouseArt::MouseArt(const QRectF& frame) : frame_(frame), scale_(frame.width() / kLocalWidth) {}

QPointF MouseArt::map(double x, double y) const { return {frame_.x() + x * scale_, frame_.y() + y * scale_}; }

// Translating and then scaling applies the scale first, matching map(): with frame (335, 114) and
// scale 1, local (65, 2) lands at (400, 116).
QPainterPath MouseArt::mapped(const QPainterPath& local) const {
  QTransform t;
  t.translate(frame_.x(), frame_.y());
  t.scale(scale_, scale_);
  return t.map(local);
}

QPainterPath MouseArt::body() const { return mapped(localBody()); }
QPainterPath MouseArt::part(int slot) const { return mapped(localPart(slot)); }

QPointF MouseArt::anchor(int slot) const {
  // `slot` must be 0..5 because it indexes this table directly. The side buttons' anchors sit at x
  // 1.5, halfway down each button; for example y 121 lies within the front button's 104..138.
  static constexpr double points[6][2] = {{30, 44}, {100, 44}, {65, 37}, {1.5, 121}, {1.5, 161}, {65, 75}};
  return map(points[slot][0], points[slot][1]);
}

QPainterPath MouseArt::lightStrip() const {
  QPainterPath local;
  local.moveTo(14, 176);
  local.cubicTo(22, 204, 44, 214, 65, 214);
  local.cubicTo(86, 214, 108, 204, 116, 176);
  return mapped(local);
}

// The layers go back to front: the light halo outside the shell, the shell, the buttons, the palm
// line, an inner rim glow, the strip and emblem, then the wheel, the side and DPI buttons and the
// ribs. A later layer covers an earlier one.
void MouseArt::draw(QPainter& p, const QColor& light) const {
  using namespace palette;
  p.save();
  const QPainterPath shell = body();
  const bool lit = light.isValid();
  // This glow is not clipped, so it shows as a halo outside the shell; the second glow below is
  // clipped to the shell and adds only the inner rim.
  if (lit) {
    drawRadialLight(p, map(65, 200), 90 * scale_, light, 140);
    drawGlow(p, shell, light, 7.0 * scale_, 80);  // halo around the shell
  }

  // Shell: dark satin with a cool rim.
  QLinearGradient g(map(0, 0), map(130, 0));
  g.setColorAt(0, QColor(22, 25, 31));
  g.setColorAt(0.5, QColor(34, 38, 47));
  g.setColorAt(1, QColor(18, 20, 25));
  p.setPen(QPen(kLineHigh, 1.2 * scale_));
  p.setBrush(g);
  p.drawPath(shell);

  // Buttons, a shade lighter, separated by grooves.
  for (int slot : {0, 1}) {
    QLinearGradient bg(map(0, 0), map(0, 92));
    bg.setColorAt(0, QColor(44, 49, 60));
    bg.setColorAt(1, QColor(30, 34, 42));
    p.setPen(QPen(QColor(12, 13, 17), 1.4 * scale_));
    p.setBrush(bg);
    p.drawPath(part(slot));
  }
  // Palm highlight.
  QPainterPath palm;
  palm.moveTo(map(28, 110));
  palm.cubicTo(map(40, 100), map(90, 100), map(102, 110));
  p.setPen(QPen(QColor(255, 255, 255, 22), 1.0 * scale_));
  p.setBrush(Qt::NoBrush);
  p.drawPath(palm);

  // A rim of the light along the shell's edge: the preview reads as that colour at a glance.
  if (lit) {
    p.save();
    p.setClipPath(shell);
    drawGlow(p, shell, light, 5.0 * scale_, 150);
    p.restore();
  }

  // Emblem on the palm and the strip around the tail.
  const QColor stripColour = lit ? light : QColor(58, 62, 72);
  if (lit) drawGlow(p, lightStrip(), light, 3.0 * scale_, 160);
  p.setPen(QPen(stripColour, 2.2 * scale_, Qt::SolidLine, Qt::RoundCap));
  p.drawPath(lightStrip());
  // The emblem box is local (50, 136) to (80, 160), 30 × 24 before scaling.
  const QRectF emblem(map(50, 136), map(80, 160));
  if (lit) drawRadialLight(p, emblem.center(), 26 * scale_, light, 110);
  p.setPen(QPen(stripColour, 2.4 * scale_, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
  p.drawPath(chevronMark(emblem));

  // Wheel, DPI button and side buttons.
  for (int slot : {2, 3, 4, 5}) {
    QLinearGradient wg(map(0, 0), map(12, 0));
    wg.setColorAt(0, QColor(26, 29, 36));
    wg.setColorAt(0.5, QColor(70, 76, 90));
    wg.setColorAt(1, QColor(26, 29, 36));
    p.setPen(QPen(QColor(10, 11, 14), 1.0 * scale_));
    p.setBrush(slot == 2 ? QBrush(wg) : QBrush(QColor(46, 51, 62)));
    p.drawPath(part(slot));
  }
  // Wheel ribs.
  p.setPen(QPen(QColor(20, 22, 27), 0.8 * scale_));
  // The eight ribs run from y 22 to 22 + 7 × 4.2 = 51.4, across x 61..69, inside the wheel's
  // 18..56.
  for (int i = 0; i < 8; ++i) {
    const double y = 22 + i * 4.2;
    p.drawLine(map(61, y), map(69, y));
  }
  p.restore();
}

// The gradient runs from the top to the bottom of the part's bounding box. Pressed raises its
// alphas to 255 and 200 from 210 and 90 and lightens the pen; the accent glow is drawn over the
// part in both cases.
void MouseArt::drawPartLit(QPainter& p, int slot, bool pressed) const {
  using namespace palette;
  p.save();
  const QPainterPath shape = part(slot);
  const QRectF b = shape.boundingRect();
  QLinearGradient g(b.topLeft(), b.bottomLeft());
  QColor top = kAccent;
  QColor bottom = kAccent;
  top.setAlpha(pressed ? 255 : 210);
  bottom.setAlpha(pressed ? 200 : 90);
  g.setColorAt(0, top);
  g.setColorAt(1, bottom);
  p.setPen(QPen(pressed ? QColor(255, 170, 180) : QColor(255, 120, 135), 1.2 * scale_));
  p.setBrush(g);
  p.drawPath(shape);
  drawGlow(p, shape, kAccent, 3.0 * scale_, 200);
  p.restore();
}

// ---- Logo and symbols -----------------------------------------------------------------

QPainterPath chevronMark(const QRectF& box) {
  // Two chevrons, the second trailing the first like a motion blur.
  QPainterPath path;
  const double w = box.width();
  const double h = box.height();
  // The chevrons start at 8% and 44% of the width and are each 34% wide, so the second ends at
  // 78%. They are open subpaths meant to be stroked.
  for (int i = 0; i < 2; ++i) {
    const double x0 = box.left() + w * (0.08 + 0.36 * i);
    path.moveTo(x0, box.top() + h * 0.12);
    path.lineTo(x0 + w * 0.34, box.top() + h * 0.5);
    path.lineTo(x0, box.top() + h * 0.88);
  }
  return path;
}

void drawLogo(QPainter& p, const QRectF& box, bool lit) {
  using namespace palette;
  p.save();
  // The mark takes a 30 × 26 box near the left; the two words start 44 and 92 pixels in, and the
  // underline at y 30.5 runs from x 44 to 8 pixels short of the right edge.
  const QRectF mark(box.left() + 4, box.top() + 7, 30, 26);
  if (lit) drawRadialLight(p, mark.center(), 26, kAccent, 120);
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(lit ? QColor(255, 110, 125) : kAccent, 4.2, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
  p.drawPath(chevronMark(mark));
  const QColor word = lit ? QColor(255, 255, 255) : QColor(226, 230, 238);
  drawStrokeText(p, "KOV", QPointF(box.left() + 44, box.top() + 8), 15, 1.4, word, 0.12, 0.17);
  drawStrokeText(p, "GLIDE", QPointF(box.left() + 92, box.top() + 8), 15, 1.4, lit ? QColor(255, 110, 125) : kAccent,
                 0.12, 0.17);
  // A thin underline that brightens when the logo is lit.
  p.setPen(QPen(lit ? kAccent : kLine, 1));
  p.drawLine(QPointF(box.left() + 44, box.top() + 30.5), QPointF(box.right() - 8, box.top() + 30.5));
  p.restore();
}

void drawModeSymbol(QPainter& p, int mode, QPointF centre, double size, const QColor& colour) {
  p.save();
  p.setBrush(Qt::NoBrush);
  const double r = size / 2;
  const QRectF circle(centre.x() - r, centre.y() - r, size, size);
  // The stroke width is 11% of the size, so the symbol keeps its proportions at any size.
  p.setPen(QPen(colour, size * 0.11, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  switch (mode) {
    case 0:
    case 1: {
      // A circular arrow; the fast cycle splits it in two arrows chasing each other.
      const int arrows = mode == 0 ? 1 : 2;
      const double sweep = mode == 0 ? 290.0 : 130.0;
      for (int i = 0; i < arrows; ++i) {
        const double start = 60.0 + 180.0 * i;
        p.drawArc(circle, static_cast<int>(start * 16), static_cast<int>(sweep * 16));
        // Arrowhead at the end of the arc, pointing along the counter-clockwise travel.
        const double t = (start + sweep) * std::numbers::pi / 180.0;
        // y is subtracted because screen y grows downward; (-sin t, -cos t) is then the tangent of
        // counter-clockwise travel at the arc's end.
        const QPointF tip(centre.x() + r * std::cos(t), centre.y() - r * std::sin(t));
        const QPointF travel(-std::sin(t), -std::cos(t));
        const double len = size * 0.3;
        for (double turn : {0.6, -0.6}) {
          // Each barb is the travel direction turned by ±0.6 radians and reversed, so the two
          // barbs point back from the tip, 30% of the size long.
          const QPointF back(-(travel.x() * std::cos(turn) - travel.y() * std::sin(turn)),
                             -(travel.x() * std::sin(turn) + travel.y() * std::cos(turn)));
          p.drawLine(tip, tip + back * len);
        }
      }
      break;
    }
    case 2: {
      // A steady light: a filled dot with rays.
      p.setBrush(colour);
      // The dot's radius is 0.38 of the radius, and the eight rays, 45° apart, run from 0.66 of
      // the radius to the circle's edge.
      p.drawEllipse(centre, r * 0.38, r * 0.38);
      for (int i = 0; i < 8; ++i) {
        const double a = i * std::numbers::pi / 4;
        p.drawLine(centre + QPointF(std::cos(a), std::sin(a)) * r * 0.66,
                   centre + QPointF(std::cos(a), std::sin(a)) * r);
      }
      break;
    }
    // Any mode other than 0..2 draws the off symbol. The ring is inset 8% of the size on each
    // side, and the slash runs from lower left to upper right.
    default:
      // Off: a ring with a slash.
      p.drawEllipse(circle.adjusted(size * 0.08, size * 0.08, -size * 0.08, -size * 0.08));
      p.drawLine(centre + QPointF(-r * 0.6, r * 0.6), centre + QPointF(r * 0.6, -r * 0.6));
      break;
  }
  p.restore();
}

void drawWarningSymbol(QPainter& p, const QRectF& box, const QColor& colour) {
  p.save();
  QPainterPath tri;
  tri.moveTo(box.center().x(), box.top());
  tri.lineTo(box.right(), box.bottom());
  tri.lineTo(box.left(), box.bottom());
  tri.closeSubpath();
  p.setPen(QPen(colour, 2.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(Qt::NoBrush);
  p.drawPath(tri);
  const double cx = box.center().x();
  // The exclamation stroke spans 36% to 66% of the box height, with the dot at 82%. The dot's
  // 1.8-pixel radius and the 2.4 pen are fixed and do not follow the box size.
  p.drawLine(QPointF(cx, box.top() + box.height() * 0.36), QPointF(cx, box.top() + box.height() * 0.66));
  p.setPen(Qt::NoPen);
  p.setBrush(colour);
  p.drawEllipse(QPointF(cx, box.top() + box.height() * 0.82), 1.8, 1.8);
  p.restore();
}

}  // namespace kov::skin
