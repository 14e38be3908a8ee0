#include "core/device/desktop_pointer_session.hpp"

#include <charconv>
#include <cmath>

namespace kov {

namespace {

constexpr std::string_view kBeforeKey = "SpeedBefore";
constexpr std::string_view kSetKey = "SpeedSet";
// Desktops store the speed as a float (X properties) or round it: values this close are one.
constexpr double kSameValue = 1e-3;

std::optional<double> parse(std::string_view text) {
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

std::string format(std::optional<double> value) {
  if (!value) return {};
  char buffer[32];  // the shortest text that reads back as the same double
  const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, *value);
  return error == std::errc() ? std::string(buffer, end) : std::string();
}

}  // namespace

DesktopPointerSession::DesktopPointerSession(DesktopPointer& desktop, IniFiles& ini, std::string keepFile)
    : desktop_(desktop), ini_(ini), keepFile_(std::move(keepFile)) {
  const IniDocument kept = ini_.read(keepFile_);
  const std::string section(desktop_.name());
  const auto before = parse(kept.find(section, kBeforeKey).value_or(""));
  const auto set = parse(kept.find(section, kSetKey).value_or(""));
  if (!before || !set) return;
  const auto now = desktop_.read(PointerSetting::Speed);
  if (now && std::abs(*now - *set) < kSameValue) {
    speedBefore_ = before;
    speedSet_ = set;
  } else if (now) {
    forget();  // changed since by someone else: theirs stays
  }
}

bool DesktopPointerSession::set(PointerSetting setting, int toolValue) {
  const auto current = desktop_.read(setting);
  if (!current) return false;
  const double value = desktop_.desktopValue(setting, toolValue);
  if (setting == PointerSetting::Speed) {
    if (!speedBefore_) speedBefore_ = current;
    keep(value);  // before the change, so that a crash between the two still finds it
  }
  // A desktop that refuses is not reported, as the classic system call's result never was.
  (void)desktop_.write(setting, value);
  return true;
}

void DesktopPointerSession::restore() {
  if (!speedBefore_) return;
  if (!desktop_.write(PointerSetting::Speed, *speedBefore_)) return;
  forget();
}

void DesktopPointerSession::keep(double set) {
  if (speedSet_ == set) return;  // on disk already
  speedSet_ = set;
  write(format(speedBefore_), format(set));
}

void DesktopPointerSession::forget() {
  speedBefore_.reset();
  speedSet_.reset();
  write("", "");
}

void DesktopPointerSession::write(const std::string& before, const std::string& set) {
  // A folder that cannot be written only loses the safety net for a crash; the run goes on.
  (void)ini_.setStrings(keepFile_, std::string(desktop_.name()),
                        {{std::string(kBeforeKey), before}, {std::string(kSetKey), set}});
}

}  // namespace kov
