#pragma once
// Draws one element in one state. Every look is clipped to its element's rectangle: the
// program shows a state by copying exactly that rectangle from the state image, so anything
// drawn outside it would never be seen.

#include <QPainter>

#include "skin_description.hpp"
#include "skin_style.hpp"

namespace kov::skin {

void paintElement(QPainter& p, const Element& e, State state);

// Paints every element of a table whose index is in [first, last] in the given state.
void paintElements(QPainter& p, const ElementTable& table, int first, int last, State state);

// The DPI knob as dpi_slider.jpg holds it: a stop at rest with the knob on it. Drawn at the
// origin in the size of `stop`; the caller has painted the stop's background there.
void paintDpiKnob(QPainter& p, const ElementRect& stop);

}  // namespace kov::skin
