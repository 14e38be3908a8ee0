#pragma once
// Every key a configuration section stores, once: its name in the file, its built-in default,
// the values the window can set, the settings group it belongs to, and the file version that
// introduced it. The loader, the saver, the range keeping before an apply, the copy the window
// compares for changes not applied, import checks and the built-in defaults all read this
// table; nothing else names a key, a range or a count of them.
//
// Adding a stored setting: its field in MouseSettings, one row here with `since` set to the next
// file version, and, when the mouse is sent it, its byte in its report (device/wire_layout.hpp,
// tied to the row by a static_assert). A file written before that version lacks the key and the
// row's default is taken without a word; a file of that version or later that lacks it is damaged.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/settings/mouse_settings.hpp"

namespace kov {

// The user's own configurations, Config1..Config5 (the profiles the window offers).
inline constexpr std::int32_t kUserProfileCount = 5;
static_assert(kAppliedConfig == kUserProfileCount + 1 && kTransferConfig == kAppliedConfig + 1,
              "the applied copy and the transfer section follow the user's configurations");

// The version of the settings file and of exported profiles. A file without a version key was
// written before versions were kept: it is version 1. This tool writes the highest `since` of
// its rows (kSettingsFileVersion, below).
inline constexpr std::int32_t kUnversionedFile = 1;
// The tool's own section of its files, which older versions never read and keep; the version is
// kept there.
inline constexpr std::string_view kToolSection = "KovGlide";
inline constexpr std::string_view kFileVersionKey = "FileVersion";

// What a setting belongs to. The first ones are the mouse's report groups, in sending order
// (the apply's groups: one bit each, device/apply_settings.hpp); the rest are not sent to it.
enum class SettingGroup : std::uint8_t {
  ButtonFunctions,
  WheelStatus,
  DpiLevels,
  Lighting,
  FireTime,
  Desktop,     // pointer speed and wheel lines, set on the desktop
  Playback,    // the macro loop mode, used by the tool itself
  StoredOnly,  // kept in the file and carried along; nothing shows or sends it
};
// The groups an apply sends to the mouse (each has its name in the language tables).
inline constexpr std::size_t kSettingGroupCount = static_cast<std::size_t>(SettingGroup::FireTime) + 1;

// How a value is kept to what the window can set.
enum class ValueRule : std::uint8_t {
  Range,     // lo..hi; any other number moves to the nearer end
  Function,  // a function code with a meaning; another takes the slot's factory code
  Level,     // a DPI level naming an enabled level (lo..hi); else the nearest enabled one
  Flag,      // 0 or 1; read as 1 for any nonzero number
  Stored,    // never judged
};

// Read buffers in characters including the terminator: most values keep 4 characters (so
// "20000" reads as 2000), the DPI keys 9. Kept for files written by other tools.
inline constexpr std::size_t kShortBuffer = 5;
inline constexpr std::size_t kDpiBuffer = 10;

struct StoredKey {
  std::string_view key;
  std::int32_t defaultValue;  // profile 1's, and any key a factory section lacks
  ValueRule rule;
  std::int32_t lo;
  std::int32_t hi;
  SettingGroup group;
  std::int32_t since;  // the file version that introduced the key
  std::size_t buffer;
  std::int32_t (*get)(const MouseSettings&);
  void (*set)(MouseSettings&, std::int32_t);
};

namespace table_detail {

template <int Slot>
constexpr StoredKey slotKey(std::string_view key) {
  return {key,
          defaultButtonFunction[Slot],
          ValueRule::Function,
          0,
          0,
          SettingGroup::ButtonFunctions,
          kUnversionedFile,
          kShortBuffer,
          [](const MouseSettings& s) -> std::int32_t { return s.buttonFunction[Slot]; },
          [](MouseSettings& s, std::int32_t v) { s.buttonFunction[Slot] = v; }};
}
template <int Level>
constexpr StoredKey dpiStepKey(std::string_view key, std::int32_t defaultStep) {
  return {key,
          defaultStep,
          ValueRule::Range,
          0,
          kTopDpiStep,
          SettingGroup::DpiLevels,
          kUnversionedFile,
          kDpiBuffer,
          [](const MouseSettings& s) -> std::int32_t { return s.dpiStep[Level]; },
          [](MouseSettings& s, std::int32_t v) { s.dpiStep[Level] = v; }};
}
template <int Level>
constexpr StoredKey dpiEnabledKey(std::string_view key) {
  return {key,
          1,
          ValueRule::Flag,
          0,
          1,
          SettingGroup::DpiLevels,
          kUnversionedFile,
          kDpiBuffer,
          [](const MouseSettings& s) -> std::int32_t { return s.dpiLevelEnabled[Level] ? 1 : 0; },
          [](MouseSettings& s, std::int32_t v) { s.dpiLevelEnabled[Level] = v != 0 ? 1 : 0; }};
}

}  // namespace table_detail

// Named where other code writes one key alone (the DPI level after a change on the mouse).
inline constexpr std::string_view kDpiLevelKey = "DPI_LEVEL";
// The macro loop mode: restore defaults keeps it.
inline constexpr std::string_view kMacroLoopModeKey = "MACRO_MODE2";

#ifdef KOV_TRIAL_SETTING
inline constexpr std::string_view kTrialSettingKey = "TRIAL_KEY";
inline constexpr std::int32_t kTrialSettingDefault = 3;
inline constexpr std::int32_t kTrialSettingTop = 9;
#endif

// Every key of a configuration section, in the order a section is written.
inline constexpr std::array kStoredKeys{
    table_detail::slotKey<0>("K0"),
    table_detail::slotKey<1>("K1"),
    table_detail::slotKey<2>("K2"),
    table_detail::slotKey<3>("K3"),
    table_detail::slotKey<4>("K4"),
    table_detail::slotKey<5>("K5"),
    StoredKey{kDpiLevelKey, 0, ValueRule::Level, 0, kDpiLevels - 1, SettingGroup::DpiLevels, kUnversionedFile,
              kShortBuffer, [](const MouseSettings& s) -> std::int32_t { return s.dpiLevel; },
              [](MouseSettings& s, std::int32_t v) { s.dpiLevel = v; }},
    StoredKey{"WHEEL_STATUS", 0, ValueRule::Range, 0, 1, SettingGroup::WheelStatus, kUnversionedFile, kShortBuffer,
              [](const MouseSettings& s) { return s.wheelStatus; },
              [](MouseSettings& s, std::int32_t v) { s.wheelStatus = v; }},
    StoredKey{kMacroLoopModeKey, 0, ValueRule::Range, 0, 1, SettingGroup::Playback, kUnversionedFile, kShortBuffer,
              [](const MouseSettings& s) -> std::int32_t { return s.macroLoopMode; },
              [](MouseSettings& s, std::int32_t v) { s.macroLoopMode = v; }},
    table_detail::dpiStepKey<0>("DPI_SET0", 0),
    table_detail::dpiEnabledKey<0>("DPI_SET_EN0"),
    table_detail::dpiStepKey<1>("DPI_SET1", 1),
    table_detail::dpiEnabledKey<1>("DPI_SET_EN1"),
    table_detail::dpiStepKey<2>("DPI_SET2", 2),
    table_detail::dpiEnabledKey<2>("DPI_SET_EN2"),
    table_detail::dpiStepKey<3>("DPI_SET3", 4),
    table_detail::dpiEnabledKey<3>("DPI_SET_EN3"),
    StoredKey{"LED_STATUS", 0, ValueRule::Range, 0, kTopLedMode, SettingGroup::Lighting, kUnversionedFile, kShortBuffer,
              [](const MouseSettings& s) { return s.ledMode; },
              [](MouseSettings& s, std::int32_t v) { s.ledMode = v; }},
    StoredKey{"DPI_SPEED", 4, ValueRule::Range, 0, kTopSpeedStep, SettingGroup::Desktop, kUnversionedFile, kShortBuffer,
              [](const MouseSettings& s) { return s.pointerSpeed; },
              [](MouseSettings& s, std::int32_t v) { s.pointerSpeed = v; }},
    StoredKey{"WHEEL_SPEED", 2, ValueRule::Range, 0, kTopSpeedStep, SettingGroup::Desktop, kUnversionedFile,
              kShortBuffer, [](const MouseSettings& s) { return s.wheelSpeed; },
              [](MouseSettings& s, std::int32_t v) { s.wheelSpeed = v; }},
    StoredKey{"USB_SPEED", 2, ValueRule::Stored, 0, 0, SettingGroup::StoredOnly, kUnversionedFile, kShortBuffer,
              [](const MouseSettings& s) { return s.usbSpeed; },
              [](MouseSettings& s, std::int32_t v) { s.usbSpeed = v; }},
    StoredKey{"FIRE_TIME", kDefaultFireTime, ValueRule::Range, 0, kMaxFireTime, SettingGroup::FireTime,
              kUnversionedFile, kShortBuffer, [](const MouseSettings& s) { return s.fireTime; },
              [](MouseSettings& s, std::int32_t v) { s.fireTime = v; }},
#ifdef KOV_TRIAL_SETTING
    // A throwaway setting of the trial build (tests/core/settings/CMakeLists): how a new
    // per-profile key, sent in the fire-time report, comes into a later file version.
    StoredKey{kTrialSettingKey, kTrialSettingDefault, ValueRule::Range, 0, kTrialSettingTop, SettingGroup::FireTime,
              kUnversionedFile + 1, kShortBuffer, [](const MouseSettings& s) { return s.trialSetting; },
              [](MouseSettings& s, std::int32_t v) { s.trialSetting = v; }},
#endif
};

// The version this tool writes: the newest key's.
inline constexpr std::int32_t kSettingsFileVersion =
    std::max_element(kStoredKeys.begin(), kStoredKeys.end(), [](const StoredKey& a, const StoredKey& b) {
      return a.since < b.since;
    })->since;

// The row of a key, or nullptr.
[[nodiscard]] constexpr const StoredKey* storedKey(std::string_view key) {
  for (const StoredKey& row : kStoredKeys)
    if (row.key == key) return &row;
  return nullptr;
}

// The built-in defaults (every row's); the loop mode keeps its value.
inline void restoreBuiltInDefaults(MouseSettings& s) noexcept {
  for (const StoredKey& row : kStoredKeys)
    if (row.key != kMacroLoopModeKey) row.set(s, row.defaultValue);
}

}  // namespace kov
