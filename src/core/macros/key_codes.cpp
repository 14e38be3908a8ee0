#include "core/macros/key_codes.hpp"

#include <array>
#include <string_view>

namespace kov {

namespace {

struct KeyTable {
  std::array<std::string_view, 256> name{};
  std::array<std::uint8_t, 256> toVirtualKey{};
  std::array<std::uint8_t, 256> fromVirtualKey{};
};

constexpr int kNoVirtualKey = -1;

consteval KeyTable buildKeyTable() {
  KeyTable t{};
  for (int i = 0; i < 256; ++i) {
    t.name[i] = "NON-AVAILABLE";
    t.toVirtualKey[i] = static_cast<std::uint8_t>(i);
    t.fromVirtualKey[i] = static_cast<std::uint8_t>(i);
  }
  const auto key = [&t](int code, std::string_view name, int virtualKey) {
    t.name[code] = name;
    if (virtualKey == kNoVirtualKey) return;
    t.toVirtualKey[code] = static_cast<std::uint8_t>(virtualKey);
    t.fromVirtualKey[virtualKey] = static_cast<std::uint8_t>(code);
  };

  constexpr std::string_view letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  for (int i = 0; i < 26; ++i) key(4 + i, letters.substr(i, 1), 'A' + i);
  constexpr std::string_view digits = "1234567890";
  for (int i = 0; i < 10; ++i) key(30 + i, digits.substr(i, 1), digits[i]);

  key(40, "RETURN", 0x0D);
  key(41, "ESCAPE", 0x1B);
  key(42, "BACK", 0x08);
  key(43, "TAB", 0x09);
  key(44, "SPACE", 0x20);
  key(45, "-", 0xBD);
  key(46, "+", 0xBB);
  key(47, "[{", 0xDB);
  key(48, "]}", 0xDD);
  key(49, "\\|", 0xDC);
  // Grave accent and tilde is 50 here (the recorder, the names and the files agree); the
  // usage ID 53 that some keyboards report for it stays unnamed.
  key(50, "`~", 0xC0);
  key(51, ";:", 0xBA);
  key(52, " ' ", 0xDE);
  key(54, ",", 0xBC);
  key(55, ".", 0xBE);
  key(56, "/?", 0xBF);
  key(57, "CAPITAL", 0x14);

  constexpr std::array<std::string_view, 24> functionKeys{"F1",  "F2",  "F3",  "F4",  "F5",  "F6",  "F7",  "F8",
                                                          "F9",  "F10", "F11", "F12", "F13", "F14", "F15", "F16",
                                                          "F17", "F18", "F19", "F20", "F21", "F22", "F23", "F24"};
  for (int i = 0; i < 12; ++i) key(58 + i, functionKeys[i], 0x70 + i);
  for (int i = 12; i < 24; ++i) key(104 + i - 12, functionKeys[i], 0x70 + i);

  key(70, "SNAPSHOT", 0x2C);
  key(71, "SCROLL", 0x91);
  key(72, "PAUSE", 0x13);
  key(73, "INSERT", 0x2D);
  key(74, "HOME", 0x24);
  key(75, "PRIOR", 0x21);
  key(76, "DELETE", 0x2E);
  key(77, "END", 0x23);
  key(78, "NEXT", 0x22);
  key(79, "RIGHT", 0x27);
  key(80, "LEFT", 0x25);
  key(81, "DOWN", 0x28);
  key(82, "UP", 0x26);
  key(83, "NUMLOCK", 0x90);
  key(84, "DIVIDE", 0x6F);
  key(85, "MULTIPLY", 0x6A);
  key(86, "SUBTRACT", 0x6D);
  key(87, "ADD", 0x6B);

  constexpr std::array<std::string_view, 10> numpad{"NUMPAD0", "NUMPAD1", "NUMPAD2", "NUMPAD3", "NUMPAD4",
                                                    "NUMPAD5", "NUMPAD6", "NUMPAD7", "NUMPAD8", "NUMPAD9"};
  for (int i = 1; i <= 9; ++i) key(88 + i, numpad[i], 0x60 + i);
  key(98, numpad[0], 0x60);
  key(99, "DECIMAL", 0x6E);
  // The extra key of ISO keyboards, between the left Shift and Z (its Windows name: VK_OEM_102).
  key(100, "OEM_102", 0xE2);
  key(101, "APPS", 0x5D);
  key(116, "EXECUTE", 0x2B);
  key(117, "HELP", 0x2F);
  // Named, but with no virtual key: written to a file as 118, which reads back as a virtual
  // key, i.e. as code 64 ("F7"). Kept so that files stay byte-compatible.
  key(118, "MENU", kNoVirtualKey);
  key(119, "SELECT", 0x29);
  key(156, "CLEAR", 0x0C);
  key(159, "SEPARATOR", 0x6C);
  key(224, "LCONTROL", 0xA2);
  key(225, "LSHIFT", 0xA0);
  key(226, "LMENU", 0xA4);
  key(227, "LWIN", 0x5B);
  key(228, "RCONTROL", 0xA3);
  key(229, "RSHIFT", 0xA1);
  key(230, "RMENU", 0xA5);
  key(231, "RWIN", 0x5C);
  key(kKeyMouseLeft, "L-KEY", kNoVirtualKey);
  key(kKeyMouseRight, "R-KEY", kNoVirtualKey);
  key(kKeyMouseMiddle, "M-KEY", kNoVirtualKey);
  return t;
}

constexpr KeyTable kKeys = buildKeyTable();

// A virtual key listed twice would make one of its codes come back as the other after a
// file round trip.
consteval bool conversionsAreInverse() {
  for (int code = 0; code < 256; ++code) {
    const auto vk = kKeys.toVirtualKey[code];
    if (vk != code && kKeys.fromVirtualKey[vk] != code) return false;
  }
  return true;
}
static_assert(conversionsAreInverse());

}  // namespace

std::string keyCodeName(KeyCode code) { return std::string(kKeys.name[code]); }

KeyCode virtualKeyToKeyCode(std::uint32_t virtualKey) noexcept { return kKeys.fromVirtualKey[virtualKey & 0xFFu]; }

std::uint8_t keyCodeToVirtualKey(KeyCode code) noexcept { return kKeys.toVirtualKey[code]; }

}  // namespace kov
