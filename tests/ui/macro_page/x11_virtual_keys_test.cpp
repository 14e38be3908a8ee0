// X key events to Windows virtual keys: by position, whatever the layout prints; by keysym where
// the position is unknown.

#include "platform/desktop/keys/x11_virtual_keys.hpp"

#include <gtest/gtest.h>

namespace kov {
namespace {

// Each case expects a virtual key from a keysym and an X keycode. The keycode's position wins over
// the keysym. Keycode 38 gives 0x41 whether the keysym is a, A, q or a Cyrillic letter. The keysym
// decides only where the keycode has no known position: keysym 0x61 on keycode 255 still gives
// 0x41, and keysym 0xffd5 on keycode 0 gives 0x87.
TEST(X11VirtualKeys, ByPositionThenKeysym) {
  const struct {
    std::uint32_t keysym;
    std::uint32_t keycode;
    // -1 stands for an empty optional from virtualKeyFromX11, which media keys and keycodes below
    // the range produce.
    int vk;  // -1: no virtual key
    const char* what;
  } cases[] = {
      {0x61, 38, 0x41, "a"},
      {0x41, 38, 0x41, "Shift+a"},
      {0x71, 38, 0x41, "q on the A position (AZERTY): by position"},
      {0x7a, 29, 0x59, "z on the Y position (QWERTZ)"},
      {0x79, 52, 0x5A, "y on the Z position (QWERTZ)"},
      {0x6d, 47, 0xBA, "m on the ; position (AZERTY)"},
      {0x6c1, 38, 0x41, "a Cyrillic letter"},
      {0x21, 10, 0x31, "Shift+1 is 'exclam'"},
      {0x26, 10, 0x31, "AZERTY '&' on the 1 key"},
      {0x2d, 20, 0xBD, "minus"},
      {0x60, 49, 0xC0, "grave"},
      {0x3c, 94, 0xE2, "the ISO key beside left Shift ('<' on QWERTZ)"},
      {0x0, 94, 0xE2, "the ISO key, no keysym"},
      {0xffe1, 50, 0xA0, "left Shift"},
      {0xffe2, 62, 0xA1, "right Shift"},
      {0xffe3, 37, 0xA2, "left Ctrl"},
      {0xffe4, 105, 0xA3, "right Ctrl"},
      {0xffe9, 64, 0xA4, "left Alt"},
      {0xffe7, 64, 0xA4, "Meta_L (Shift+Alt)"},
      {0xfe03, 108, 0xA5, "AltGr"},
      {0xffeb, 133, 0x5B, "left Super"},
      {0xffb1, 87, 0x61, "keypad 1, Num Lock on"},
      {0xff9c, 87, 0x61, "keypad 1, Num Lock off: still the keypad's key"},
      {0xff9d, 84, 0x65, "keypad 5, Num Lock off"},
      {0xffae, 91, 0x6E, "keypad decimal"},
      {0xffaf, 106, 0x6F, "keypad divide"},
      {0xff8d, 104, 0x0D, "keypad Enter"},
      {0xfe20, 23, 0x09, "Shift+Tab"},
      {0xff0d, 36, 0x0D, "Return"},
      {0xff50, 110, 0x24, "Home"},
      {0xff61, 107, 0x2C, "Print"},
      {0xffbe, 67, 0x70, "F1"},
      {0xffd5, 202, 0x87, "F24"},
      {0xffd5, 0, 0x87, "F24 on a keycode without a position: by its keysym"},
      {0x61, 255, 0x41, "a on a spare keycode: by its keysym"},
      {0xff67, 135, 0x5D, "Menu"},
      {0x1008ff11, 122, -1, "a media key"},
      {0x0, 3, -1, "below the keycode range"},
  };
  for (const auto& c : cases) {
    const auto vk = virtualKeyFromX11(c.keysym, c.keycode);
    // An empty result becomes -1 so it can be compared with the table, and the case's text names
    // which row failed.
    EXPECT_EQ(vk ? int(*vk) : -1, c.vk) << c.what;
  }
}

// x11KeycodeOfVirtualKey runs the other way, by US position only. 0x59 gives keycode 29, the same
// keycode the QWERTZ case above turns into 0x59.
TEST(X11VirtualKeys, TheKeycodeOfAVirtualKeyIsItsUsPosition) {
  EXPECT_EQ(x11KeycodeOfVirtualKey(0x59), 29u);  // Y
  // Keycodes 36 and 104 both map to 0x0D, but the reverse lookup picks 36.
  EXPECT_EQ(x11KeycodeOfVirtualKey(0x0D), 36u) << "the main Enter, not the keypad's";
  EXPECT_EQ(x11KeycodeOfVirtualKey(0xE2), 94u);
  // 0x10 has no position, unlike the sided Shift keys 0xA0 and 0xA1 (keycodes 50 and 62), so the
  // lookup is empty.
  EXPECT_EQ(x11KeycodeOfVirtualKey(0x10), std::nullopt) << "VK_SHIFT: no key of its own";
}

}  // namespace
}  // namespace kov
