#pragma once
// What the skin tests share: the shipped skins folder, its layouts loaded once through the
// core's parser, image loading, the mask rule and rectangle helpers, and the lists of
// elements that have a role in the window.

#include <QImage>
#include <QRect>
#include <filesystem>
#include <string>
#include <vector>

#include "core/ui/skin_elements.hpp"
#include "core/ui/skin_layout.hpp"

namespace kov::skintest {

[[nodiscard]] std::filesystem::path skinsDir();

// Both languages' tables, loaded once from the shipped files.
[[nodiscard]] const SkinLayouts& shippedLayouts(Language language);

// An image file (or one of the skins folder, by name) decoded to 32-bit RGB; a null image when it cannot be read.
[[nodiscard]] QImage loadImageFile(const std::filesystem::path& file);
[[nodiscard]] QImage loadSkinImage(const std::string& name);

// The window's mask rule: a pixel whose red, green and blue are all above 100 is outside.
[[nodiscard]] inline bool outsideWindow(QRgb pixel) {
  return qRed(pixel) > 100 && qGreen(pixel) > 100 && qBlue(pixel) > 100;
}

[[nodiscard]] inline bool isEmpty(const ElementRect& r) { return r.width <= 0 || r.height <= 0; }
[[nodiscard]] inline QRect toQRect(const ElementRect& r) { return QRect(r.x, r.y, r.width, r.height); }
[[nodiscard]] inline ElementRect fromControlRect(const ControlRect& c) {
  return {c.left, c.top, c.right - c.left, c.bottom - c.top};
}
// True when the two rectangles share a pixel (touching edges do not).
[[nodiscard]] bool overlap(const ElementRect& a, const ElementRect& b);

// Share of the pixels of `rect` in which some channel of `a` and `b` differs by more than
// `threshold`.
[[nodiscard]] double differingShare(const QImage& a, const QImage& b, const QRect& rect, int threshold = 40);

// Element numbers with a role in the window (drawn, hit or copied from a state image).
[[nodiscard]] std::vector<int> mainRoleElements();
[[nodiscard]] std::vector<int> advancedRoleElements();
[[nodiscard]] std::vector<int> colourRoleElements();
// Of those, the ones whose look changes by state: the program copies them from the over or
// down image (the others are captions or values the program writes).
[[nodiscard]] std::vector<int> mainStatefulElements();
[[nodiscard]] std::vector<int> advancedStatefulElements();
[[nodiscard]] std::vector<int> colourStatefulElements();

[[nodiscard]] std::vector<int> range(int first, int last);
// Table indexes of a named element and of the first to last member of a run.
template <class E>
[[nodiscard]] constexpr int at(E element) {
  return static_cast<int>(element);
}
template <class E>
[[nodiscard]] std::vector<int> range(E first, E last) {
  return range(at(first), at(last));
}
// An element as a failure names it: its label and number ("apply (3)").
[[nodiscard]] std::string elementName(SkinLayoutFile file, int index);

}  // namespace kov::skintest
