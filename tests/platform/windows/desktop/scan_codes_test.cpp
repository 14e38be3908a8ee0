// Windows key messages recorded by position: the scan code (with its extended bit, as Qt gives
// it) names the key whatever the layout's virtual key says.

#include "platform/windows/desktop/scan_codes.hpp"

#include <gtest/gtest.h>

namespace kov {
namespace {

TEST(ScanCodes, KeysAreRecordedByPositionThenByTheirVirtualKey) {
  const struct {
    std::uint32_t virtualKey;  // the message's, as the layout gives it
    std::uint32_t scanCode;
    int recorded;  // -1: nothing
    const char* what;
  } cases[] = {
      {'A', 0x1E, 'A', "a"},
      {'B', 0x30, 'B', "b"},
      {'1', 0x02, '1', "1"},
      {'Q', 0x1E, 'A', "q on the A position (AZERTY): by position"},
      {'Z', 0x15, 'Y', "z on the Y position (QWERTZ)"},
      {0xDE, 0x28, 0xDE, "the quote key"},
      {0xE2, 0x56, 0xE2, "the ISO key beside left Shift"},
      {0x10, 0x2A, 0xA0, "left Shift (the message says only Shift)"},
      {0x10, 0x36, 0xA1, "right Shift"},
      {0x11, 0x1D, 0xA2, "left Ctrl"},
      {0x11, 0x11D, 0xA3, "right Ctrl: extended"},
      {0x12, 0x38, 0xA4, "left Alt"},
      {0x12, 0x138, 0xA5, "right Alt (AltGr): extended"},
      {0x25, 0x14B, 0x25, "Left arrow"},
      {0x26, 0x148, 0x26, "Up arrow"},
      {0x27, 0x14D, 0x27, "Right arrow"},
      {0x28, 0x150, 0x28, "Down arrow"},
      {0x64, 0x4B, 0x64, "keypad 4, Num Lock on"},
      {0x25, 0x4B, 0x64, "keypad 4, Num Lock off: still the keypad's key"},
      {0x0D, 0x11C, 0x0D, "keypad Enter: the Enter key's virtual key"},
      {0x0D, 0x1C, 0x0D, "Enter"},
      {0x6F, 0x135, 0x6F, "keypad divide"},
      {0x6A, 0x37, 0x6A, "keypad multiply"},
      {0x2C, 0x137, 0x2C, "Print Screen"},
      {0x13, 0x45, 0x13, "Pause: no extended bit"},
      {0x03, 0x146, 0x13, "Ctrl+Pause (Break): the same key"},
      {0x90, 0x145, 0x90, "Num Lock: extended"},
      {0x2E, 0x153, 0x2E, "Delete"},
      {0x24, 0x147, 0x24, "Home"},
      {0x5B, 0x15B, 0x5B, "left Windows key"},
      {0x5D, 0x15D, 0x5D, "Menu"},
      {0x7A, 0x57, 0x7A, "F11"},
      {0x7C, 0x64, 0x7C, "F13"},
      {0x87, 0x76, 0x87, "F24"},
      {0xAF, 0x130, 0xAF, "volume up: no position, its own virtual key"},
      {0x11, 0x00, -1, "Ctrl without a scan code: its side is unknown"},
      {0x01, 0x00, -1, "a mouse button"},
      {0xE7, 0x00, -1, "a character sent without a key"},
      {0x00, 0x00, -1, "nothing at all"},
  };
  for (const auto& c : cases) {
    const auto vk = virtualKeyFromWindows(c.virtualKey, c.scanCode);
    EXPECT_EQ(vk ? int(*vk) : -1, c.recorded) << c.what;
  }
}

// The labels go from a key code to its scan code: every position that has one comes back.
TEST(ScanCodes, EveryPositionsScanCodeLeadsBackToIt) {
  for (std::uint32_t scan = 0; scan < 0x200; ++scan) {
    const std::uint32_t evdev = evdevCodeOfScanCode(scan);
    if (evdev == 0 || scan == 0x146 || scan == 0x054) continue;  // Break and SysRq: other forms of a key
    EXPECT_EQ(scanCodeOfEvdevCode(evdev), scan) << std::hex << scan;
  }
}

}  // namespace
}  // namespace kov
