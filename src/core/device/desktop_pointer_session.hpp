#pragma once
// The tool's changes to the desktop's pointer settings over one run. The apply step sets the
// speed and the wheel lines; the exit puts back the speed the desktop had before the tool first
// changed it in this run, rather than a fixed default that would throw away the user's own
// choice. The wheel lines stay as applied, a setting the user chose for this mouse.
//
// The speed found is kept in memory and, before the first change, in a small file in the user's
// folder: a run that ends without its exit sequence (a crash, a kill) leaves it there, and the
// next run takes it over and restores it at its own exit. A kept value is dropped when the
// desktop no longer holds the value the tool last set: someone changed it since, and that newer
// choice wins. A restore the desktop refuses (the mouse already gone) stays kept for next time.

#include <optional>
#include <string>

#include "core/common/ini_file.hpp"
#include "core/device/system_services.hpp"

namespace kov {

class DesktopPointerSession {
 public:
  DesktopPointerSession(DesktopPointer& desktop, IniFiles& ini, std::string keepFile);

  [[nodiscard]] bool offers(PointerSetting setting) const { return desktop_.offers(setting); }
  // Asks the desktop for the setting in force; only when it answers, sets it to the desktop's
  // value for toolValue (speed 1..20, lines 1..10). Returns whether the desktop answered.
  bool set(PointerSetting setting, int toolValue);
  // Puts back the speed found before the tool's first change; nothing when it changed none.
  void restore();

 private:
  void keep(double set);  // speedBefore_ and the value set, on disk
  void forget();          // nothing kept, in memory or on disk
  void write(const std::string& before, const std::string& set);

  DesktopPointer& desktop_;
  IniFiles& ini_;
  std::string keepFile_;
  std::optional<double> speedBefore_;
  std::optional<double> speedSet_;  // the value the tool last wrote, as kept on disk
};

}  // namespace kov
