#pragma once
// The recorder's view of the keyboard: a key event of the window as the virtual key the macro
// files store, and the names the user's layout prints on the keys.
//
// A key is recorded by where it sits, whatever the layout prints on it: the native event's
// position code (an X keycode; a Windows scan code with its extended bit) gives the virtual key a
// US layout places there. The mouse plays keys back as USB usages, which the computer reads
// through its own layout, so a key recorded by position comes back as the same key: a German
// user's Z (on the US Y position) is recorded as Y and types z again.

#include <cstdint>
#include <memory>
#include <optional>

#include "core/macros/key_codes.hpp"
#include "core/macros/step_editor.hpp"

namespace kov {

// Key codes whose label depends on the layout: letters, digits and punctuation (HID usages
// 4..56), and the ISO key beside the left Shift. Every platform's labels ask the layout for these.
[[nodiscard]] constexpr bool printedByLayout(KeyCode code) { return (code >= 4 && code <= 56) || code == 100; }

// nativeVirtualKey and nativeScanCode as QKeyEvent gives them on this platform. Nothing for a key
// that has no virtual key here.
[[nodiscard]] std::optional<std::uint8_t> recordedVirtualKey(std::uint32_t nativeVirtualKey,
                                                             std::uint32_t nativeScanCode) noexcept;

// What the layout in force prints on the keys: only the keys layouts print differently
// (letters, digits, punctuation, the ISO key) get a label of the layout; the others, and every
// key where the layout cannot be read, keep the key table's name.
class LayoutKeyLabels {
 public:
  virtual ~LayoutKeyLabels() = default;
  // Read afresh for every call, so that a layout switch shows at the next refill of the list.
  [[nodiscard]] virtual KeyLabeler current() const = 0;
};

// The platform's labels; never null.
[[nodiscard]] std::unique_ptr<LayoutKeyLabels> makeLayoutKeyLabels();

}  // namespace kov
