#pragma once
// Keys by position: the virtual key a US layout gives each key of the keyboard (what Windows
// reports for that key on a US layout), indexed by the key's evdev code
// (linux/input-event-codes.h). Evdev codes are where both platforms' position codes meet: an X
// keycode is the evdev code + 8, and a PC scan code (set 1) is the evdev code for the main block,
// with a small table for the extended keys. Plain standard C++, built on every platform.

#include <cstdint>
#include <optional>

namespace kov {

// 0 where the position has no virtual key.
[[nodiscard]] std::uint8_t virtualKeyAtEvdevCode(std::uint32_t evdevCode) noexcept;

// The evdev code of the key a US layout gives `virtualKey`, where there is one (the main block
// first: Enter, not the keypad's).
[[nodiscard]] std::optional<std::uint32_t> evdevCodeOfVirtualKey(std::uint8_t virtualKey) noexcept;

}  // namespace kov
