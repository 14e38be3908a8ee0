#pragma once
// Key codes carried by macro steps, their display names, and the conversion to and from the
// Windows virtual-key codes that macro files hold (files stay exchangeable with the Windows
// build and with files written by earlier versions).
//
// A key code is one byte: 4..231 are USB HID keyboard usage IDs (Keyboard/Keypad page), which
// is what the mouse's key report takes; 240..242 are the three mouse buttons, sent in the
// mouse-button report instead.

#include <cstdint>
#include <string>

namespace kov {

using KeyCode = std::uint8_t;

constexpr KeyCode kKeyMouseLeft = 240;
constexpr KeyCode kKeyMouseRight = 241;
constexpr KeyCode kKeyMouseMiddle = 242;

// The display name of a code ("A", "F12", "LSHIFT", "L-KEY"); "NON-AVAILABLE" for every code
// without a name. UTF-8 (all names are ASCII).
[[nodiscard]] std::string keyCodeName(KeyCode code);

// Takes the low 8 bits of a virtual-key code. A virtual key that a named code maps to gives
// that code; every other value (VK_SHIFT, VK_CONTROL, VK_MENU, the mouse-button virtual keys,
// ...) is returned unchanged, so it may land on an unrelated code: 0x10 gives 16 ("M").
[[nodiscard]] KeyCode virtualKeyToKeyCode(std::uint32_t virtualKey) noexcept;

// The virtual key of a code. Codes without one (118 "MENU", the mouse buttons 240..242 and
// every unnamed code) are returned unchanged, which lets mouse-button steps survive a file
// round trip. On codes that have a virtual key the two conversions are each other's inverse.
[[nodiscard]] std::uint8_t keyCodeToVirtualKey(KeyCode code) noexcept;

}  // namespace kov
