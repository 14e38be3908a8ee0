#pragma once
// Whole-window images: the three pages in each state, the DPI knob and the window mask.

#include <QColor>
#include <QImage>

#include "skin_description.hpp"
#include "skin_style.hpp"

namespace kov::skin {

enum class Page { Main, Advanced, Colour };

// A page with every element in `state`, at `scale` times the logical size. On the colour
// page `light` colours the lighting preview (an invalid colour shows it unlit); the other
// pages ignore it.
[[nodiscard]] QImage renderPage(const SkinDescription& skin, Page page, State state, int scale,
                                const QColor& light = QColor());

// The knob drawn on the chosen DPI stop, the size of one stop.
[[nodiscard]] QImage renderDpiKnob(const SkinDescription& skin, int scale);

// The badge beside a button slot (its rectangle given), on the side away from the mouse, and
// the badge drawn there with a number: the mouse's own number of the slot's button.
[[nodiscard]] QRectF slotBadgeRect(const ElementRect& slot);
void paintSlotBadge(QPainter& p, const ElementRect& slot, int number);

// The main window's mask at 1x: black inside the window, white outside, no antialiasing, so
// that the shape is exactly the pixels below the brightness threshold.
[[nodiscard]] QImage renderMainMask();

}  // namespace kov::skin
