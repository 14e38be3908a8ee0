#include "platform/windows/desktop/win_desktop_pointer.hpp"

#include <windows.h>

#include <algorithm>
#include <cmath>

#include "platform/desktop/pointer/desktop_pointer_choice.hpp"

namespace kov {

namespace {

constexpr UINT kWriteAndAnnounce = SPIF_UPDATEINIFILE | SPIF_SENDCHANGE;

}  // namespace

SystemParametersCall systemParametersInfo() {
  return [](unsigned action, unsigned uiParam, void* pvParam, unsigned winIni) {
    return SystemParametersInfoW(action, uiParam, pvParam, winIni) != FALSE;
  };
}

std::optional<double> WinDesktopPointer::read(PointerSetting setting) {
  if (setting == PointerSetting::Speed) {
    int speed = 0;
    // Not a speed (Wine keeps 0 after the documented set): nothing to build on or restore.
    if (!call_(SPI_GETMOUSESPEED, 0, &speed, 0) || speed < 1 || speed > 20) return std::nullopt;
    return speed;
  }
  UINT lines = 0;
  if (!call_(SPI_GETWHEELSCROLLLINES, 0, &lines, 0)) return std::nullopt;
  return lines;
}

bool WinDesktopPointer::write(PointerSetting setting, double value) {
  const auto whole = static_cast<long long>(std::lround(value));
  if (setting == PointerSetting::Speed) {
    // The value itself travels in the pointer argument.
    const auto speed = static_cast<std::intptr_t>(std::clamp(whole, 1LL, 20LL));
    return call_(SPI_SETMOUSESPEED, 0, reinterpret_cast<void*>(speed), kWriteAndAnnounce);
  }
  const auto lines = static_cast<unsigned>(std::clamp(whole, 1LL, 100LL));
  return call_(SPI_SETWHEELSCROLLLINES, lines, nullptr, kWriteAndAnnounce);
}

double WinDesktopPointer::desktopValue(PointerSetting setting, int toolValue) const {
  return setting == PointerSetting::Speed ? std::clamp(toolValue, 1, 20) : std::clamp(toolValue, 1, 10);
}

// Windows has one pointer setting for every session: no desktop to tell apart.
DesktopEnvironment DesktopEnvironment::ofThisProcess() { return {}; }

std::unique_ptr<DesktopPointer> makeDesktopPointer(const DesktopEnvironment&) {
  return std::make_unique<WinDesktopPointer>();
}

}  // namespace kov
