/*
 * Implements the shared drawing helpers declared in the header: palette lookup, rectangle and
 * outline geometry, layered glows, gradient fills, and a small stroke font. Each painting helper
 * wraps its work in save and restore, so the caller's pen and brush survive the call. The stroke
 * font keeps glyphs as polylines on a 4 x 6 grid. strokeText scales them by height / 6 and lays
 * them out left to right, and drawStrokeText strokes the resulting path with a pen sized from the
 * height.
 */
#include "skin_style.hpp"

#include <QLinearGradient>
#include <QPen>
#include <QRadialGradient>
#include <array>
#include <initializer_list>
#include <vector>

namespace kov::skin {

QColor levelColour(int level) {
  static const QColor colours[4] = {QColor(40, 140, 255), QColor(255, 92, 190), QColor(255, 36, 48),
                                    QColor(150, 60, 255)};
  // Masking with 3 wraps any level into the four entries, so level 5 gives index 1, pink.
  return colours[level & 3];
}

QRectF toRectF(const ElementRect& r) { return QRectF(r.x, r.y, r.width, r.height); }

QRectF hairline(const ElementRect& r, double inset) {
  // The half-pixel shift puts the outline on pixel centres. For x 10 and width 20 with no inset,
  // the rectangle spans 10.5 to 29.5, the centres of the first and last pixel columns.
  return QRectF(r.x + 0.5 + inset, r.y + 0.5 + inset, r.width - 1 - 2 * inset, r.height - 1 - 2 * inset);
}

QPainterPath bevelledRect(const QRectF& r, double cut) {
  QPainterPath path;
  // The path starts just right of the cut top-left corner, runs clockwise, and closes back along
  // the slanted top-left edge.
  path.moveTo(r.left() + cut, r.top());
  path.lineTo(r.right(), r.top());
  path.lineTo(r.right(), r.bottom() - cut);
  path.lineTo(r.right() - cut, r.bottom());
  path.lineTo(r.left(), r.bottom());
  path.lineTo(r.left(), r.top() + cut);
  path.closeSubpath();
  return path;
}

QPainterPath roundedRect(const QRectF& r, double radius) {
  QPainterPath path;
  path.addRoundedRect(r, radius, radius);
  return path;
}

void drawGlow(QPainter& p, const QPainterPath& path, const QColor& colour, double reach, int alpha) {
  p.save();
  p.setBrush(Qt::NoBrush);
  constexpr int kLayers = 4;
  // The layers are painted widest and faintest first. With alpha 90 the integer alphas are 7, 15,
  // 22 and 30, and the pen widths are 2, 1.5, 1 and 0.5 times reach. Half of the widest pen lies
  // outside the path, so the glow extends reach beyond the outline.
  for (int i = kLayers; i >= 1; --i) {
    QColor c = colour;
    c.setAlpha(alpha * (kLayers + 1 - i) / (kLayers * 3));
    p.setPen(QPen(c, reach * i / kLayers * 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(path);
  }
  p.restore();
}

void drawRadialLight(QPainter& p, const QPointF& centre, double radius, const QColor& colour, int alpha) {
  QRadialGradient g(centre, radius);
  QColor inner = colour;
  inner.setAlpha(alpha);
  QColor mid = colour;
  mid.setAlpha(alpha / 3);
  QColor outer = colour;
  outer.setAlpha(0);
  g.setColorAt(0.0, inner);
  // The mid stop at a third of the alpha makes the light fall off quickly. The ellipse matches the
  // gradient radius, so its rim is fully transparent.
  g.setColorAt(0.45, mid);
  g.setColorAt(1.0, outer);
  p.save();
  p.setPen(Qt::NoPen);
  p.setBrush(g);
  p.drawEllipse(centre, radius, radius);
  p.restore();
}

void fillVertical(QPainter& p, const QPainterPath& path, const QColor& top, const QColor& bottom) {
  const QRectF b = path.boundingRect();
  // The gradient spans the path's bounding box, so the top colour lands on the path's highest
  // point whatever its shape.
  QLinearGradient g(b.topLeft(), b.bottomLeft());
  g.setColorAt(0, top);
  g.setColorAt(1, bottom);
  p.save();
  p.setPen(Qt::NoPen);
  p.setBrush(g);
  p.drawPath(path);
  p.restore();
}

namespace {

// One glyph: polylines on a grid 4 wide and 6 tall (y down), and its advance in grid units.
struct Glyph {
  char c;
  double advance;
  // Each inner vector is one open polyline; the space glyph has none and only advances.
  std::vector<std::vector<QPointF>> strokes;
};

// The table is built on the first call and shared by later calls.
const std::vector<Glyph>& glyphs() {
  static const std::vector<Glyph> table = {
      {'K', 4, {{{0, 0}, {0, 6}}, {{4, 0}, {0.4, 3.2}}, {{1.5, 2.3}, {4, 6}}}},
      {'O', 4, {{{0.9, 0}, {3.1, 0}, {4, 0.9}, {4, 5.1}, {3.1, 6}, {0.9, 6}, {0, 5.1}, {0, 0.9}, {0.9, 0}}}},
      {'V', 4, {{{0, 0}, {2, 6}, {4, 0}}}},
      {'G',
       4,
       {{{4, 0.9}, {3.1, 0}, {0.9, 0}, {0, 0.9}, {0, 5.1}, {0.9, 6}, {3.1, 6}, {4, 5.1}, {4, 3.1}, {2.2, 3.1}}}},
      {'L', 3.6, {{{0, 0}, {0, 6}, {3.6, 6}}}},
      {'I', 0.1, {{{0, 0}, {0, 6}}}},
      {'D', 4, {{{0, 0}, {0, 6}, {2.8, 6}, {4, 4.8}, {4, 1.2}, {2.8, 0}, {0, 0}}}},
      {'E', 3.6, {{{3.6, 0}, {0, 0}, {0, 6}, {3.6, 6}}, {{0, 3}, {2.8, 3}}}},
      {'Q',
       4,
       {{{0.9, 0}, {3.1, 0}, {4, 0.9}, {4, 5.1}, {3.1, 6}, {0.9, 6}, {0, 5.1}, {0, 0.9}, {0.9, 0}},
        {{2.6, 4.6}, {4.2, 6.2}}}},
      {'R', 4, {{{0, 6}, {0, 0}, {3.1, 0}, {4, 0.9}, {4, 2.3}, {3.1, 3.2}, {0, 3.2}}, {{1.8, 3.2}, {4, 6}}}},
      {'1', 2.2, {{{0, 1.2}, {1.6, 0}, {1.6, 6}}}},
      {'2', 4, {{{0, 0.9}, {0.9, 0}, {3.1, 0}, {4, 0.9}, {4, 2.4}, {0, 6}, {4, 6}}}},
      {'3', 4, {{{0, 0}, {4, 0}, {1.8, 2.6}, {3.1, 2.6}, {4, 3.5}, {4, 5.1}, {3.1, 6}, {0, 6}}}},
      {'4', 4, {{{3, 6}, {3, 0}, {0, 4.2}, {4, 4.2}}}},
      {'5', 4, {{{4, 0}, {0, 0}, {0, 2.8}, {3.1, 2.8}, {4, 3.7}, {4, 5.1}, {3.1, 6}, {0, 6}}}},
      {'6',
       4,
       {{{3.6, 0}, {0.9, 0}, {0, 0.9}, {0, 5.1}, {0.9, 6}, {3.1, 6}, {4, 5.1}, {4, 3.7}, {3.1, 2.8}, {0, 2.8}}}},
      {' ', 1.6, {}},
  };
  return table;
}

const Glyph* findGlyph(char c) {
  for (const auto& g : glyphs())
    if (g.c == c) return &g;
  // Characters without a glyph, such as lowercase letters, give null, and both layout functions
  // skip them.
  return nullptr;
}

}  // namespace

double strokeTextWidth(std::string_view text, double height, double spacing) {
  const double unit = height / 6.0;
  double w = 0;
  bool first = true;
  for (char c : text) {
    const Glyph* g = findGlyph(c);
    if (!g) continue;
    // Spacing is added only between glyphs. For "KO" at height 12 with spacing 1, the unit is 2,
    // so the width is 8 + 2 + 8 = 18. The italic offset is not included.
    if (!first) w += spacing * unit;
    w += g->advance * unit;
    first = false;
  }
  return w;
}

QPainterPath strokeText(std::string_view text, QPointF topLeft, double height, double spacing, double italic) {
  const double unit = height / 6.0;
  QPainterPath path;
  double x = topLeft.x();
  for (char c : text) {
    const Glyph* g = findGlyph(c);
    if (!g) continue;
    for (const auto& stroke : g->strokes) {
      for (std::size_t i = 0; i < stroke.size(); ++i) {
        const double gy = stroke[i].y();
        // The shear is zero on the baseline (gy 6) and largest at the top. With italic 0.2 and
        // height 12, the top moves 2.4 to the right.
        const QPointF pt(x + stroke[i].x() * unit + italic * (6.0 - gy) * unit, topLeft.y() + gy * unit);
        if (i == 0)
          path.moveTo(pt);
        else
          path.lineTo(pt);
      }
    }
    x += (g->advance + spacing) * unit;
  }
  return path;
}

void drawStrokeText(QPainter& p, std::string_view text, QPointF topLeft, double height, double spacing,
                    const QColor& colour, double italic, double weight) {
  p.save();
  p.setBrush(Qt::NoBrush);
  // The pen width scales with the height, so the default weight at height 12 gives 1.92. Square
  // caps and miter joins keep the strokes angular.
  p.setPen(QPen(colour, height * weight, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
  p.drawPath(strokeText(text, topLeft, height, spacing, italic));
  p.restore();
}

}  // namespace kov::skin
