#pragma once
// Seams for the system services the device link uses besides the mouse itself.

#include <cstdint>
#include <optional>

namespace kov {

// The desktop's pointer speed and wheel lines. A query that fails (nullopt) means the desktop
// has no such setting; the caller then leaves it alone.
class SystemPointer {
 public:
  virtual ~SystemPointer() = default;
  // Speed on the 1..20 scale of the classic mouse-speed setting; 10 is the desktop's default.
  [[nodiscard]] virtual std::optional<int> mouseSpeed() = 0;
  virtual void setMouseSpeed(int speed) = 0;
  [[nodiscard]] virtual std::optional<int> wheelScrollLines() = 0;
  virtual void setWheelScrollLines(int lines) = 0;
};

// Starts the two programs a button can carry. Never through a shell; failures are ignored.
class ProgramLauncher {
 public:
  enum class Program { Calculator, Terminal };
  virtual ~ProgramLauncher() = default;
  virtual void start(Program program) = 0;
};

}  // namespace kov
