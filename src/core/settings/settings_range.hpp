#pragma once
// Values kept to what the window can set, by the settings table's rules: what an apply sends
// and what a file read in is checked against.

#include <functional>
#include <string_view>
#include <vector>

#include "core/settings/mouse_settings.hpp"

namespace kov {

// What the window can produce, as the rules of the table (settings_table.hpp) say: function
// codes with a meaning (the pickers' and the three a file may name: 17, 39, 40), the DPI level
// naming an enabled level with at least one enabled, every ranged value within its range; the
// USB speed is stored only and never judged. Moves every other value to the nearest one the window can set: a number to the end of its
// range, the DPI level to the nearest enabled level, and when no level is enabled the current
// one is enabled. A function code has no near neighbour: it takes the slot's factory code,
// which loadFactory writes (called only when a code needs it; its codes outside the window's
// are replaced by the built-in defaults). Returns the keys it changed, in the order a section
// is written.
std::vector<std::string_view> keepWithinSettableRange(MouseSettings& s,
                                                      const std::function<void(MouseSettings&)>& loadFactory);

}  // namespace kov
