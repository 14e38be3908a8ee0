/*
 * Maps the tool's speed and wheel lines onto desktop units by clamping each value and then scaling
 * it linearly.
 */
#include "core/device/pointer_scales.hpp"

#include <algorithm>

namespace kov {

namespace {
constexpr int kDefaultSpeed = 10;
constexpr int kSlowestSpeed = 1;
constexpr int kFastestSpeed = 18;  // the page's fastest; 19 and 20 read as 18
}  // namespace

double libinputAccelSpeed(int speed) noexcept {
  const int s = std::clamp(speed, kSlowestSpeed, kFastestSpeed);
  // Each side divides by its own span, 9 below and 8 above: speed 4 gives -6/9 = -0.667, and speed
  // 14 gives 4/8 = 0.5.
  if (s <= kDefaultSpeed) return static_cast<double>(s - kDefaultSpeed) / (kDefaultSpeed - kSlowestSpeed);
  return static_cast<double>(s - kDefaultSpeed) / (kFastestSpeed - kDefaultSpeed);
}

double xAccelerationFactor(int speed) noexcept { return std::clamp(speed, 1, 20) / 5.0; }

double plasmaScrollFactor(int lines) noexcept { return std::clamp(lines, 1, 10) / 3.0; }

}  // namespace kov
