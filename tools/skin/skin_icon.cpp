#include "skin_icon.hpp"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <cstdio>
#include <vector>

#include "skin_art.hpp"
#include "skin_style.hpp"

namespace kov::skin {
namespace {

struct IconShape {
  QPainterPath path;
  QColor fillTop;     // invalid: no fill
  QColor fillBottom;  // invalid: solid fillTop
  QColor stroke;      // invalid: no outline
  double strokeWidth = 0;
};

QPainterPath rounded(const QRectF& r, double radius) {
  QPainterPath p;
  p.addRoundedRect(r, radius, radius);
  return p;
}

QPainterPath line(QPointF a, QPointF b) {
  QPainterPath p;
  p.moveTo(a);
  p.lineTo(b);
  return p;
}

// The drawing on a 256 x 256 canvas: a dark tile, the mouse outlined in the accent colour,
// and three speed lines trailing it.
std::vector<IconShape> iconShapes() {
  const QColor accent = palette::kAccent;
  std::vector<IconShape> shapes;
  shapes.push_back(
      {rounded(QRectF(8, 8, 240, 240), 52), QColor(40, 45, 56), QColor(10, 11, 15), QColor(58, 64, 78), 4});

  const MouseArt mouse(QRectF(104, 34, 104, 176));
  // Glow: the outline stroked wide and faint, then narrower.
  for (int i = 3; i >= 1; --i) {
    QColor glow = accent;
    glow.setAlpha(34 * (4 - i));
    shapes.push_back({mouse.body(), QColor(), QColor(), glow, 6.0 + 7.0 * i});
  }
  shapes.push_back({mouse.body(), QColor(52, 58, 72), QColor(18, 20, 26), accent, 7});
  // Button split and the wheel.
  QPainterPath split;
  split.moveTo(156, 38);
  split.lineTo(156, 102);
  split.moveTo(112, 106);
  split.quadTo(156, 96, 200, 106);
  shapes.push_back({split, QColor(), QColor(), accent, 5});
  shapes.push_back({rounded(QRectF(149, 52, 14, 34), 7), accent, QColor(), QColor(), 0});
  // Speed lines, fading towards the tail.
  const double ys[3] = {108, 136, 164};
  const double xs[3] = {44, 28, 52};
  for (int i = 0; i < 3; ++i) {
    QColor c = accent;
    c.setAlpha(255 - 60 * i);
    QPainterPath l = line(QPointF(xs[i], ys[i]), QPointF(88, ys[i]));
    shapes.push_back({l, QColor(), QColor(), c, 10});
  }
  return shapes;
}

std::string number(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2f", v);
  std::string s = buf;
  while (!s.empty() && s.back() == '0') s.pop_back();
  if (!s.empty() && s.back() == '.') s.pop_back();
  return s == "-0" ? "0" : s;
}

std::string svgPath(const QPainterPath& path) {
  std::string d;
  for (int i = 0; i < path.elementCount(); ++i) {
    const QPainterPath::Element e = path.elementAt(i);
    if (e.isMoveTo()) {
      d += "M" + number(e.x) + " " + number(e.y);
    } else if (e.isLineTo()) {
      d += "L" + number(e.x) + " " + number(e.y);
    } else if (e.isCurveTo()) {
      const QPainterPath::Element c2 = path.elementAt(i + 1);
      const QPainterPath::Element end = path.elementAt(i + 2);
      d += "C" + number(e.x) + " " + number(e.y) + " " + number(c2.x) + " " + number(c2.y) + " " + number(end.x) + " " +
           number(end.y);
      i += 2;
    }
  }
  return d;
}

std::string hex(const QColor& c) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "#%02x%02x%02x", c.red(), c.green(), c.blue());
  return buf;
}

std::string opacity(const QColor& c) { return number(c.alphaF()); }

}  // namespace

QImage renderIcon(int size) {
  QImage img(size, size, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::transparent);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing, true);
  p.scale(size / double(kIconSize), size / double(kIconSize));
  for (const auto& s : iconShapes()) {
    if (s.fillTop.isValid()) {
      if (s.fillBottom.isValid()) {
        const QRectF b = s.path.boundingRect();
        QLinearGradient g(b.topLeft(), b.bottomLeft());
        g.setColorAt(0, s.fillTop);
        g.setColorAt(1, s.fillBottom);
        p.setBrush(g);
      } else {
        p.setBrush(s.fillTop);
      }
    } else {
      p.setBrush(Qt::NoBrush);
    }
    if (s.stroke.isValid())
      p.setPen(QPen(s.stroke, s.strokeWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    else
      p.setPen(Qt::NoPen);
    p.drawPath(s.path);
  }
  return img;
}

std::string iconSvg() {
  const auto shapes = iconShapes();
  std::string defs;
  std::string body;
  int gradient = 0;
  for (const auto& s : shapes) {
    std::string attrs = " d=\"" + svgPath(s.path) + "\"";
    if (s.fillTop.isValid() && s.fillBottom.isValid()) {
      const QRectF b = s.path.boundingRect();
      const std::string id = "g" + std::to_string(gradient++);
      defs += "    <linearGradient id=\"" + id + "\" gradientUnits=\"userSpaceOnUse\" x1=\"0\" y1=\"" +
              number(b.top()) + "\" x2=\"0\" y2=\"" + number(b.bottom()) + "\">\n" +
              "      <stop offset=\"0\" stop-color=\"" + hex(s.fillTop) + "\"/>\n" +
              "      <stop offset=\"1\" stop-color=\"" + hex(s.fillBottom) + "\"/>\n" + "    </linearGradient>\n";
      attrs += " fill=\"url(#" + id + ")\"";
    } else if (s.fillTop.isValid()) {
      attrs += " fill=\"" + hex(s.fillTop) + "\"";
      if (s.fillTop.alpha() != 255) attrs += " fill-opacity=\"" + opacity(s.fillTop) + "\"";
    } else {
      attrs += " fill=\"none\"";
    }
    if (s.stroke.isValid()) {
      attrs += " stroke=\"" + hex(s.stroke) + "\" stroke-width=\"" + number(s.strokeWidth) +
               "\" stroke-linecap=\"round\" stroke-linejoin=\"round\"";
      if (s.stroke.alpha() != 255) attrs += " stroke-opacity=\"" + opacity(s.stroke) + "\"";
    }
    body += "  <path" + attrs + "/>\n";
  }
  const std::string size = std::to_string(kIconSize);
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<!-- KOV Glide application icon; generated by tools/skin (kov_gen_skin), do not edit. -->\n"
         "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
         size + "\" height=\"" + size + "\" viewBox=\"0 0 " + size + " " + size + "\">\n  <defs>\n" + defs +
         "  </defs>\n" + body + "</svg>\n";
}

}  // namespace kov::skin
