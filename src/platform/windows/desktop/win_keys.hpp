#pragma once
// The recorder's keys on Windows: key messages by scan code (scan_codes.hpp), and the names the
// keyboard layout in force prints on the keys, from ToUnicodeEx.

#include <functional>
#include <string>

#include "platform/system/recorded_keys.hpp"

namespace kov {

// What a key prints with no modifier held, by its scan code (UTF-16); empty for a key that
// prints nothing of its own (a dead key, a control character).
using PrintedByScanCode = std::function<std::u16string(std::uint32_t scanCode)>;

// The layout of the calling thread's keyboard, asked through ToUnicodeEx without touching the
// state of dead keys typed meanwhile.
[[nodiscard]] PrintedByScanCode printedByLayoutInForce();

// The labels of `printed`: its character as a key cap shows it (a capital) for the keys layouts
// print differently, the key table's name for the others.
[[nodiscard]] KeyLabeler layoutLabels(const PrintedByScanCode& printed);

class WinKeyLabels final : public LayoutKeyLabels {
 public:
  [[nodiscard]] KeyLabeler current() const override { return layoutLabels(printedByLayoutInForce()); }
};

}  // namespace kov
