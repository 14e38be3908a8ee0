#pragma once
// X key events as Windows virtual-key codes, the identities the recorder and the macro files
// use (see macros/key_codes.hpp).
//
// The keysym decides where Windows tells keys apart by what they do: left and right modifiers
// (which differ only in their keysyms), the keypad (digits with Num Lock on, navigation keys
// with it off, as Windows reports them), letters (by their label, whatever the layout), and
// the named keys. Digits and punctuation go by the key's position instead (the X keycode of the
// US layout), since their keysyms change with Shift (Shift+1 is "exclam") and with the layout.

#include <cstdint>
#include <optional>

namespace kov {

// keysym: QKeyEvent::nativeVirtualKey() on xcb; keycode: nativeScanCode() (evdev code + 8).
// Nothing for a key that has no virtual key here.
[[nodiscard]] std::optional<std::uint8_t> virtualKeyFromX11(std::uint32_t keysym, std::uint32_t keycode) noexcept;

}  // namespace kov
