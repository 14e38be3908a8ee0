/*
 * Tests the key-code helpers: keyCodeName gives each code a display name, with "NON-AVAILABLE" for
 * every gap, and keyCodeToVirtualKey and virtualKeyToKeyCode translate between codes and virtual
 * keys. The conversion tests pin a table of pairs in both directions. They show that values
 * outside that table pass through unchanged, with only the low 8 bits of a virtual key used. A
 * sweep of all 256 codes proves the two directions invert each other wherever a code is named.
 */
#include "core/macros/key_codes.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace kov {
namespace {

// Takes the first and last code of each run (letters, digits, function keys, numpad, modifiers,
// the three mouse codes at 240 to 242), a lone key such as 100, and gaps inside and past the runs,
// which all share the fallback name.
TEST(KeyCodeName, NamesEveryKindOfCode) {
  const struct {
    int code;
    std::string name;
  } cases[] = {
      {4, "A"},
      {29, "Z"},
      {30, "1"},
      {38, "9"},
      {39, "0"},
      {40, "RETURN"},
      {49, "\\|"},
      {50, "`~"},
      {52, " ' "},
      {53, "NON-AVAILABLE"},
      {57, "CAPITAL"},
      {58, "F1"},
      {69, "F12"},
      {89, "NUMPAD1"},
      {97, "NUMPAD9"},
      {98, "NUMPAD0"},
      {104, "F13"},
      {115, "F24"},
      {118, "MENU"},
      {159, "SEPARATOR"},
      {224, "LCONTROL"},
      {231, "RWIN"},
      {240, "L-KEY"},
      {241, "R-KEY"},
      {242, "M-KEY"},
      {0, "NON-AVAILABLE"},
      {3, "NON-AVAILABLE"},
      {88, "NON-AVAILABLE"},
      {100, "OEM_102"},
      {120, "NON-AVAILABLE"},
      {232, "NON-AVAILABLE"},
      {243, "NON-AVAILABLE"},
      {255, "NON-AVAILABLE"},
  };
  // The streamed code tells which case failed, since many cases expect the same string.
  for (const auto& c : cases) EXPECT_EQ(keyCodeName(static_cast<KeyCode>(c.code)), c.name) << c.code;
}

// Each pair must hold both ways, so the table lists only codes whose virtual key leads back to
// that same code.
TEST(KeyCodeConversion, MapsTheListedKeysBothWays) {
  const struct {
    int code;
    int virtualKey;
  } cases[] = {
      {4, 0x41},   {29, 0x5A},  {30, 0x31},  {38, 0x39},  {39, 0x30},  {40, 0x0D},  {42, 0x08},  {45, 0xBD},
      {46, 0xBB},  {50, 0xC0},  {52, 0xDE},  {56, 0xBF},  {58, 0x70},  {69, 0x7B},  {72, 0x13},  {82, 0x26},
      {87, 0x6B},  {89, 0x61},  {98, 0x60},  {101, 0x5D}, {104, 0x7C}, {115, 0x87}, {116, 0x2B}, {119, 0x29},
      {156, 0x0C}, {159, 0x6C}, {224, 0xA2}, {231, 0x5C}, {100, 0xE2},  // the ISO key beside the left Shift
  };
  for (const auto& c : cases) {
    EXPECT_EQ(keyCodeToVirtualKey(static_cast<KeyCode>(c.code)), c.virtualKey) << c.code;
    EXPECT_EQ(virtualKeyToKeyCode(static_cast<std::uint32_t>(c.virtualKey)), c.code) << c.virtualKey;
  }
}

TEST(KeyCodeConversion, LeavesUnlistedValuesUnchanged) {
  // Virtual keys no code maps to come back as codes of the same value, even when that lands
  // on an unrelated key: VK_SHIFT becomes "M", VK_MENU becomes "O".
  EXPECT_EQ(virtualKeyToKeyCode(0x10), 16);
  EXPECT_EQ(keyCodeName(virtualKeyToKeyCode(0x10)), "M");
  EXPECT_EQ(virtualKeyToKeyCode(0x12), 18);
  // 0x141 masked to its low byte is 0x41, which the table above pairs with code 4.
  EXPECT_EQ(virtualKeyToKeyCode(0x141), 4);  // only the low 8 bits count

  // Code 118, the mouse codes and unnamed codes have no virtual key, so each converts to its own
  // value; the mouse codes also come back unchanged in the other direction.
  for (int code : {118, 240, 241, 242, 0, 53, 255})
    EXPECT_EQ(keyCodeToVirtualKey(static_cast<KeyCode>(code)), code) << code;
  for (int code : {240, 241, 242}) EXPECT_EQ(virtualKeyToKeyCode(static_cast<std::uint32_t>(code)), code);
}

TEST(KeyCodeConversion, IsItsOwnInverseOnEveryNamedCodeWithAVirtualKey) {
  for (int code = 0; code < 256; ++code) {
    const auto k = static_cast<KeyCode>(code);
    const bool named = keyCodeName(k) != "NON-AVAILABLE";
    if (!named) {
      EXPECT_EQ(keyCodeToVirtualKey(k), code) << "unnamed code " << code << " has a virtual key";
    } else if (code != 118 && code < 240) {
      EXPECT_EQ(virtualKeyToKeyCode(keyCodeToVirtualKey(k)), code) << code;
    }
  }
}

}  // namespace
}  // namespace kov
