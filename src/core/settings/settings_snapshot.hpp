#pragma once
// A plain copy of what the user sets in the working copy, to tell whether it changed since it
// was last loaded or applied: the value of every stored key (settings_table.hpp), so a setting
// added to the table is compared too. The fields the apply step fills (applied DPI codes,
// lighting mode and mouse speed, the slots that report DPI) are not stored: they follow from
// the others.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/settings/mouse_settings.hpp"
#include "core/settings/settings_table.hpp"

namespace kov {

struct SettingsSnapshot {
  std::array<std::int32_t, kStoredKeys.size()> values{};

  // Takes one key's value from s (a change the mouse made itself is no edit).
  void take(std::string_view key, const MouseSettings& s) noexcept {
    for (std::size_t i = 0; i < kStoredKeys.size(); ++i)
      if (kStoredKeys[i].key == key) values[i] = kStoredKeys[i].get(s);
  }

  friend bool operator==(const SettingsSnapshot&, const SettingsSnapshot&) = default;
};

[[nodiscard]] inline SettingsSnapshot snapshotOf(const MouseSettings& s) noexcept {
  SettingsSnapshot copy;
  for (std::size_t i = 0; i < kStoredKeys.size(); ++i) copy.values[i] = kStoredKeys[i].get(s);
  return copy;
}

}  // namespace kov
