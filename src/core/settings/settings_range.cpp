/*
 * Keeps each stored value of a MouseSettings to what the window can set, by its row's rule in
 * kStoredKeys. Every value is recorded first, each row's rule is applied in table order, and the
 * keys whose values differ afterwards are returned. The factory settings are built at most once,
 * and only when a function code needs replacing.
 */
#include "core/settings/settings_range.hpp"

#include <algorithm>
#include <array>
#include <optional>

#include "core/settings/settings_table.hpp"

namespace kov {

namespace {

bool settableFunction(std::int32_t code) { return functionKind(code) != FunctionKind::None; }

// Sets value to the nearest of lo..hi; returns whether it changed.
template <class T>
bool clampInto(T& value, T lo, T hi) {
  const T kept = std::clamp(value, lo, hi);
  if (kept == value) return false;
  value = kept;
  return true;
}

// The enabled level nearest to `level` (the lower one of two as near), or -1 when none is.
int nearestEnabledLevel(const MouseSettings& s, int level) {
  // Distance 0 tries the level itself; with only levels 1 and 3 enabled, level 2 finds 1 first, at
  // distance 1.
  for (int distance = 0; distance < kDpiLevels; ++distance) {
    for (const int candidate : {level - distance, level + distance}) {
      if (candidate >= 0 && candidate < kDpiLevels && s.dpiLevelEnabled[candidate] != 0) return candidate;
    }
  }
  return -1;
}

}  // namespace

std::vector<std::string_view> keepWithinSettableRange(MouseSettings& s,
                                                      const std::function<void(MouseSettings&)>& loadFactory) {
  // Recorded before any rule runs, so a change made as a side effect, such as a Level row enabling
  // a level flag, is reported too.
  std::array<std::int32_t, kStoredKeys.size()> before{};
  for (std::size_t i = 0; i < kStoredKeys.size(); ++i) before[i] = kStoredKeys[i].get(s);

  std::optional<MouseSettings> factory;
  for (const StoredKey& row : kStoredKeys) {
    switch (row.rule) {
      case ValueRule::Range: {
        std::int32_t value = row.get(s);
        if (clampInto(value, row.lo, row.hi)) row.set(s, value);
        break;
      }
      case ValueRule::Function:
        if (settableFunction(row.get(s))) break;
        // loadFactory may be empty, as import passes it, so the built-in defaults alone decide.
        if (!factory) {
          factory.emplace();
          restoreBuiltInDefaults(*factory);
          if (loadFactory) loadFactory(*factory);
        }
        row.set(s, settableFunction(row.get(*factory)) ? row.get(*factory) : row.defaultValue);
        break;
      case ValueRule::Level: {
        std::int32_t level = row.get(s);
        (void)clampInto(level, row.lo, row.hi);
        // None enabled: the current one stays on.
        if (nearestEnabledLevel(s, level) < 0) s.dpiLevelEnabled[level] = 1;
        // After the step above at least one level is enabled, so this never stores -1.
        row.set(s, nearestEnabledLevel(s, level));
        break;
      }
      case ValueRule::Flag:  // read as 0 or 1 already
      case ValueRule::Stored:
        break;
    }
  }

  // In table order, so the first entry is the first key a section writes.
  std::vector<std::string_view> changed;
  for (std::size_t i = 0; i < kStoredKeys.size(); ++i)
    if (kStoredKeys[i].get(s) != before[i]) changed.push_back(kStoredKeys[i].key);
  return changed;
}

}  // namespace kov
