#pragma once
// The system's pointer speed and wheel lines through SystemParametersInfoW: the classic 1..20
// mouse speed (10 the default) and the lines a wheel notch scrolls, each written to the user's
// profile and announced to every window (SPIF_UPDATEINIFILE | SPIF_SENDCHANGE).
//
// SPI_SETMOUSESPEED takes its value in pvParam, not uiParam (the documented form; Wine reads
// uiParam and stores 0, so under Wine the speed is tested by what the call was given).

#include <cstdint>
#include <functional>

#include "core/device/system_services.hpp"

namespace kov {

// One SystemParametersInfoW call: the action, uiParam, pvParam and fWinIni it was given; for a
// get, pvParam points at the value to fill. True when the system took it.
using SystemParametersCall = std::function<bool(unsigned action, unsigned uiParam, void* pvParam, unsigned winIni)>;

// The real SystemParametersInfoW.
[[nodiscard]] SystemParametersCall systemParametersInfo();

class WinDesktopPointer final : public DesktopPointer {
 public:
  explicit WinDesktopPointer(SystemParametersCall call = systemParametersInfo()) : call_(std::move(call)) {}

  [[nodiscard]] std::string_view name() const override { return "windows"; }
  [[nodiscard]] bool offers(PointerSetting) const override { return true; }
  [[nodiscard]] std::optional<double> read(PointerSetting setting) override;
  bool write(PointerSetting setting, double value) override;
  // Speed 1..20 and lines 1..10 (clamped) are the system's own units.
  [[nodiscard]] double desktopValue(PointerSetting setting, int toolValue) const override;

 private:
  SystemParametersCall call_;
};

}  // namespace kov
