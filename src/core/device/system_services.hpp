#pragma once
// Seams for the system services the device link uses besides the mouse itself.

#include <cstdint>
#include <optional>
#include <string_view>

namespace kov {

// The two desktop settings the apply step changes.
enum class PointerSetting : std::uint8_t { Speed, WheelLines };

// The desktop's pointer speed and wheel lines, in the desktop's own units (libinput's -1..1
// speed, X's acceleration factor, Plasma's scroll factor...). One backend per desktop family,
// chosen once at start-up. Use from the window's thread only.
class DesktopPointer {
 public:
  virtual ~DesktopPointer() = default;

  // Names the backend ("x11-libinput", "gnome", ...): a value kept on disk for a later restore
  // goes back only to the setting it was read from.
  [[nodiscard]] virtual std::string_view name() const = 0;
  // Whether this desktop lets the tool set it at all. When not, the window says so next to the
  // control instead of appearing to work.
  [[nodiscard]] virtual bool offers(PointerSetting setting) const = 0;
  // The value in force, or nullopt when it cannot be read now (not offered, the session or the
  // device gone); the caller then leaves the setting alone.
  [[nodiscard]] virtual std::optional<double> read(PointerSetting setting) = 0;
  // Sets a value in the desktop's units. False when nothing took it.
  virtual bool write(PointerSetting setting, double value) = 0;
  // The desktop's value for the tool's own: speed on the classic 1..20 mouse-speed scale (10 is
  // the desktop default), wheel lines 1..10. See device/pointer_scales.hpp.
  [[nodiscard]] virtual double desktopValue(PointerSetting setting, int toolValue) const = 0;
};

// A desktop that lets the tool set neither.
class NoDesktopPointer : public DesktopPointer {
 public:
  [[nodiscard]] std::string_view name() const override { return "none"; }
  [[nodiscard]] bool offers(PointerSetting) const override { return false; }
  [[nodiscard]] std::optional<double> read(PointerSetting) override { return std::nullopt; }
  bool write(PointerSetting, double) override { return false; }
  [[nodiscard]] double desktopValue(PointerSetting, int) const override { return 0; }
};

// Starts the two programs a button can carry. Never through a shell; failures are ignored.
class ProgramLauncher {
 public:
  enum class Program { Calculator, Terminal };
  virtual ~ProgramLauncher() = default;
  virtual void start(Program program) = 0;
};

}  // namespace kov
