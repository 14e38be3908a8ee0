#pragma once
// The controls of each page as the keyboard walks them and assistive technology lists them:
// the skin's elements grouped into controls (a DPI level's row, a speed row, the lighting modes)
// and the macro page's child controls, in reading order. Tab follows this order; what a key does
// on a control is decided by its kind (ui/keyboard and app/window_keyboard).

#include <cstdint>
#include <vector>

#include "core/ui/pointer/main_pointer.hpp"
#include "core/ui/skin_elements.hpp"
#include "core/ui/skin_layout.hpp"

namespace kov {

enum class ControlKind : std::uint8_t {
  PageTab,       // element: the tab; n: its page
  ButtonSlot,    // n: the slot; opens its picker
  DpiLevel,      // n: the level; its enable box, stops and current-level ring
  Wheel,         // the two wheel modes
  PointerSpeed,  // the ten steps
  WheelLines,    // the ten steps
  FireInterval,  // minus, bar, plus
  LightingMode,  // the four modes
  Command,       // one element that acts when clicked (table, element)
  ChildControl,  // n: the macro page's child control (ChildControl order)
};

enum class ControlTable : std::uint8_t { Main, Advanced, Colour, Child };

struct PageControl {
  ControlKind kind = ControlKind::Command;
  ControlTable table = ControlTable::Main;
  int element = 0;  // the element it is drawn at (the first of a run)
  int n = 0;        // see ControlKind

  friend constexpr bool operator==(const PageControl&, const PageControl&) = default;
};

// The controls of `page` in reading order: page tabs, the page's own controls (button slots by
// their place on the skin), the profile strip and the commands below it, then the title bar's
// buttons.
[[nodiscard]] std::vector<PageControl> pageControls(Page page, const SkinLayouts& layouts);

// Where the focus mark goes round the control: its element, or the union of a run's elements.
[[nodiscard]] ElementRect controlRect(const PageControl& control, const SkinLayouts& layouts);

}  // namespace kov
