#include "platform/windows/desktop/scan_codes.hpp"

#include <utility>

#include "platform/system/key_positions.hpp"

namespace kov {

namespace {

constexpr std::uint32_t kExtended = 0x100;

// Scan codes (set 1, as Windows reports them) whose evdev code is not the scan code itself. The
// main block, the function keys F1..F12 and the keypad's digits are the same number in both.
constexpr std::pair<std::uint32_t, std::uint32_t> kMovedKeys[] = {
    // Windows swaps the two: Pause comes without the extended bit, Num Lock with it.
    {0x045, 119},  // Pause
    {0x145, 69},   // Num Lock
    {0x146, 119},  // Ctrl+Pause (Break): the same key
    {0x054, 99},   // Alt+Print Screen (SysRq): the same key
    {0x137, 99},   // Print Screen
    {0x11C, 96},   // keypad Enter
    {0x11D, 97},   // right Ctrl
    {0x135, 98},   // keypad /
    {0x138, 100},  // right Alt (AltGr)
    {0x147, 102},  // Home
    {0x148, 103},  // Up
    {0x149, 104},  // Page Up
    {0x14B, 105},  // Left
    {0x14D, 106},  // Right
    {0x14F, 107},  // End
    {0x150, 108},  // Down
    {0x151, 109},  // Page Down
    {0x152, 110},  // Insert
    {0x153, 111},  // Delete
    {0x15B, 125},  // left Windows key
    {0x15C, 126},  // right Windows key
    {0x15D, 127},  // Menu
    {0x07E, 121},  // keypad comma (Brazilian keyboards)
    {0x064, 183},  // F13 .. F23 follow in order
    {0x065, 184},
    {0x066, 185},
    {0x067, 186},
    {0x068, 187},
    {0x069, 188},
    {0x06A, 189},
    {0x06B, 190},
    {0x06C, 191},
    {0x06D, 192},
    {0x06E, 193},
    {0x076, 194},  // F24
};

// The last scan code that is its own evdev code (F12).
constexpr std::uint32_t kLastPlainScanCode = 0x58;

// Windows virtual keys the fallback must not record.
constexpr std::uint32_t kVkLastMouseButton = 0x06;  // VK_LBUTTON .. VK_XBUTTON2
constexpr std::uint32_t kVkShift = 0x10;
constexpr std::uint32_t kVkMenu = 0x12;  // VK_SHIFT, VK_CONTROL, VK_MENU
constexpr std::uint32_t kVkProcessKey = 0xE5;  // an input method's key
constexpr std::uint32_t kVkPacket = 0xE7;      // a character sent without a key

}  // namespace

std::uint32_t evdevCodeOfScanCode(std::uint32_t scanCode) noexcept {
  for (const auto& [scan, evdev] : kMovedKeys)
    if (scan == scanCode) return evdev;
  if ((scanCode & kExtended) == 0 && scanCode >= 1 && scanCode <= kLastPlainScanCode) return scanCode;
  return 0;
}

std::uint32_t scanCodeOfEvdevCode(std::uint32_t evdevCode) noexcept {
  if (evdevCode == 0) return 0;
  // Pause and Print Screen by their plain key, not by their Ctrl or Alt form.
  if (evdevCode == 119) return 0x045;
  if (evdevCode == 99) return 0x137;
  for (const auto& [scan, evdev] : kMovedKeys)
    if (evdev == evdevCode) return scan;
  if (evdevCode <= kLastPlainScanCode && evdevCode != 0x45 && evdevCode != 0x54) return evdevCode;
  return 0;
}

std::optional<std::uint8_t> virtualKeyFromWindows(std::uint32_t nativeVirtualKey, std::uint32_t nativeScanCode) noexcept {
  if (const std::uint32_t evdev = evdevCodeOfScanCode(nativeScanCode); evdev != 0)
    if (const std::uint8_t vk = virtualKeyAtEvdevCode(evdev); vk != 0) return vk;
  const std::uint32_t vk = nativeVirtualKey;
  if (vk == 0 || vk > 0xFE || vk <= kVkLastMouseButton || (vk >= kVkShift && vk <= kVkMenu) || vk == kVkProcessKey ||
      vk == kVkPacket)
    return std::nullopt;
  return static_cast<std::uint8_t>(vk);
}

}  // namespace kov
