#pragma once
// The rows of the function pickers: which row a point is on, what each row of the main picker
// and of a category writes, and where a category's picker goes. Plain values, no window.

#include <algorithm>
#include <cstdint>

#include "core/macros/macro_record.hpp"
#include "core/settings/mouse_settings.hpp"

namespace kov {

inline constexpr int kNoRow = 255;
// The main picker shows ten rows: 1..6 assign a function, 7..10 open a category.
inline constexpr int kPickerRows = 10;
// Rows a point is tested against. The picker is one pixel taller than its ten rows, and that
// closing line below row 10 falls in row 11, which neither assigns nor opens anything.
inline constexpr int kPickerHitRows = 12;
// The category images hold twelve rows, the most a category has (the user macros).
inline constexpr int kCategoryImageRows = 12;
inline constexpr int kFirstCategoryRow = 7;
inline constexpr int kLastCategoryRow = 10;

// The row 1..rows whose band [0, width) × [(row − 1) · rowHeight, row · rowHeight) holds the
// point, or kNoRow.
[[nodiscard]] constexpr int rowAt(int x, int y, int width, int rowHeight, int rows) {
  if (rowHeight <= 0 || x < 0 || x >= width || y < 0) return kNoRow;
  const int row = y / rowHeight + 1;
  return row <= rows ? row : kNoRow;
}

[[nodiscard]] constexpr bool isCategoryRow(int pickerRow) {
  return pickerRow >= kFirstCategoryRow && pickerRow <= kLastCategoryRow;
}

[[nodiscard]] constexpr int clampedUserMacroCount(const MacroStore& macros) {
  return std::clamp<int>(macros.userMacroCount, 0, kMaxUserMacros);
}

// Rows of the category opened by a main picker row: 7 the further mouse functions (6), 8 the
// media keys (10), 9 the user macros, 10 the constant macros (8); 0 for any other row.
[[nodiscard]] constexpr int categoryItemCount(int pickerRow, int userMacroCount) {
  switch (pickerRow) {
    case 7:
      return 6;
    case 8:
      return 10;
    case 9:
      return userMacroCount;
    case 10:
      return 8;
    default:
      return 0;
  }
}

// The code that row categoryRow (1-based) of a category writes: 11.. for the mouse functions,
// 21.. media keys, 41.. user macros, 31.. constant macros.
[[nodiscard]] constexpr std::int32_t categoryCode(int pickerRow, int categoryRow) {
  switch (pickerRow) {
    case 7:
      return categoryRow + 10;
    case 8:
      return categoryRow + 20;
    case 9:
      return categoryRow + 40;
    case 10:
      return categoryRow + 30;
    default:
      return 0;
  }
}

// The vertical offset of a category's picker from the main picker's top: its last row ends
// level with the bottom of the category row it belongs to (row 7: one row height down,
// row 8: two up, row 9: 9 − macros, row 10: two down).
[[nodiscard]] constexpr int categoryOffset(int pickerRow, int rowHeight, int itemCount) {
  return (pickerRow - itemCount) * rowHeight;
}

// The warning before a picker opens is due exactly when no slot but this one holds the left
// click: the user is about to give away the mouse's only left button.
[[nodiscard]] inline bool leftClickOnOtherSlot(const MouseSettings& settings, int slot) {
  for (int c = 0; c < kButtonSlots; ++c)
    if (c != slot && settings.buttonFunction[static_cast<std::size_t>(c)].load() == kLeftClickFunction) return true;
  return false;
}

}  // namespace kov
