/*
 * Computes screen positions for the main picker, a category picker and the warning, each clamped
 * into the given screen area by within, and tests whether a pointer's move aims at a neighbouring
 * picker.
 */
#include "ui/pickers/picker_placement.hpp"

#include <algorithm>

namespace kov {

namespace {

// start moved so that [start, start + length) lies in [low, high), or at low when it cannot.
int within(int start, int length, int low, int high) { return std::max(low, std::min(start, high - length)); }

}  // namespace

QPoint mainPickerPosition(QPoint anchor, int slotHeight, QSize picker, const QRect& screen) {
  const int bottom = screen.y() + screen.height();
  int y = anchor.y();
  if (y + picker.height() > bottom) {
    const int above = anchor.y() - slotHeight - picker.height();
    // For example, screen 0 to 1000, anchor y 950, slotHeight 30, picker 200 high: above is 720,
    // so it opens there; were above off the screen, it is clamped to end at the bottom instead.
    y = above >= screen.y() ? above : within(y, picker.height(), screen.y(), bottom);
  }
  return {within(anchor.x(), picker.width(), screen.x(), screen.x() + screen.width()), y};
}

QPoint categoryPickerPosition(const QRect& mainPicker, QSize category, int dy, const QRect& screen) {
  const int right = screen.x() + screen.width();
  int x = mainPicker.x() + mainPicker.width();
  if (x + category.width() > right) {
    const int left = mainPicker.x() - category.width();
    x = left >= screen.x() ? left : within(x, category.width(), screen.x(), right);
  }
  // The vertical clamp applies on whichever side the picker went.
  return {x, within(mainPicker.y() + dy, category.height(), screen.y(), screen.y() + screen.height())};
}

QPoint questionPosition(const QRect& window, QSize question, const QRect& screen) {
  const QRect seen = window.intersected(screen);
  // A window wholly off the screen centres the question on the screen itself.
  const QPoint centre = (seen.isEmpty() ? screen : seen).center();
  const QRect centred(QPoint(centre.x() - question.width() / 2, centre.y() - question.height() / 2), question);
  return {within(centred.x(), question.width(), screen.x(), screen.x() + screen.width()),
          within(centred.y(), question.height(), screen.y(), screen.y() + screen.height())};
}

bool headsInto(QPoint from, QPoint to, const QRect& target) {
  const bool onTheRight = target.x() > to.x();
  const int nearSide = onTheRight ? target.x() : target.x() + target.width();
  const int dx = to.x() - from.x();
  // A move away from the near side, or with no sideways travel, never counts; this also keeps dx
  // nonzero for the division.
  if (onTheRight ? dx <= 0 : dx >= 0) return false;
  // Where the line of travel meets the near side.
  const double y = from.y() + static_cast<double>(to.y() - from.y()) * (nearSide - from.x()) / dx;
  return y >= target.y() && y <= target.y() + target.height();
}

}  // namespace kov
