#pragma once
// Windows key messages as the virtual keys the recorder stores, by the key's position.
//
// Qt gives a Windows key message's scan code with its extended bit as QKeyEvent::nativeScanCode
// ((lParam >> 16) & 0x1FF: 0x1D the left Ctrl, 0x11D the right one) and the message's virtual
// key as nativeVirtualKey (the layout's: VK_CONTROL for either Ctrl, 'Z' on the US Y position of
// a German layout). The position is what the recorder keeps, so the scan code goes first: it
// names the key whatever the layout, and tells left from right and the keypad from the
// navigation block. Plain standard C++: no Windows header, so it is tested on its own.

#include <cstdint>
#include <optional>

namespace kov {

// The evdev code (the project's position code, platform/system/key_positions.hpp) of a scan code
// with its extended bit (0x100); 0 for a scan code without a position here.
[[nodiscard]] std::uint32_t evdevCodeOfScanCode(std::uint32_t scanCode) noexcept;

// The scan code (with its extended bit) of an evdev code; 0 where there is none. The inverse of
// evdevCodeOfScanCode on the codes it gives.
[[nodiscard]] std::uint32_t scanCodeOfEvdevCode(std::uint32_t evdevCode) noexcept;

// The recorded virtual key of a Windows key message: by position where the scan code has one,
// else the message's own virtual key (keys beyond the US keyboard's), never the generic Shift,
// Ctrl and Alt (their side is unknown without a position) or a mouse button. Nothing for a key
// without a virtual key.
[[nodiscard]] std::optional<std::uint8_t> virtualKeyFromWindows(std::uint32_t nativeVirtualKey,
                                                                std::uint32_t nativeScanCode) noexcept;

}  // namespace kov
