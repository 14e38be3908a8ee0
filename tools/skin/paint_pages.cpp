/*
 * Renders whole window images, one per page and state, at an integer scale. renderPage fills a
 * blank image with the outside colour and scales the painter so every coordinate is in window
 * units. It then paints the shared window base, the page's background, the page's elements in the
 * one state given, and last the common elements that every page shares. renderDpiKnob cuts the
 * first DPI stop out of a rendered main page and draws the knob on it; renderMainMask draws the
 * window shape unscaled, black on white.
 */
#include "paint_pages.hpp"

#include <QLinearGradient>
#include <QPen>

#include "paint_elements.hpp"
#include "core/settings/mouse_settings.hpp"
#include "skin_art.hpp"

namespace kov::skin {
namespace {

using namespace palette;

// RGB32 has no alpha, so everything outside the window shape keeps the kOutside fill. The size is
// in pixels: the window size times the scale.
QImage blankImage(int width, int height, int scale) {
  QImage img(width * scale, height * scale, QImage::Format_RGB32);
  img.fill(kOutside);
  return img;
}

// After scaling, all drawing uses window units; at scale 2, each unit covers two pixels in each
// direction.
void beginPainter(QPainter& p, int scale) {
  p.setRenderHint(QPainter::Antialiasing, true);
  p.scale(scale, scale);
}

// A card: a panel with a hairline border and a bevelled corner.
void paintCard(QPainter& p, const QRectF& r) {
  // Inset by half a unit so the one-unit border lands on pixel centres.
  const QPainterPath shape = bevelledRect(r.adjusted(0.5, 0.5, -0.5, -0.5), 12);
  fillVertical(p, shape, QColor(19, 22, 28), QColor(15, 17, 22));
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(kLine, 1));
  p.drawPath(shape);
  // Accent notch on the bevel.
  p.setPen(QPen(kAccent, 2, Qt::SolidLine, Qt::FlatCap));
  // The notch runs along the 12-unit bevel at the top-left corner, one unit inside it.
  p.drawLine(QPointF(r.left() + 1, r.top() + 12), QPointF(r.left() + 12, r.top() + 1));
}

// The band behind a section heading (the caption is drawn centred on it by the program).
void paintHeadingBand(QPainter& p, const ElementRect& r) {
  const QRectF box = toRectF(r);
  // The band fades from transparent at both ends to solid in the middle. Two 3-unit accent bars
  // mark its ends, each 6 units short of the top and bottom.
  QLinearGradient g(box.topLeft(), box.topRight());
  g.setColorAt(0, QColor(30, 34, 42, 0));
  g.setColorAt(0.5, QColor(30, 34, 42));
  g.setColorAt(1, QColor(30, 34, 42, 0));
  p.setPen(Qt::NoPen);
  p.setBrush(g);
  p.drawRect(box);
  p.setBrush(kAccent);
  p.drawRect(QRectF(box.left(), box.top() + 6, 3, box.height() - 12));
  p.drawRect(QRectF(box.right() - 3, box.top() + 6, 3, box.height() - 12));
}

// Background, header, tab rail and footer shared by every page.
void paintWindowBase(QPainter& p) {
  const QPainterPath shape = mainWindowShape();
  p.save();
  // Fills are clipped to the window shape so they stay out of the bevelled corners. The restore
  // drops the clip before the outline is drawn, because that stroke lies half outside the shape.
  p.setClipPath(shape);
  fillVertical(p, shape, QColor(16, 18, 23), kBaseLow);

  // Header band with faint speed stripes.
  QLinearGradient header(0, 0, 0, 56);
  header.setColorAt(0, QColor(24, 27, 34));
  header.setColorAt(1, QColor(15, 17, 21));
  p.fillRect(QRectF(0, 0, kWindowWidth, 56), header);
  // Five thin parallelograms, 6 wide, start at x = 440 and sit 18 apart, each leaning 20 to the
  // right from bottom to top. Their alpha rises through 5, 7, 9, 11 and 13, so the later ones are
  // brighter.
  for (int i = 0; i < 5; ++i) {
    QPainterPath stripe;
    const double x = 440 + i * 18;
    stripe.moveTo(x, 56);
    stripe.lineTo(x + 20, 0);
    stripe.lineTo(x + 26, 0);
    stripe.lineTo(x + 6, 56);
    stripe.closeSubpath();
    p.fillPath(stripe, QColor(255, 255, 255, 5 + i * 2));
  }
  p.setPen(QPen(kLine, 1));
  p.drawLine(QPointF(0, 56.5), QPointF(kWindowWidth, 56.5));
  p.setPen(QPen(kAccent, 2));
  // A 2-wide accent stub runs under the first 120 units of the header line; the footer mirrors it
  // at its right end.
  p.drawLine(QPointF(0, 57), QPointF(120, 57));
  // Divider between the logo and the model name.
  p.setPen(QPen(kLineHigh, 1));
  p.drawLine(QPointF(204.5, 18), QPointF(204.5, 40));

  // Tab rail.
  p.setPen(QPen(kLine, 1));
  p.drawLine(QPointF(20, 96.5), QPointF(780, 96.5));

  // Footer band.
  QLinearGradient footer(0, 548, 0, kWindowHeight);
  footer.setColorAt(0, QColor(20, 23, 29));
  footer.setColorAt(1, QColor(11, 12, 15));
  p.fillRect(QRectF(0, 548, kWindowWidth, kWindowHeight - 548), footer);
  p.setPen(QPen(kLine, 1));
  p.drawLine(QPointF(0, 548.5), QPointF(kWindowWidth, 548.5));
  p.setPen(QPen(kAccent, 2));
  p.drawLine(QPointF(kWindowWidth - 120, 548), QPointF(kWindowWidth, 548));
  p.restore();

  // Outline of the whole window, with accent on the two bevels.
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(kLineHigh, 1.5));
  p.drawPath(shape);
  p.setPen(QPen(kAccent, 2.5, Qt::SolidLine, Qt::FlatCap));
  // Each accent line follows a 28-unit bevel, placed 0.8 inside the window's edges.
  p.drawLine(QPointF(0.8, 28), QPointF(28, 0.8));
  p.drawLine(QPointF(kWindowWidth - 0.8, kWindowHeight - 28), QPointF(kWindowWidth - 28, kWindowHeight - 0.8));
}

// ---- Main page ------------------------------------------------------------------------

void paintLeaderLines(QPainter& p, const SkinDescription& skin, const MouseArt& mouse) {
  p.save();
  // For each button slot, a line runs from just outside the slot's inner side horizontally to an
  // elbow, then straight to the slot's anchor on the mouse. The slot's column is decided by which
  // half of the window its left edge falls in.
  for (int s = 0; s < kButtonSlots; ++s) {
    const ElementRect& r = skin.main[slotElement(s)].rect;
    const bool leftColumn = r.x < kWindowWidth / 2;
    const double y = r.y + r.height / 2.0;
    const QPointF start(leftColumn ? r.x + r.width + 3 : r.x - 3, y);
    const QPointF end = mouse.anchor(s);
    // The elbow stays on the slot's side of the anchor, offset by half the vertical distance plus
    // 14. With the anchor at (300, 200) and a left-column slot centred at y = 150, the elbow is at
    // (261, 150).
    const QPointF elbow(
        leftColumn ? end.x() - std::abs(end.y() - y) * 0.5 - 14 : end.x() + std::abs(end.y() - y) * 0.5 + 14, y);
    p.setPen(QPen(QColor(88, 96, 112), 1));
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(QPolygonF({start, elbow, end}));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(88, 96, 112));
    // A dim dot marks the slot end of the line and a bright one marks the mouse end.
    p.drawEllipse(start, 2.2, 2.2);
    p.setBrush(kBright);
    p.drawEllipse(end, 2.4, 2.4);
  }
  p.restore();
}

void paintMainBackground(QPainter& p, const SkinDescription& skin) {
  paintCard(p, QRectF(20, 104, 760, 232));
  // A stage of light under the mouse.
  const ElementRect frame = mainMouseFrame();
  // The light's centre is 55% of the way down the mouse frame; the two floor rings sit 82 below
  // it.
  const QPointF centre(frame.x + frame.width / 2.0, frame.y + frame.height * 0.55);
  drawRadialLight(p, centre, 150, QColor(60, 80, 120), 70);
  p.setPen(QPen(QColor(255, 255, 255, 16), 1));
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(centre + QPointF(0, 82), 118, 22);
  p.setPen(QPen(QColor(255, 36, 66, 60), 1));
  p.drawEllipse(centre + QPointF(0, 82), 92, 16);
  // Lit dimly, so that a lit button of a hovered slot stands out against it.
  MouseArt(toRectF(frame)).draw(p, QColor(150, 18, 40));
  // Each slot carries the mouse's own number of its button, the one the mouse reports.
  for (int s = 0; s < kButtonSlots; ++s)
    paintSlotBadge(p, skin.main[slotElement(s)].rect, slotDeviceButton[static_cast<std::size_t>(s)]);

  // DPI card with one inset row per level; each row has the same vertical gradient, so a
  // knob drawn on any stop matches the background of every other stop.
  paintCard(p, QRectF(20, 340, 600, 198));
  for (int k = 0; k < kDpiLevels; ++k) {
    const ElementRect& stop = skin.main[dpiStopElement(k, 0)].rect;
    // Each row reaches 2 units above and below its stops and is inset half a unit for the border:
    // a stop 20 tall at y = 380 gives a row starting at 378.5 and 23 tall.
    const QRectF row(24.5, stop.y - 2 + 0.5, 590, stop.height + 4 - 1);
    QLinearGradient g(row.topLeft(), row.bottomLeft());
    g.setColorAt(0, QColor(24, 27, 34));
    g.setColorAt(1, QColor(18, 20, 26));
    p.setPen(QPen(QColor(34, 38, 46), 1));
    p.setBrush(g);
    p.drawRoundedRect(row, 4, 4);
    // Track end caps just outside the first and last stop.
    const ElementRect& last = skin.main[dpiStopElement(k, kDpiStops - 1)].rect;
    const double cy = stop.y + stop.height / 2.0;
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(60, 66, 78));
    // The caps are 3 wide and 10 tall, with a one-unit gap before the first stop and after the
    // last.
    p.drawRoundedRect(QRectF(stop.x - 4, cy - 5, 3, 10), 1, 1);
    p.drawRoundedRect(QRectF(last.x + last.width + 1, cy - 5, 3, 10), 1, 1);
  }
  p.setPen(QPen(kLine, 1));
  // A divider under each card's title row, at 364.5 so that it sits on a pixel centre.
  p.drawLine(QPointF(24, 364.5), QPointF(614, 364.5));
  paintCard(p, QRectF(628, 340, 152, 198));
  p.setPen(QPen(kLine, 1));
  p.drawLine(QPointF(632, 364.5), QPointF(776, 364.5));
}

// ---- Advanced page --------------------------------------------------------------------

void paintControlField(QPainter& p, const ElementRect& r) {
  // The child control covers the box itself; the frame lies just outside it.
  const QRectF outer(r.x - 2.5, r.y - 2.5, r.width + 5, r.height + 5);
  // The frame lies 2.5 outside the box on each side, making it 5 wider and 5 taller in all.
  p.setPen(QPen(kLineHigh, 1));
  p.setBrush(QColor(0, 0, 0));
  p.drawRoundedRect(outer, 3, 3);
  p.fillRect(toRectF(r), QColor(0, 0, 0));
}

void paintAdvancedBackground(QPainter& p, const SkinDescription& skin) {
  paintCard(p, QRectF(20, 104, 432, 436));
  paintCard(p, QRectF(464, 104, 316, 436));
  using A = AdvancedElement;
  for (A i :
       {A::MacrosHeading, A::StepsHeading, A::PointerHeading, A::WheelHeading, A::FireHeading, A::PlaybackHeading})
    paintHeadingBand(p, skin.advanced[i].rect);
  // The four named boxes get only a frame; the controls placed on them cover the inside.
  for (const NamedBox* box : {&skin.macroList, &skin.nameEdit, &skin.stepList, &skin.repeatEdit})
    paintControlField(p, box->rect);
}

// ---- Colour page ----------------------------------------------------------------------

void paintPreview(QPainter& p, const ElementRect& area, const QColor& light) {
  p.save();
  p.setClipRect(toRectF(area));
  const QRectF box = toRectF(area);
  // The floor point is 40 above the area's bottom. The three rings around it shrink by 36 across
  // and 6 down at each step.
  const QPointF floor(box.center().x(), box.bottom() - 40);
  // Without a valid light colour, the backdrop uses a dim grey at alpha 30 and the floor light is
  // skipped.
  drawRadialLight(p, box.center(), 200, light.isValid() ? light : QColor(70, 76, 90), light.isValid() ? 70 : 30);
  p.setPen(QPen(QColor(255, 255, 255, 18), 1));
  p.setBrush(Qt::NoBrush);
  for (int i = 0; i < 3; ++i) p.drawEllipse(floor, 150 - i * 36, 26 - i * 6);
  const double scale = 1.45;
  // The mouse frame is 130 by 220 scaled by 1.45, giving 188.5 by 319; it is centred across the
  // area and 26 below its top.
  const QRectF frame(box.center().x() - 65 * scale, box.top() + 26, 130 * scale, 220 * scale);
  if (light.isValid()) drawRadialLight(p, floor, 160, light, 120);
  MouseArt(frame).draw(p, light);
  p.restore();
}

void paintColourBackground(QPainter& p, const SkinDescription& skin, const QColor& light) {
  paintCard(p, QRectF(20, 104, 310, 436));
  paintCard(p, QRectF(342, 104, 438, 436));
  using C = ColourElement;
  for (C i : {C::ModeHeading, C::DpiHeading, C::PreviewHeading}) paintHeadingBand(p, skin.colour[i].rect);
  paintPreview(p, skin.colour[C::Preview].rect, light);
}

}  // namespace

// Uses the same column test as the leader lines. The badge is 30 wide and as tall as the slot; it
// ends 4 units left of a left-column slot or starts 4 units right of a right-column one.
QRectF slotBadgeRect(const ElementRect& slot) {
  const bool leftColumn = slot.x < kWindowWidth / 2;
  return {leftColumn ? slot.x - 34.0 : slot.x + slot.width + 4.0, static_cast<double>(slot.y), 30.0,
          static_cast<double>(slot.height)};
}

void paintSlotBadge(QPainter& p, const ElementRect& slot, int number) {
  const QRectF badge = slotBadgeRect(slot);
  const QPainterPath shape = bevelledRect(badge.adjusted(0.5, 0.5, -0.5, -0.5), 6);
  fillVertical(p, shape, QColor(34, 38, 47), QColor(22, 25, 31));
  p.setPen(QPen(palette::kLine, 1));
  p.setBrush(Qt::NoBrush);
  p.drawPath(shape);
  const std::string digit = std::to_string(number);
  const double h = 12;
  // The digit is measured at height 12 and shifted back by half its width and height, so it is
  // centred in the badge.
  const double w = strokeTextWidth(digit, h, 1);
  drawStrokeText(p, digit, QPointF(badge.center().x() - w / 2, badge.center().y() - h / 2), h, 1, QColor(200, 206, 216),
                 0.0, 0.16);
}

QImage renderPage(const SkinDescription& skin, Page page, State state, int scale, const QColor& light) {
  QImage img = blankImage(kWindowWidth, kWindowHeight, scale);
  QPainter p(&img);
  beginPainter(p, scale);
  paintWindowBase(p);
  switch (page) {
    case Page::Main:
      paintMainBackground(p, skin);
      // The main page draws its own elements from just after the common run to the end of the
      // table, which includes Applications.
      paintElements(p, skin.main, static_cast<int>(MainElement::LastCommon) + 1,
                    static_cast<int>(kMainElementCount) - 1, state);
      // The leader lines are drawn after the elements, so they lie over them.
      paintLeaderLines(p, skin, MouseArt(toRectF(mainMouseFrame())));
      break;
    case Page::Advanced:
      paintAdvancedBackground(p, skin);
      paintElements(p, skin.advanced, 0, static_cast<int>(kAdvancedElementCount) - 1, state);
      break;
    case Page::Colour:
      paintColourBackground(p, skin, light);
      paintElements(p, skin.colour, 0, static_cast<int>(kColourElementCount) - 1, state);
      break;
  }
  // The common strip is drawn last, on top of every page, in the same state as the rest of the
  // image.
  paintElements(p, skin.main, 0, static_cast<int>(MainElement::LastCommon), state);
  // The common strip's one member past its run; the main page drew it with its own elements.
  if (page != Page::Main) {
    const int applications = static_cast<int>(MainElement::Applications);
    paintElements(p, skin.main, applications, applications, state);
  }
  return img;
}

QImage renderDpiKnob(const SkinDescription& skin, int scale) {
  // The knob's background is the main page at the first stop, so it matches every stop.
  const ElementRect stop = skin.main[dpiStopElement(0, 0)].rect;
  const QImage page = renderPage(skin, Page::Main, State::Normal, scale);
  // The copy is taken in pixels, so the stop's rectangle is multiplied by the scale. The new
  // painter is scaled again so that paintDpiKnob draws in window units.
  QImage img = page.copy(stop.x * scale, stop.y * scale, stop.width * scale, stop.height * scale);
  QPainter p(&img);
  beginPainter(p, scale);
  paintDpiKnob(p, stop);
  return img;
}

QImage renderMainMask() {
  // The mask is always drawn at scale 1, with antialiasing off, so each pixel is either black
  // (inside the window shape) or white.
  QImage img(kWindowWidth, kWindowHeight, QImage::Format_RGB32);
  img.fill(Qt::white);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing, false);
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::black);
  p.drawPath(mainWindowShape());
  return img;
}

}  // namespace kov::skin
