#pragma once
// Reading a composed page back: which state image an element's pixels were copied from, and
// what colour a text drawn over an element has. The state images are decoded here on their
// own, at 1x, straight from res/skins, so a mix-up inside the window's image cache shows.

#include <QImage>
#include <QRect>
#include <QString>
#include <array>
#include <string>

#include "core/ui/pointer/main_pointer.hpp"

namespace kov::wintest {

enum class State { Normal = 0, Over = 1, Down = 2 };
[[nodiscard]] const char* stateName(State s);

[[nodiscard]] QImage skinImage(const QString& name);  // RGB32; null when missing

// The three state images of one page.
struct StateImages {
  explicit StateImages(Page page);
  [[nodiscard]] const QImage& of(State s) const { return images[static_cast<std::size_t>(s)]; }
  std::array<QImage, 3> images;
};

// Whether `rect` of `composed` shows state `expected` rather than each other state: over the
// pixels where the expected image and the other one differ clearly, most must equal the
// expected image exactly (texts drawn on top take the rest). Empty on success, else what was
// seen, for the failure message.
[[nodiscard]] std::string checkState(const QImage& composed, const QRect& rect, const StateImages& images,
                                     State expected);

// Whether every pixel of `rect` in `composed` equals `source` at `sourceOrigin` + offset.
[[nodiscard]] bool samePixels(const QImage& composed, const QRect& rect, const QImage& source, QPoint sourceOrigin);

// The colour of a text drawn into `rect` over `background` (the image the element's pixels
// come from): of the pixels that differ from the background, the one that differs most, which
// is a glyph's core and so the text colour itself. Invalid when no text was drawn.
[[nodiscard]] QColor textColour(const QImage& composed, const QRect& rect, const QImage& background);

enum class Hue { None, White, Red, Grey, Yellow, Other };
[[nodiscard]] Hue hueOf(const QColor& colour);
[[nodiscard]] const char* hueName(Hue hue);

}  // namespace kov::wintest
