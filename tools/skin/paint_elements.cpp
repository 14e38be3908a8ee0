/*
 * Paints one skin element in one state (Normal, Over or Down) onto a painter whose coordinates are
 * window units. paintElement saves the painter, turns on antialiasing, clips to the element's
 * rectangle and dispatches on the element's look to a private painter. paintElements loops it over
 * an inclusive index range of a table. Plain buttons, chips, segments, toggles and glyphs all
 * share buttonBody and differ only in corner radius and what they add on top. The DPI stop and the
 * DPI knob share paintDpiStopAtRest, so the knob image carries the same track as the stops.
 */
#include "paint_elements.hpp"

#include <QLinearGradient>
#include <QPen>

#include "skin_art.hpp"

namespace kov::skin {
namespace {

using namespace palette;

// A solid pen with square caps and mitre joins, so outlines keep sharp corners; the width defaults
// to one unit.
QPen hairPen(const QColor& c, double width = 1.0) {
  return QPen(c, width, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
}

// The common button body: dark at rest, an accent outline when lit, a crimson fill when
// pressed (red captions stay readable on it).
void buttonBody(QPainter& p, const ElementRect& r, State s, double radius, bool accent) {
  // One path serves both the fill and the outline. The switch picks the two fillVertical colours
  // and the outline pen; the accent flag changes only the Normal and Over colours, so a pressed
  // accent button looks like any pressed button.
  const QRectF box = hairline(r);
  const QPainterPath shape = roundedRect(box, radius);
  switch (s) {
    case State::Normal:
      fillVertical(p, shape, accent ? QColor(42, 14, 20) : kPanelHigh, accent ? QColor(26, 9, 13) : kPanel);
      p.setPen(hairPen(accent ? QColor(200, 30, 55) : kLine));
      break;
    case State::Over:
      fillVertical(p, shape, accent ? QColor(70, 18, 28) : QColor(40, 30, 36), accent ? QColor(40, 11, 17) : kPanel);
      p.setPen(hairPen(kAccent));
      break;
    case State::Down:
      fillVertical(p, shape, kAccentDeep, kAccentDark);
      p.setPen(hairPen(QColor(255, 90, 110)));
      break;
  }
  // With the brush cleared, drawPath strokes just the outline, in the pen chosen above.
  p.setBrush(Qt::NoBrush);
  p.drawPath(shape);
  // Top sheen at rest, inner light when lit.
  if (s == State::Normal) {
    p.setPen(hairPen(QColor(255, 255, 255, accent ? 18 : 14)));
    // The sheen starts and ends one radius in from the sides, so it stays on the straight part of
    // the top edge, one unit below it.
    p.drawLine(QPointF(box.left() + radius, box.top() + 1), QPointF(box.right() - radius, box.top() + 1));
  } else {
    // The glow is clipped to the rounded body. IntersectClip keeps the element clip set by
    // paintElement, and save/restore drops the extra clip before anything else is drawn. Its
    // strength is 150 when pressed and 110 when hovered.
    p.save();
    p.setClipPath(shape, Qt::IntersectClip);
    drawGlow(p, shape, kAccent, 3.0, s == State::Down ? 150 : 110);
    p.restore();
  }
}

void paintTab(QPainter& p, const ElementRect& r, State s) {
  const QRectF box = toRectF(r);
  // Left, top and right are moved in half a unit so the one-unit outline lands on pixel centres;
  // the bottom stays on the rectangle's edge, where the underline is drawn.
  const QPainterPath shape = bevelledRect(box.adjusted(0.5, 0.5, -0.5, 0), 10);
  if (s == State::Normal) {
    fillVertical(p, shape, QColor(20, 23, 29), QColor(15, 17, 22));
  } else {
    QLinearGradient g(box.topLeft(), box.bottomLeft());
    g.setColorAt(0, s == State::Down ? QColor(52, 12, 22) : QColor(30, 26, 32));
    g.setColorAt(1, s == State::Down ? QColor(96, 14, 30) : QColor(40, 22, 30));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawPath(shape);
  }
  p.setBrush(Qt::NoBrush);
  p.setPen(hairPen(s == State::Normal ? kLine : QColor(120, 40, 55)));
  p.drawPath(shape);
  // Underline: a hairline at rest, an accent bar when lit, a bright bar with a glow when current.
  const double y = box.bottom() - (s == State::Down ? 3 : 2);
  const QColor bar = s == State::Normal ? kLineHigh : kAccent;
  // The glow is centred on the middle of the bottom edge with a radius of 45% of the width (54 for
  // a 120-wide tab), so it rises into the tab from below.
  if (s == State::Down) drawRadialLight(p, QPointF(box.center().x(), box.bottom()), box.width() * 0.45, kAccent, 90);
  p.setPen(Qt::NoPen);
  p.setBrush(bar);
  // The bar always ends on the tab's bottom edge: it is 3 tall from bottom−3 when Down and 2 tall
  // from bottom−2 otherwise. Down spans the full width; other states are inset 12 on each side, so
  // a 120-wide tab gets a 96-wide bar.
  p.drawRect(QRectF(box.left() + (s == State::Down ? 0 : 12), y, box.width() - (s == State::Down ? 0 : 24),
                    s == State::Down ? 3 : 2));
}

// Chips are plain button bodies with a 13-unit corner radius.
void paintChip(QPainter& p, const ElementRect& r, State s) { buttonBody(p, r, s, 13, false); }

void paintWindowButton(QPainter& p, const ElementRect& r, State s, bool close) {
  const QRectF box = toRectF(r);
  // At rest only the glyph is drawn, over whatever the page painted there. Lit states add a
  // rounded fill of radius 4: red for close and grey for minimise, darker when pressed.
  if (s != State::Normal) {
    const QPainterPath shape = roundedRect(hairline(r), 4);
    const QColor fill = close ? (s == State::Down ? QColor(150, 16, 36) : QColor(200, 24, 50))
                              : (s == State::Down ? QColor(20, 22, 28) : QColor(36, 40, 50));
    p.setPen(hairPen(close ? QColor(255, 80, 100) : kLineHigh));
    p.setBrush(fill);
    p.drawPath(shape);
  }
  const QPointF c = box.center();
  p.setPen(QPen(s == State::Normal ? QColor(150, 158, 172) : kBright, 1.6, Qt::SolidLine, Qt::RoundCap));
  // Close is an X made of two diagonals across a 12-unit square; minimise is a 14-unit bar 4.5
  // below the centre.
  if (close) {
    p.drawLine(c + QPointF(-6, -6), c + QPointF(6, 6));
    p.drawLine(c + QPointF(-6, 6), c + QPointF(6, -6));
  } else {
    p.drawLine(c + QPointF(-7, 4.5), c + QPointF(7, 4.5));
  }
}

void paintSlot(QPainter& p, const ElementRect& r, State s) {
  const QRectF box = hairline(r);
  const QPainterPath shape = roundedRect(box, 3);
  if (s == State::Down) {
    fillVertical(p, shape, kAccentDeep, kAccentDark);
  } else {
    // A horizontal gradient from the left edge that reaches kField at 60% of the width, reddish
    // when hovered.
    QLinearGradient g(box.topLeft(), box.topRight());
    g.setColorAt(0, s == State::Over ? QColor(58, 14, 24) : QColor(14, 16, 20));
    g.setColorAt(0.6, s == State::Over ? QColor(18, 12, 16) : kField);
    g.setColorAt(1, kField);
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawPath(shape);
  }
  p.setBrush(Qt::NoBrush);
  p.setPen(hairPen(s == State::Normal ? kLineHigh : kAccent));
  p.drawPath(shape);
  // Left edge bar and the drop-down chevron: grey at rest, accent when lit.
  p.setPen(Qt::NoPen);
  p.setBrush(s == State::Normal ? kLineHigh : kAccent);
  // The bar sits one unit in from the left and 5 in from the top and bottom.
  p.drawRect(QRectF(r.x + 1, r.y + 5, 2, r.height - 10));
  // The chevron's centre is 14 units left of the right edge; its V is 8 wide and 4 tall.
  const QPointF c(r.x + r.width - 14, r.y + r.height / 2.0);
  p.setPen(QPen(s == State::Normal ? kMuted : kBright, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.drawPolyline(QPolygonF({c + QPointF(-4, -2), c + QPointF(0, 2), c + QPointF(4, -2)}));
  if (s != State::Normal) drawGlow(p, shape, kAccent, 2.5, s == State::Down ? 140 : 100);
}

void paintCheckBox(QPainter& p, const ElementRect& r, State s) {
  const QRectF box = hairline(r, 1);
  const QPainterPath shape = roundedRect(box, 3);
  p.setPen(hairPen(s == State::Normal ? kLineHigh : kAccent));
  p.setBrush(s == State::Down ? QBrush(kAccentDeep) : QBrush(kField));
  p.drawPath(shape);
  if (s == State::Down) {
    p.setPen(QPen(kBright, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    const QPointF o = box.topLeft();
    // The tick's points are offsets from the box's top-left corner, so the tick moves with the box
    // but keeps its size.
    p.drawPolyline(QPolygonF({o + QPointF(4, 9), o + QPointF(7.5, 12.5), o + QPointF(14, 5)}));
    drawGlow(p, shape, kAccent, 2.0, 140);
  } else if (s == State::Over) {
    drawGlow(p, shape, kAccent, 2.0, 100);
  }
}

// Shared by the stop in every state and by the DPI knob, so the knob image's track and rest dot
// match the stops it is copied over. It draws a 3-unit track across the full width, centred
// vertically, and a dot of radius 3.5 in the middle.
void paintDpiStopAtRest(QPainter& p, const QRectF& box) {
  const double cy = box.top() + box.height() / 2.0;
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(34, 38, 46));
  p.drawRect(QRectF(box.left(), cy - 1.5, box.width(), 3));
  p.setBrush(kLineHigh);
  p.drawEllipse(QPointF(box.center().x(), cy), 3.5, 3.5);
}

void paintDpiStop(QPainter& p, const ElementRect& r, State s) {
  const QRectF box = toRectF(r);
  paintDpiStopAtRest(p, box);
  // At rest the stop is just the track and dot. Lit states add a glow and a ring of radius 6 that
  // covers the dot, filled with accent when pressed and with the field colour when hovered.
  if (s == State::Normal) return;
  const QPointF c(box.center().x(), box.top() + box.height() / 2.0);
  drawRadialLight(p, c, 16, kAccent, s == State::Down ? 140 : 90);
  p.setPen(QPen(kAccent, 2.0));
  p.setBrush(s == State::Down ? QBrush(kAccent) : QBrush(kField));
  p.drawEllipse(c, 6, 6);
}

void paintRadio(QPainter& p, const ElementRect& r, State s) {
  // The centre stays the same in every state: the level marker is copied onto it.
  const QRectF box = hairline(r);
  // A radius of half the height gives fully round ends.
  const QPainterPath pill = roundedRect(box, box.height() / 2);
  p.setPen(hairPen(s == State::Normal ? kLine : kAccent));
  p.setBrush(s == State::Down ? QBrush(QColor(40, 12, 18)) : QBrush(kPanel));
  p.drawPath(pill);
  const QPointF c = box.center();
  p.setPen(QPen(s == State::Normal ? kLineHigh : kAccent, 2.0));
  p.setBrush(kField);
  // The centre circle of radius 9 is filled with kField in every state, the same colour the level
  // marker uses for its own background.
  p.drawEllipse(c, 9, 9);
  if (s != State::Normal) drawGlow(p, pill, kAccent, 2.0, 90);
}

void paintLevelMarker(QPainter& p, const ElementRect& r, State s) {
  const QPointF c = toRectF(r).center();
  p.setPen(Qt::NoPen);
  // The whole rectangle is filled with kField first, so the marker's rest image is a blank field
  // that matches the radio centre it is copied onto.
  p.setBrush(kField);
  p.drawRect(toRectF(r));
  if (s == State::Normal) return;
  drawRadialLight(p, c, 6, kAccent, 200);
  // Lit states add a glow of radius 6 and a red dot of radius 4.5, brighter when pressed.
  p.setBrush(s == State::Down ? QColor(255, 60, 84) : QColor(200, 40, 64));
  p.drawEllipse(c, 4.5, 4.5);
}

// Segments are plain button bodies with nearly square corners (radius 2).
void paintSegment(QPainter& p, const ElementRect& r, State s) { buttonBody(p, r, s, 2, false); }

void paintToggle(QPainter& p, const ElementRect& r, State s) {
  buttonBody(p, r, s, 4, false);
  // The LED sits 14 units in from the left edge, centred vertically; only Down adds its glow.
  const QPointF led(r.x + 14, r.y + r.height / 2.0);
  if (s == State::Down) drawRadialLight(p, led, 10, kAccent, 220);
  p.setPen(hairPen(s == State::Normal ? kLineHigh : kAccent));
  p.setBrush(s == State::Down ? QColor(255, 70, 95) : kField);
  p.drawEllipse(led, 4, 4);
}

void paintGlyph(QPainter& p, const ElementRect& r, State s, int kind) {
  buttonBody(p, r, s, 4, false);
  const QPointF c = toRectF(r).center();
  p.setPen(QPen(s == State::Normal ? QColor(170, 178, 190) : kBright, 2.0, Qt::SolidLine, Qt::SquareCap));
  p.drawLine(c + QPointF(-6, 0), c + QPointF(6, 0));
  // Every glyph gets the 12-unit horizontal bar. Only kGlyphPlus adds the vertical one; any other
  // kind gives a minus.
  if (kind == kGlyphPlus) p.drawLine(c + QPointF(0, -6), c + QPointF(0, 6));
}

void paintFireBar(QPainter& p, const ElementRect& r, State s) {
  const QRectF box = hairline(r);
  const QPainterPath shape = roundedRect(box, 3);
  if (s == State::Down) {
    // Full bar: the program shows its left part, as wide as the fire time is long.
    QLinearGradient g(box.topLeft(), box.topRight());
    g.setColorAt(0, QColor(110, 10, 30));
    g.setColorAt(1, kAccent);
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawPath(shape);
    p.setPen(hairPen(QColor(255, 120, 135)));
  } else {
    p.setPen(Qt::NoPen);
    p.setBrush(kField);
    p.drawPath(shape);
    p.setPen(hairPen(s == State::Over ? kAccent : kLineHigh));
  }
  p.setBrush(Qt::NoBrush);
  p.drawPath(shape);
  // Ticks every tenth of the range.
  p.setPen(hairPen(s == State::Down ? QColor(255, 255, 255, 70) : QColor(60, 66, 78)));
  // Nine ticks, one at each tenth from 1 to 9, with none at the ends where the outline is. The
  // offset is truncated to whole units and 0.5 is added to put the one-unit line on a pixel
  // centre: for a width of 205, i = 3 gives 615 / 10 → 61, so x = r.x + 61.5. Each tick is 4 units
  // tall and ends 3 above the bottom.
  for (int i = 1; i < 10; ++i) {
    const double x = r.x + static_cast<int>(r.width * i / 10) + 0.5;
    p.drawLine(QPointF(x, r.y + r.height - 7), QPointF(x, r.y + r.height - 3));
  }
  if (s == State::Over) drawGlow(p, shape, kAccent, 2.0, 90);
}

// Takes no state: the value box looks the same in every state image.
void paintValueBox(QPainter& p, const ElementRect& r) {
  const QPainterPath shape = roundedRect(hairline(r), 3);
  p.setPen(hairPen(kLine));
  p.setBrush(kField);
  p.drawPath(shape);
}

void paintModeCard(QPainter& p, const ElementRect& r, State s, int mode) {
  const QRectF box = hairline(r);
  const QPainterPath shape = bevelledRect(box, 8);
  if (s == State::Down) {
    QLinearGradient g(box.topLeft(), box.topRight());
    g.setColorAt(0, QColor(110, 14, 34));
    g.setColorAt(1, QColor(36, 10, 16));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawPath(shape);
  } else {
    fillVertical(p, shape, s == State::Over ? QColor(38, 30, 36) : kPanelHigh, kPanel);
  }
  p.setBrush(Qt::NoBrush);
  p.setPen(hairPen(s == State::Normal ? kLine : kAccent));
  p.drawPath(shape);
  p.setPen(Qt::NoPen);
  p.setBrush(s == State::Normal ? kLineHigh : kAccent);
  // The left bar is 3 wide, one unit in from the left and 9 in from the top and bottom.
  p.drawRect(QRectF(r.x + 1, r.y + 9, 3, r.height - 18));
  // The mode symbol is centred 30 units from the left, at size 20.
  drawModeSymbol(p, mode, QPointF(r.x + 30, r.y + r.height / 2.0), 20, s == State::Normal ? kMuted : kBright);
  if (s == State::Down) {
    // Only the pressed card gets the LED, 22 units left of the right edge.
    const QPointF led(r.x + r.width - 22, r.y + r.height / 2.0);
    drawRadialLight(p, led, 12, kAccent, 220);
    p.setBrush(QColor(255, 90, 110));
    p.drawEllipse(led, 4, 4);
  }
  if (s != State::Normal) drawGlow(p, shape, kAccent, 2.5, s == State::Down ? 140 : 100);
}

}  // namespace

void paintElement(QPainter& p, const Element& e, State s) {
  // These looks paint nothing and return before save, so the painter is untouched. They are listed
  // again in the switch so that it names every look.
  if (e.look == Look::None || e.look == Look::Text || e.look == Look::Preview) return;
  p.save();
  p.setRenderHint(QPainter::Antialiasing, true);
  // IntersectClip narrows any clip the caller already set rather than replacing it; the restore at
  // the end removes it along with the render hint.
  p.setClipRect(toRectF(e.rect), Qt::IntersectClip);
  const ElementRect& r = e.rect;
  switch (e.look) {
    case Look::Logo:
      // The logo takes a single lit flag, so Over and Down give the same logo.
      drawLogo(p, toRectF(r), s != State::Normal);
      break;
    case Look::Chip:
      paintChip(p, r, s);
      break;
    case Look::Minimise:
    case Look::Close:
      paintWindowButton(p, r, s, e.look == Look::Close);
      break;
    case Look::Tab:
      paintTab(p, r, s);
      break;
    case Look::Button:
      buttonBody(p, r, s, 4, false);
      break;
    case Look::AccentButton:
      buttonBody(p, r, s, 4, true);
      // Only the record variant adds the dot, 22 units in from the left with radius 5.
      if (e.variant == kAccentRecord) {
        // The record dot left of the caption.
        const QPointF c(r.x + 22, r.y + r.height / 2.0);
        p.setPen(Qt::NoPen);
        p.setBrush(s == State::Normal ? QColor(200, 30, 55) : QColor(255, 70, 95));
        p.drawEllipse(c, 5, 5);
      }
      break;
    case Look::Slot:
      paintSlot(p, r, s);
      break;
    case Look::MousePart:
      // Only lit states draw. The part is drawn in the full mouse frame, and the clip keeps only
      // what lies inside this element's rectangle. At rest nothing is drawn, so the mouse painted
      // by the page background shows through.
      if (s != State::Normal) MouseArt(toRectF(mainMouseFrame())).drawPartLit(p, e.variant, s == State::Down);
      break;
    case Look::LevelMarker:
      paintLevelMarker(p, r, s);
      break;
    case Look::CheckBox:
      paintCheckBox(p, r, s);
      break;
    case Look::DpiStop:
      paintDpiStop(p, r, s);
      break;
    case Look::Radio:
      paintRadio(p, r, s);
      break;
    case Look::Segment:
      paintSegment(p, r, s);
      break;
    case Look::Toggle:
      paintToggle(p, r, s);
      break;
    case Look::Glyph:
      paintGlyph(p, r, s, e.variant);
      break;
    case Look::FireBar:
      paintFireBar(p, r, s);
      break;
    case Look::ValueBox:
      paintValueBox(p, r);
      break;
    case Look::ModeCard:
      paintModeCard(p, r, s, e.variant);
      break;
    case Look::None:
    case Look::Text:
    case Look::Preview:
      break;
  }
  p.restore();
}

void paintElements(QPainter& p, const ElementTable& table, int first, int last, State state) {
  // Both ends are included, so first == last paints one element and first > last paints none; the
  // caller keeps the indices within the table.
  for (int i = first; i <= last; ++i) paintElement(p, table[static_cast<std::size_t>(i)], state);
}

void paintDpiKnob(QPainter& p, const ElementRect& stop) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing, true);
  // The box is at the origin, not at the stop's place on the page, because the caller's image
  // holds the stop alone.
  const QRectF box(0, 0, stop.width, stop.height);
  p.setClipRect(box);
  paintDpiStopAtRest(p, box);
  const QPointF c(box.center().x(), box.height() / 2.0);
  drawRadialLight(p, c, 18, kAccent, 170);
  // Over the at-rest track and dot come a glow of radius 18, then a knob of radius 8 and finally
  // an accent centre dot of radius 2.5. The knob's gradient centre is offset 2 left and 3 up, so
  // its highlight sits at the top-left.
  QRadialGradient g(c + QPointF(-2, -3), 10);
  g.setColorAt(0, QColor(255, 255, 255));
  g.setColorAt(1, QColor(200, 206, 216));
  p.setPen(QPen(kAccent, 2.5));
  p.setBrush(g);
  p.drawEllipse(c, 8, 8);
  p.setPen(Qt::NoPen);
  p.setBrush(kAccent);
  p.drawEllipse(c, 2.5, 2.5);
  p.restore();
}

}  // namespace kov::skin
