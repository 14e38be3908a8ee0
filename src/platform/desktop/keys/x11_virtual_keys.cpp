#include "platform/desktop/keys/x11_virtual_keys.hpp"

#include "platform/system/key_positions.hpp"
#include "platform/system/virtual_key_names.hpp"
#include "platform/system/recorded_keys.hpp"

#include <array>
#include <cstddef>
#include <utility>

namespace kov {

namespace {

using namespace virtual_key_names;

// Named keysyms (X11/keysymdef.h) and their virtual keys.
constexpr std::pair<std::uint32_t, std::uint8_t> kNamedKeysyms[] = {
    {0x0020, VK_SPACE},
    {0xff08, VK_BACK},
    {0xff09, kVkTab},
    {0xfe20, kVkTab},  // ISO_Left_Tab: Shift+Tab
    {0xff0b, VK_CLEAR},
    {0xff0d, kVkReturn},
    {0xff13, VK_PAUSE},
    {0xff6b, VK_PAUSE},  // Break: Ctrl+Pause
    {0xff14, VK_SCROLL},
    {0xff15, VK_SNAPSHOT},
    {0xff61, VK_SNAPSHOT},
    {0xff1b, VK_ESCAPE},  // Sys_Req: Alt+Print
    {0xff50, VK_HOME},
    {0xff51, VK_LEFT},
    {0xff52, VK_UP},
    {0xff53, VK_RIGHT},
    {0xff54, VK_DOWN},
    {0xff55, VK_PRIOR},
    {0xff56, VK_NEXT},
    {0xff57, VK_END},
    {0xff60, VK_SELECT},
    {0xff62, VK_EXECUTE},
    {0xff63, VK_INSERT},
    {0xffff, VK_DELETE},
    {0xff6a, VK_HELP},
    {0xff67, VK_APPS},
    {0xff7f, VK_NUMLOCK},
    {0xffe5, VK_CAPITAL},
    // Keypad with Num Lock off: the navigation keys, and keypad 5 as Clear.
    {0xff95, VK_HOME},
    {0xff96, VK_LEFT},
    {0xff97, VK_UP},
    {0xff98, VK_RIGHT},
    {0xff99, VK_DOWN},
    {0xff9a, VK_PRIOR},
    {0xff9b, VK_NEXT},
    {0xff9c, VK_END},
    {0xff9d, VK_CLEAR},
    {0xff9e, VK_INSERT},
    {0xff9f, VK_DELETE},
    {0xff8d, kVkReturn},  // KP_Enter
    {0xff89, kVkTab},
    {0xffaa, VK_MULTIPLY},
    {0xffab, VK_ADD},
    {0xffac, VK_SEPARATOR},
    {0xffad, VK_SUBTRACT},
    {0xffae, VK_DECIMAL},
    {0xffaf, VK_DIVIDE},
    // Modifiers, left and right apart. Meta is what Alt gives with Shift on many keymaps;
    // AltGr (ISO_Level3_Shift) is the right Alt on Windows.
    {0xffe1, kVkLshift},
    {0xffe2, VK_RSHIFT},
    {0xffe3, kVkLcontrol},
    {0xffe4, VK_RCONTROL},
    {0xffe9, VK_LMENU},
    {0xffea, VK_RMENU},
    {0xffe7, VK_LMENU},
    {0xffe8, VK_RMENU},
    {0xfe03, VK_RMENU},
    {0xffeb, VK_LWIN},
    {0xffec, VK_RWIN},
};


// X keycodes are evdev codes plus 8.
constexpr std::uint32_t kX11KeycodeOffset = 8;

std::optional<std::uint8_t> fromKeysym(std::uint32_t keysym) {
  if (keysym >= 'a' && keysym <= 'z') return static_cast<std::uint8_t>(keysym - 'a' + 'A');
  if ((keysym >= 'A' && keysym <= 'Z') || (keysym >= '0' && keysym <= '9')) return static_cast<std::uint8_t>(keysym);
  if (keysym >= 0xffb0 && keysym <= 0xffb9) return static_cast<std::uint8_t>(VK_NUMPAD0 + (keysym - 0xffb0));
  if (keysym >= 0xffbe && keysym <= 0xffd5) return static_cast<std::uint8_t>(VK_F1 + (keysym - 0xffbe));  // F1..F24
  for (const auto& [sym, vk] : kNamedKeysyms)
    if (sym == keysym) return vk;
  return std::nullopt;
}

}  // namespace

std::optional<std::uint8_t> virtualKeyFromX11(std::uint32_t keysym, std::uint32_t keycode) noexcept {
  if (keycode >= kX11KeycodeOffset)
    if (const std::uint8_t vk = virtualKeyAtEvdevCode(keycode - kX11KeycodeOffset); vk != 0) return vk;
  return fromKeysym(keysym);
}

// On xcb, QKeyEvent's native virtual key is the keysym and its scan code the X keycode.
std::optional<std::uint8_t> recordedVirtualKey(std::uint32_t nativeVirtualKey, std::uint32_t nativeScanCode) noexcept {
  return virtualKeyFromX11(nativeVirtualKey, nativeScanCode);
}

std::optional<std::uint32_t> x11KeycodeOfVirtualKey(std::uint8_t virtualKey) noexcept {
  const auto code = evdevCodeOfVirtualKey(virtualKey);
  if (!code) return std::nullopt;
  return *code + kX11KeycodeOffset;
}

}  // namespace kov
