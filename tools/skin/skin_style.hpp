#pragma once
// The look shared by every image: the palette, the element states, and a few drawing helpers
// (panels, bevelled outlines, glows, an angular stroke lettering for the few words and digits
// that are part of the artwork rather than captions).
//
// Everything is drawn in logical pixels; a painter scaled by 2 gives the 2x images. Outlines
// of one logical pixel sit on pixel centres (x + 0.5), so they are crisp at 1x and 2x alike.

#include <QColor>
#include <QPainter>
#include <QPainterPath>
#include <QRectF>
#include <string_view>

#include "core/ui/skin_layout.hpp"

namespace kov::skin {

// Which of the three state images is being drawn: every element at rest, lit, or pressed
// (selected).
enum class State { Normal, Over, Down };

namespace palette {
inline const QColor kOutside{0, 0, 0};  // beyond the window's shape (cut by the mask)
inline const QColor kBase{13, 15, 19};  // window background
inline const QColor kBaseLow{9, 10, 13};
inline const QColor kPanel{21, 24, 30};  // cards
inline const QColor kPanelHigh{28, 32, 40};
inline const QColor kField{8, 9, 12};   // sunken fields (child controls, slots)
inline const QColor kLine{40, 45, 55};  // hairlines and outlines at rest
inline const QColor kLineHigh{62, 69, 82};
inline const QColor kMuted{110, 118, 132};    // symbols at rest
inline const QColor kBright{232, 236, 242};   // symbols lit
inline const QColor kAccent{255, 36, 66};     // the one accent colour
inline const QColor kAccentDeep{92, 10, 24};  // pressed fill: red text stays readable on it
inline const QColor kAccentDark{48, 8, 15};
}  // namespace palette

// The lighting colours of the mouse, by DPI level: blue, pink, red, purple.
[[nodiscard]] QColor levelColour(int level);

[[nodiscard]] QRectF toRectF(const ElementRect& r);
// A rectangle inset so that a one-pixel outline drawn on it lies on pixel centres.
[[nodiscard]] QRectF hairline(const ElementRect& r, double inset = 0.0);

// A rectangle with its top-left and bottom-right corners cut off at 45 degrees.
[[nodiscard]] QPainterPath bevelledRect(const QRectF& r, double cut);
[[nodiscard]] QPainterPath roundedRect(const QRectF& r, double radius);

// A soft light: the path's outline stroked wide and faint, then narrower and stronger.
void drawGlow(QPainter& p, const QPainterPath& path, const QColor& colour, double reach, int alpha = 90);
// A radial light of the given colour fading out from the centre.
void drawRadialLight(QPainter& p, const QPointF& centre, double radius, const QColor& colour, int alpha);

// Vertical two-colour gradient fill.
void fillVertical(QPainter& p, const QPainterPath& path, const QColor& top, const QColor& bottom);

// Angular lettering for the artwork (logo, slot numbers): capitals K O V G L I D E Q R and
// digits 1..6 on a 4 x 6 grid. Returns the outline strokes as one path of the given cap
// height, starting at the top-left corner; `italic` slants it forward.
[[nodiscard]] QPainterPath strokeText(std::string_view text, QPointF topLeft, double height, double spacing,
                                      double italic = 0.0);
[[nodiscard]] double strokeTextWidth(std::string_view text, double height, double spacing);
// Draws strokeText with a square-capped pen proportional to the height.
void drawStrokeText(QPainter& p, std::string_view text, QPointF topLeft, double height, double spacing,
                    const QColor& colour, double italic = 0.0, double weight = 0.16);

}  // namespace kov::skin
