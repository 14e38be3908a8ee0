#pragma once
// X key events as Windows virtual-key codes, the identities the recorder and the macro files
// use (see macros/key_codes.hpp): the recorder's key mapping on X11 (platform/system/
// recorded_keys.hpp).
//
// The X keycode gives the key's position, and the position gives the virtual key a US layout
// places there (what Windows reports for that key on a US layout). The keypad goes by position
// too (the computer's Num Lock decides what its keys do). A key the position table does not know
// falls back to its keysym.

#include <cstdint>
#include <optional>

namespace kov {

// keysym: QKeyEvent::nativeVirtualKey() on xcb; keycode: nativeScanCode() (evdev code + 8).
// Nothing for a key that has no virtual key here.
[[nodiscard]] std::optional<std::uint8_t> virtualKeyFromX11(std::uint32_t keysym, std::uint32_t keycode) noexcept;

// The X keycode of the key a US layout gives `virtualKey`, where there is one (the main block
// first: Enter, not the keypad's).
[[nodiscard]] std::optional<std::uint32_t> x11KeycodeOfVirtualKey(std::uint8_t virtualKey) noexcept;

}  // namespace kov
