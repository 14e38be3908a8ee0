/*
 * Builds, at compile time, one table from evdev key code to the virtual key a US layout gives that
 * position. It answers lookups both ways on that table: by code with a bounds check, and by
 * virtual key with a scan from the lowest code. Slots left unassigned stay 0, which both lookups
 * treat as no key.
 */
#include "platform/system/key_positions.hpp"
#include "platform/system/virtual_key_names.hpp"

#include <array>
#include <cstddef>

namespace kov {

namespace {

using namespace virtual_key_names;

// Keys by position: evdev key codes (linux/input-event-codes.h) and the virtual key a US layout
// gives each on Windows.
constexpr std::size_t kEvdevCodes = 248;
// Letters and digits take their upper-case ASCII values, which are their virtual keys: code 16
// gets 'Q' and code 2 gets '1'. Function keys lie in three runs of codes: F1..F10 at 59..68, F11
// and F12 at 87 and 88, and F13..F24 at 183..194.
consteval std::array<std::uint8_t, kEvdevCodes> buildPositions() {
  std::array<std::uint8_t, kEvdevCodes> t{};
  constexpr char digits[] = "1234567890";
  for (int i = 0; i < 10; ++i) t[2 + i] = static_cast<std::uint8_t>(digits[i]);
  constexpr char row1[] = "QWERTYUIOP";
  for (int i = 0; i < 10; ++i) t[16 + i] = static_cast<std::uint8_t>(row1[i]);
  constexpr char row2[] = "ASDFGHJKL";
  for (int i = 0; i < 9; ++i) t[30 + i] = static_cast<std::uint8_t>(row2[i]);
  constexpr char row3[] = "ZXCVBNM";
  for (int i = 0; i < 7; ++i) t[44 + i] = static_cast<std::uint8_t>(row3[i]);
  for (int i = 0; i < 10; ++i) t[59 + i] = static_cast<std::uint8_t>(VK_F1 + i);
  for (int i = 0; i < 12; ++i) t[183 + i] = static_cast<std::uint8_t>(VK_F1 + 12 + i);  // F13..F24
  t[1] = VK_ESCAPE;
  t[12] = VK_OEM_MINUS;
  t[13] = VK_OEM_PLUS;
  t[14] = VK_BACK;
  t[15] = kVkTab;
  t[26] = VK_OEM_4;
  t[27] = VK_OEM_6;
  t[28] = kVkReturn;
  t[29] = kVkLcontrol;
  t[39] = VK_OEM_1;
  t[40] = VK_OEM_7;
  t[41] = VK_OEM_3;
  t[42] = kVkLshift;
  t[43] = VK_OEM_5;
  t[51] = VK_OEM_COMMA;
  t[52] = VK_OEM_PERIOD;
  t[53] = VK_OEM_2;
  t[54] = VK_RSHIFT;
  t[55] = VK_MULTIPLY;
  t[56] = VK_LMENU;
  t[57] = VK_SPACE;
  t[58] = VK_CAPITAL;
  t[69] = VK_NUMLOCK;
  t[70] = VK_SCROLL;
  // The keypad: 7 8 9 - / 4 5 6 + / 1 2 3 / 0 .
  constexpr int keypad[] = {7, 8, 9, -1, 4, 5, 6, -2, 1, 2, 3, 0};
  // Entry i lands on code 71 + i. The markers -1 and -2 put the keypad minus at 74 and plus at 78;
  // the other entries are digits, so code 71 gets VK_NUMPAD0 + 7.
  for (int i = 0; i < 12; ++i)
    t[71 + i] = static_cast<std::uint8_t>(keypad[i] == -1   ? VK_SUBTRACT
                                          : keypad[i] == -2 ? VK_ADD
                                                            : VK_NUMPAD0 + keypad[i]);
  t[83] = VK_DECIMAL;
  t[86] = VK_OEM_102;  // the extra key beside the left Shift of ISO keyboards
  t[87] = VK_F1 + 10;
  t[88] = VK_F1 + 11;
  t[96] = kVkReturn;  // keypad Enter: Windows gives it the Enter key's virtual key
  t[97] = VK_RCONTROL;
  t[98] = VK_DIVIDE;
  t[99] = VK_SNAPSHOT;
  t[100] = VK_RMENU;  // right Alt, AltGr on many layouts
  t[102] = VK_HOME;
  t[103] = VK_UP;
  t[104] = VK_PRIOR;
  t[105] = VK_LEFT;
  t[106] = VK_RIGHT;
  t[107] = VK_END;
  t[108] = VK_DOWN;
  t[109] = VK_NEXT;
  t[110] = VK_INSERT;
  t[111] = VK_DELETE;
  t[119] = VK_PAUSE;
  t[121] = VK_SEPARATOR;  // keypad comma
  t[125] = VK_LWIN;
  t[126] = VK_RWIN;
  t[127] = VK_APPS;  // the menu key
  t[132] = VK_EXECUTE;
  t[138] = VK_HELP;
  return t;
}
constexpr std::array<std::uint8_t, kEvdevCodes> kPositions = buildPositions();

}  // namespace

// Codes from 248 up return 0, the same answer as a position the table leaves empty.
std::uint8_t virtualKeyAtEvdevCode(std::uint32_t evdevCode) noexcept {
  return evdevCode < kPositions.size() ? kPositions[evdevCode] : 0;
}

// 0 is refused first because it fills every unassigned slot. The scan stops at the lowest matching
// code, so kVkReturn, stored at both 28 and 96, gives 28.
std::optional<std::uint32_t> evdevCodeOfVirtualKey(std::uint8_t virtualKey) noexcept {
  if (virtualKey == 0) return std::nullopt;
  for (std::size_t code = 0; code < kPositions.size(); ++code)
    if (kPositions[code] == virtualKey) return static_cast<std::uint32_t>(code);
  return std::nullopt;
}

}  // namespace kov
