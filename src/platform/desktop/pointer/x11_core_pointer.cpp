#include "platform/desktop/pointer/x11_core_pointer.hpp"

#include <algorithm>
#include <cmath>

#include "core/device/pointer_scales.hpp"
#include "platform/desktop/pointer/x11_errors.hpp"

namespace kov {

namespace {
// The factor is written as hundredths: every factor of the scale (speed / 5) is exact, and a
// user's own n/d comes back to within 0.005.
constexpr int kDenominator = 100;
}  // namespace

std::optional<double> X11CorePointer::read(PointerSetting setting) {
  if (!offers(setting)) return std::nullopt;
  int numerator = 0, denominator = 0, threshold = 0;
  XGetPointerControl(display_.get(), &numerator, &denominator, &threshold);
  if (denominator <= 0) return std::nullopt;
  return static_cast<double>(numerator) / denominator;
}

bool X11CorePointer::write(PointerSetting setting, double value) {
  if (!offers(setting) || !std::isfinite(value)) return false;
  const IgnoreX11Errors guard(display_.get());
  const auto numerator = static_cast<int>(std::lround(std::clamp(value, 0.01, 100.0) * kDenominator));
  XChangePointerControl(display_.get(), True, False, numerator, kDenominator, 0);
  return true;
}

double X11CorePointer::desktopValue(PointerSetting, int toolValue) const { return xAccelerationFactor(toolValue); }

}  // namespace kov
