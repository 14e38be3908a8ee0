/*
 * Holds the rules of the device state. formatState writes one name=value line per field and
 * parseState reads the same names back, so its output parses to the same state. applyFeatureReport
 * changes the state for each feature report. dpiLevelAfterPress picks the level a DPI press moves
 * to. The virtual mouse calls the latter two on every send and every press.
 */
#include "platform/virtual_mouse/virtual_mouse_state.hpp"

#include <algorithm>
#include <charconv>

#include "core/device/wire_layout.hpp"

namespace kov::vmouse {

namespace {

// Bit level of the mask enables that level: a mask of 5 enables levels 0 and 2.
bool levelEnabled(const DeviceState& state, int level) noexcept { return (state.dpiEnableMask >> level) & 1U; }

template <std::size_t N>
void appendList(std::string& out, const std::array<std::uint8_t, N>& values) {
  for (std::size_t i = 0; i < N; ++i) {
    if (i != 0) out += ',';
    out += std::to_string(values[i]);
  }
}

// One number of a list or a value; false for anything else or a value above `max`.
template <class T>
bool parseNumber(std::string_view text, T& out, unsigned max) {
  // Parsed as unsigned and range-checked before the cast, so narrowing to T cannot wrap. A sign, a
  // space, trailing text or empty text fails.
  unsigned value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc{} || end != text.data() + text.size() || value > max) return false;
  out = static_cast<T>(value);
  return true;
}

template <std::size_t N>
void parseList(std::string_view text, std::array<std::uint8_t, N>& out) {
  // Parsed into a copy and stored only when all N numbers parse, so "1,2" for a list of three
  // leaves out unchanged. Text after the N-th number is not checked.
  std::array<std::uint8_t, N> values{};
  for (std::size_t i = 0; i < N; ++i) {
    const std::size_t comma = std::min(text.find(','), text.size());
    if (!parseNumber(text.substr(0, comma), values[i], 255)) return;
    text.remove_prefix(std::min(comma + 1, text.size()));
  }
  out = values;
}

}  // namespace

DeviceState parseState(std::string_view text, const DeviceState& base) {
  DeviceState state = base;
  while (!text.empty()) {
    // A last line without a newline is read too; lines without '=' are skipped.
    const std::size_t end = std::min(text.find('\n'), text.size());
    const std::string_view line = text.substr(0, end);
    text.remove_prefix(std::min(end + 1, text.size()));
    const std::size_t eq = line.find('=');
    if (eq == std::string_view::npos) continue;
    const std::string_view name = line.substr(0, eq);
    const std::string_view value = line.substr(eq + 1);
    // Only button1 to button6. A bad value keeps the base value, and a name given twice keeps its
    // last good value.
    if (name.size() == 7 && name.starts_with("button") && name[6] >= '1' && name[6] <= '6') {
      (void)parseNumber(value, state.buttonFunction[name[6] - '1'], 255);
    } else if (name == "dpi_codes") {
      parseList(value, state.dpiCode);
    } else if (name == "dpi_enable_mask") {
      (void)parseNumber(value, state.dpiEnableMask, 255);
    } else if (name == "dpi_level") {
      (void)parseNumber(value, state.dpiLevel, kDpiLevels - 1);
    } else if (name == "led") {
      (void)parseNumber(value, state.led, 255);
    } else if (name == "wheel") {
      (void)parseNumber(value, state.wheel, 255);
    } else if (name == "fire") {
      (void)parseNumber(value, state.fire, 65535);
    } else if (name == "held_keys") {
      parseList(value, state.heldKeys);
    } else if (name == "buttons") {
      (void)parseNumber(value, state.buttons, 255);
    } else if (name == "consumer") {
      (void)parseNumber(value, state.consumer, 65535);
    } else if (name == "driver_exit") {
      (void)parseNumber(value, state.driverExit, 1);
    } else if (name == "plugged") {
      (void)parseNumber(value, state.plugged, 1);
    }
  }
  return state;
}

DeviceState zeroedState() noexcept {
  DeviceState state;
  // The other fields keep DeviceState's defaults.
  state.buttonFunction.fill(0);
  state.dpiCode.fill(0);
  state.dpiEnableMask = 0;
  state.fire = 0;
  return state;
}

FeatureVerdict applyFeatureReport(DeviceState& state, std::span<const std::uint8_t> report) noexcept {
  const std::optional<std::uint8_t> command = wire::commandOf(report);
  // Only the length and a command byte that commandOf accepts decide refusal. A report whose
  // fields are out of range below is still accepted.
  if (report.size() != kReportBytes || !command) return FeatureVerdict::Refused;

  switch (*command) {
    case wire::DpiLevelReport::kCommand: {
      // Each report carries the current level, one level's code, and the enable mask.
      const wire::DpiLevelReport dpi = *wire::DpiLevelReport::decode(report);
      // Out-of-range level numbers leave their field alone, but the enable mask is always taken.
      if (dpi.currentLevel < kDpiLevels) state.dpiLevel = dpi.currentLevel;
      if (dpi.level < kDpiLevels) state.dpiCode[dpi.level] = dpi.code;
      state.dpiEnableMask = dpi.enableMask;
      break;
    }
    case wire::ButtonFunctionReport::kCommand: {
      const wire::ButtonFunctionReport button = *wire::ButtonFunctionReport::decode(report);
      if (button.deviceButton >= 1 && button.deviceButton <= kDeviceButtons)
        state.buttonFunction[button.deviceButton - 1] = button.function;
      break;
    }
    case wire::WheelStatusReport::kCommand:
      state.wheel = wire::WheelStatusReport::decode(report)->status;
      break;
    case wire::FireTimeReport::kCommand:
      state.fire = wire::FireTimeReport::decode(report)->value;
      break;
    case wire::LedStatusReport::kCommand:
      // The only decode whose result is checked here; without one, the LED stays as it was.
      if (const auto led = wire::LedStatusReport::decode(report)) state.led = led->code;
      break;
    case wire::KeyStateReport::kCommand:
      state.heldKeys = wire::KeyStateReport::decode(report)->keys;
      break;
    case wire::MouseButtonStateReport::kCommand:
      state.buttons = wire::MouseButtonStateReport::decode(report)->state;
      break;
    case wire::ConsumerKeyReport::kCommand:
      state.consumer = wire::ConsumerKeyReport::decode(report)->usage;
      break;
    case wire::DriverExitReport::kCommand:
      // No report in this switch clears driverExit once it is set.
      state.driverExit = true;
      break;
    default:
      break;  // an unknown command is taken and changes nothing
  }
  return FeatureVerdict::Accepted;
}

std::optional<std::uint8_t> dpiLevelAfterPress(const DeviceState& state, std::uint8_t deviceFunction) noexcept {
  const int current = state.dpiLevel;
  int direction = 0;
  bool wraps = false;
  switch (deviceFunction) {
    case kDpiCycleFunction:
      direction = 1;
      wraps = true;
      break;
    case kDpiUpFunction:
      direction = 1;
      break;
    case kDpiDownFunction:
      direction = -1;
      break;
    default:
      return std::nullopt;
  }
  // Steps at most kDpiLevels times, skipping disabled levels. Up from level 0 with mask 3 gives 1.
  // Cycling from the last level tries level 0 first. Up or down past either end stops the search.
  for (int distance = 1; distance <= kDpiLevels; ++distance) {
    int level = current + direction * distance;
    if (wraps) {
      level %= kDpiLevels;
    } else if (level < 0 || level >= kDpiLevels) {
      break;
    }
    if (levelEnabled(state, level)) return static_cast<std::uint8_t>(level);
  }
  // No enabled level in that direction, so the level stays. It is returned rather than nullopt, so
  // the press still reports it.
  return state.dpiLevel;
}

std::string formatState(const DeviceState& state) {
  std::string out;
  // Writes every name parseState reads, in a fixed order, with lists comma-separated.
  for (int b = 0; b < kDeviceButtons; ++b) {
    out += "button" + std::to_string(b + 1) + '=' + std::to_string(state.buttonFunction[b]) + '\n';
  }
  out += "dpi_codes=";
  appendList(out, state.dpiCode);
  out += "\ndpi_enable_mask=" + std::to_string(state.dpiEnableMask);
  out += "\ndpi_level=" + std::to_string(state.dpiLevel);
  out += "\nled=" + std::to_string(state.led);
  out += "\nwheel=" + std::to_string(state.wheel);
  out += "\nfire=" + std::to_string(state.fire);
  out += "\nheld_keys=";
  appendList(out, state.heldKeys);
  out += "\nbuttons=" + std::to_string(state.buttons);
  out += "\nconsumer=" + std::to_string(state.consumer);
  out += "\ndriver_exit=" + std::to_string(state.driverExit ? 1 : 0);
  out += "\nplugged=" + std::to_string(state.plugged ? 1 : 0);
  out += '\n';
  return out;
}

}  // namespace kov::vmouse
