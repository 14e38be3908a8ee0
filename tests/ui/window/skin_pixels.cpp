/*
 * Decodes a page's three state images from the skins folder and compares a composed window image
 * against them pixel by pixel. checkState looks only at the pixels where two state images differ
 * clearly, and counts how many of those the composed image copies exactly. samePixels demands an
 * exact match over a whole rectangle. textColour picks the pixel that strays furthest from a
 * background, and hueOf sorts that colour into broad bands that assertions can name. checkState
 * and textColour read the same coordinates in every image they are given, so those images must
 * share one coordinate space.
 */
#include "skin_pixels.hpp"

#include <QColor>
#include <algorithm>
#include <cstdlib>
#include <sstream>

#include "ui/window/page_painter.hpp"

namespace kov::wintest {

namespace {

// Two state images "differ clearly" at a pixel when a channel differs by more than this: far
// above JPEG noise, far below the change between an element at rest and lit.
constexpr int kClearDifference = 24;
// A state needs at least this many clearly different pixels in an element to be told apart.
constexpr int kMinTellingPixels = 20;
// Share of the telling pixels that must equal the expected image; captions cover the rest.
constexpr double kMinMatchingShare = 0.6;

// Takes the largest single-channel gap, not the sum. For example, (10,200,30) against (40,190,30)
// gives 30, which is above kClearDifference.
int channelDistance(QRgb a, QRgb b) {
  return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
}

}  // namespace

const char* stateName(State s) {
  switch (s) {
    case State::Normal:
      return "normal";
    case State::Over:
      return "over";
    case State::Down:
      return "down";
  }
  // Reached only for a value outside the three enumerators, such as one cast from an int.
  return "?";
}

QImage skinImage(const QString& name) {
  // A missing file gives a null image, which is returned as it is. Otherwise the image is
  // converted to RGB32, so every state image comes in one known format for the exact pixel
  // comparisons below.
  const QImage image(QStringLiteral(KOV_RES_DIR "/skins/") + name);
  return image.isNull() ? image : image.convertToFormat(QImage::Format_RGB32);
}

StateImages::StateImages(Page page) {
  const PageImages names = pageImages(page);
  // The order must follow the State values 0, 1 and 2, because of() indexes this array by the
  // enum.
  images = {skinImage(QString::fromLatin1(names.normal)), skinImage(QString::fromLatin1(names.over)),
            skinImage(QString::fromLatin1(names.down))};
}

std::string checkState(const QImage& composed, const QRect& rect, const StateImages& images, State expected) {
  std::ostringstream problems;
  const QImage& want = images.of(expected);
  // Each other state is checked on its own and problems accumulate, so one message can report
  // against both other states.
  for (State other : {State::Normal, State::Over, State::Down}) {
    if (other == expected) continue;
    const QImage& alt = images.of(other);
    int telling = 0, matching = 0, matchingOther = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
      for (int x = rect.left(); x <= rect.right(); ++x) {
        const QRgb w = want.pixel(x, y), a = alt.pixel(x, y);
        // Where the two state images nearly agree, a pixel cannot show which one was copied, so it
        // is skipped.
        if (channelDistance(w, a) <= kClearDifference) continue;
        ++telling;
        const QRgb c = composed.pixel(x, y);
        // Equality is exact. A pixel under a caption matches neither image, so matching plus
        // matchingOther can fall short of telling.
        matching += c == w;
        matchingOther += c == a;
      }
    // Too few telling pixels is reported as a problem rather than passed, since the check could
    // not tell the states apart.
    if (telling < kMinTellingPixels) {
      problems << stateName(expected) << " and " << stateName(other) << " images hardly differ here (" << telling
               << " pixels); ";
      continue;
    }
    // For example, 100 telling pixels with 55 matching gives 0.55, below 0.6, so the counts for
    // both states go into the message.
    const double share = static_cast<double>(matching) / telling;
    if (share < kMinMatchingShare)
      problems << "of " << telling << " pixels telling " << stateName(expected) << " from " << stateName(other) << ", "
               << matching << " match " << stateName(expected) << " and " << matchingOther << " match "
               << stateName(other) << "; ";
  }
  return problems.str();
}

bool samePixels(const QImage& composed, const QRect& rect, const QImage& source, QPoint sourceOrigin) {
  // Walks offsets from the rect's top-left corner so that the same offset lands in both images,
  // and stops at the first mismatch.
  for (int y = 0; y < rect.height(); ++y)
    for (int x = 0; x < rect.width(); ++x)
      if (composed.pixel(rect.x() + x, rect.y() + y) != source.pixel(sourceOrigin.x() + x, sourceOrigin.y() + y))
        return false;
  return true;
}

QColor textColour(const QImage& composed, const QRect& rect, const QImage& background) {
  // best starts at kClearDifference, so only a pixel whose summed channel gap exceeds 24 can be
  // chosen. If none does, colour stays a default QColor, which is invalid, and hueOf turns it into
  // None. The strict > keeps the first pixel in row order on a tie.
  int best = kClearDifference;
  QColor colour;
  for (int y = rect.top(); y <= rect.bottom(); ++y)
    for (int x = rect.left(); x <= rect.right(); ++x) {
      const QRgb c = composed.pixel(x, y), b = background.pixel(x, y);
      const int d = std::abs(qRed(c) - qRed(b)) + std::abs(qGreen(c) - qGreen(b)) + std::abs(qBlue(c) - qBlue(b));
      if (d > best) {
        best = d;
        colour = QColor(c);
      }
    }
  return colour;
}

Hue hueOf(const QColor& c) {
  if (!c.isValid()) return Hue::None;
  const int r = c.red(), g = c.green(), b = c.blue();
  // The bands are tested in order and the first that fits wins. For example, (200,200,90) is
  // Yellow and (170,80,90) is Red. (120,130,140) has a top of 140 and a spread of 20, so it is
  // Grey.
  if (r >= 180 && g >= 180 && b >= 180) return Hue::White;
  if (r >= 180 && g >= 180 && b <= 100) return Hue::Yellow;
  if (r >= 160 && g <= 100 && b <= 100) return Hue::Red;
  if (std::max({r, g, b}) <= 170 && std::max({r, g, b}) - std::min({r, g, b}) <= 30) return Hue::Grey;
  return Hue::Other;
}

const char* hueName(Hue hue) {
  switch (hue) {
    case Hue::None:
      return "no text";
    case Hue::White:
      return "white";
    case Hue::Red:
      return "red";
    case Hue::Grey:
      return "grey";
    case Hue::Yellow:
      return "yellow";
    case Hue::Other:
      return "other";
  }
  return "?";
}

}  // namespace kov::wintest
