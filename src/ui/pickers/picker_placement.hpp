#pragma once
// Where the pickers go on the screen, and when a pointer is on its way into a category picker.
// Plain geometry in screen coordinates; screen is the available area of the screen that holds
// the main window.

#include <QPoint>
#include <QRect>
#include <QSize>

namespace kov {

// The main picker opens at anchor, just below the slot at its left edge. Without room below it
// opens above the slot instead (its bottom at the slot's top, slotHeight above the anchor), and
// it moves left or right as far as the screen needs.
[[nodiscard]] QPoint mainPickerPosition(QPoint anchor, int slotHeight, QSize picker, const QRect& screen);

// A category picker sits beside the main picker, dy below its top: on its right, or on its left
// where the right has no room; moved up or down into the screen.
[[nodiscard]] QPoint categoryPickerPosition(const QRect& mainPicker, QSize category, int dy, const QRect& screen);

// A question about the window: centred on the part of the window on the screen, and moved
// wholly onto the screen (its top-left corner first where the screen is smaller than it).
[[nodiscard]] QPoint questionPosition(const QRect& window, QSize question, const QRect& screen);

// Whether a pointer that moved from `from` to `to` is heading into target, a picker beside the
// one the pointer is in: it moves toward target's near side, and its line of travel meets that
// side. Such a move may cross other rows on the way without them taking over.
[[nodiscard]] bool headsInto(QPoint from, QPoint to, const QRect& target);

}  // namespace kov
