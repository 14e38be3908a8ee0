#pragma once
// The controls of each page as the keyboard walks them and assistive technology lists them:
// the skin's elements grouped into controls (a DPI level's row, a speed row, the lighting modes)
// and the macro page's child controls, in reading order. Tab follows this order; what a control
// is and does is its kind's row (pointer/control_kinds.hpp).

#include <cstdint>
#include <vector>

#include "core/ui/pointer/control_kinds.hpp"
#include "core/ui/pointer/main_pointer.hpp"
#include "core/ui/skin_elements.hpp"
#include "core/ui/skin_layout.hpp"

namespace kov {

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
