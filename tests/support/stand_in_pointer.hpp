#pragma once
// A desktop's pointer settings kept in memory, as a user's session would keep them: what the
// tool writes is read back. By default on the tool's own scales (speed 1..20, lines 1..10);
// `scale` gives the desktop's own. A test can make it stop answering or taking writes, withhold
// one setting, and log each write among other events.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/device/system_services.hpp"

namespace kov::test {

class StandInPointer : public DesktopPointer {
 public:
  explicit StandInPointer(std::string name = "stand-in") : name_(std::move(name)) {}

  [[nodiscard]] std::string_view name() const override { return name_; }
  // Offered while the setting has a value (a reset one is a setting this desktop lacks).
  [[nodiscard]] bool offers(PointerSetting setting) const override { return value(setting).has_value(); }
  [[nodiscard]] std::optional<double> read(PointerSetting setting) override {
    if (!answers) return std::nullopt;
    return value(setting);
  }
  bool write(PointerSetting setting, double written) override {
    if (log != nullptr)
      log->push_back((setting == PointerSetting::Speed ? "speed " : "lines ") + std::to_string(int(written)));
    if (!takes) return false;
    (setting == PointerSetting::Speed ? speed : lines) = written;
    return true;
  }
  [[nodiscard]] double desktopValue(PointerSetting setting, int toolValue) const override {
    return scale ? scale(setting, toolValue) : toolValue;
  }

  std::optional<double> speed = 10;
  std::optional<double> lines = 3;
  bool answers = true;                               // false: the session does not answer (reads fail)
  bool takes = true;                                 // false: writes are refused
  std::function<double(PointerSetting, int)> scale;  // the desktop's units; none: the tool's own
  std::vector<std::string>* log = nullptr;           // "speed 8", "lines 3" per write, when set

 private:
  [[nodiscard]] const std::optional<double>& value(PointerSetting setting) const {
    return setting == PointerSetting::Speed ? speed : lines;
  }

  std::string name_;
};

}  // namespace kov::test
