/*
 * Lists each page's controls in keyboard order and finds the rectangle the focus mark goes round.
 * pageControls builds PageControl values through small helpers that take each kind's table and
 * element from its row in controlKind. controlRect reads the same row to unite the control's
 * element with its name, toggle, select, choice and stepper elements. Child controls are measured
 * from the layout's child control rectangles instead of an element table.
 */
#include "core/ui/page_controls.hpp"

#include <algorithm>
#include <limits>

namespace kov {

namespace {

// Commands carry their table and element directly, since the Command row has no element function;
// n stays 0.
PageControl command(MainElement e) { return {ControlKind::Command, ControlTable::Main, static_cast<int>(e), 0}; }
PageControl command(AdvancedElement e) {
  return {ControlKind::Command, ControlTable::Advanced, static_cast<int>(e), 0};
}
// Instance n of a kind that its row places.
PageControl control(ControlKind kind, int n = 0) {
  const ControlDescriptor& d = controlKind(kind);
  // A row without an element function gives element 0.
  return {kind, d.table, d.element != nullptr ? d.element(n) : 0, n};
}
PageControl child(ChildControl c) { return control(ControlKind::ChildControl, static_cast<int>(c)); }

ElementRect unite(const ElementRect& a, const ElementRect& b) {
  // A side of zero or negative size is ignored, so uniting with a missing element keeps the other
  // rectangle.
  if (a.width <= 0 || a.height <= 0) return b;
  if (b.width <= 0 || b.height <= 0) return a;
  // Edges are worked out in 64 bits so x + width cannot overflow, then clamped back to int32.
  // Example: {0,0,10,10} and {20,5,5,10} give {0,0,25,15}.
  const std::int64_t left = std::min(a.x, b.x);
  const std::int64_t top = std::min(a.y, b.y);
  const std::int64_t right = std::max<std::int64_t>(std::int64_t{a.x} + a.width, std::int64_t{b.x} + b.width);
  const std::int64_t bottom = std::max<std::int64_t>(std::int64_t{a.y} + a.height, std::int64_t{b.y} + b.height);
  const auto clamp = [](std::int64_t v) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
  };
  return {clamp(left), clamp(top), clamp(right - left), clamp(bottom - top)};
}

ElementRect childRect(const SkinLayouts& layouts, int n) {
  // Edges become x, y, width and height; a reversed rectangle gets a negative size, which unite
  // treats as empty. at() throws for an n past the array.
  const ControlRect& c = layouts.childControlRects.at(static_cast<std::size_t>(n));
  return {c.left, c.top, c.right - c.left, c.bottom - c.top};
}

}  // namespace

std::vector<PageControl> pageControls(Page page, const SkinLayouts& layouts) {
  std::vector<PageControl> controls;
  // The three tabs lead every page, each with its Page value as n.
  for (const Page tabPage : {Page::ButtonsAndDpi, Page::MacrosAndSpeed, Page::Lighting})
    controls.push_back(control(ControlKind::PageTab, static_cast<int>(tabPage)));

  if (page == Page::ButtonsAndDpi) {
    // The slots are numbered as the mouse numbers its buttons, not as they sit on the skin.
    std::vector<int> slots;
    for (int s = 0; s < kButtonSlots; ++s) slots.push_back(s);
    // Sorted by the slot element's top, then left; stable_sort keeps slot order where two
    // positions are equal.
    std::stable_sort(slots.begin(), slots.end(), [&layouts](int a, int b) {
      const ElementRect& ra = elementRect(layouts, slotElement(a));
      const ElementRect& rb = elementRect(layouts, slotElement(b));
      return ra.y != rb.y ? ra.y < rb.y : ra.x < rb.x;
    });
    // Each slot keeps its own number as n, whatever its place in the order.
    for (const int s : slots) controls.push_back(control(ControlKind::ButtonSlot, s));
    for (int level = 0; level < kDpiLevels; ++level) controls.push_back(control(ControlKind::DpiLevel, level));
    controls.push_back(control(ControlKind::Wheel));
  } else if (page == Page::MacrosAndSpeed) {
    controls.push_back(child(ChildControl::MacroList));
    controls.push_back(child(ChildControl::NameEdit));
    controls.push_back(child(ChildControl::StepList));
    controls.push_back(command(AdvancedElement::AddMacro));
    controls.push_back(command(AdvancedElement::DeleteMacro));
    controls.push_back(command(AdvancedElement::Record));
    controls.push_back(command(AdvancedElement::RepeatMode));
    controls.push_back(child(ChildControl::RepeatEdit));
    controls.push_back(command(AdvancedElement::SetRepeatCount));
    controls.push_back(command(AdvancedElement::ImportMacros));
    controls.push_back(command(AdvancedElement::ExportMacros));
    controls.push_back(control(ControlKind::PointerSpeed));
    controls.push_back(control(ControlKind::WheelLines));
    controls.push_back(control(ControlKind::FireInterval));
    controls.push_back(command(AdvancedElement::LoopMode));
  } else {
    controls.push_back(control(ControlKind::LightingMode));
  }

  // Profiles are numbered from 1 here.
  for (int p = 1; p <= kProfileCount; ++p) controls.push_back(command(profileElement(p)));
  for (const MainElement e :
       {MainElement::Save, MainElement::Apply, MainElement::Import, MainElement::Export, MainElement::Restore,
        MainElement::Applications, MainElement::Hide, MainElement::Logo, MainElement::LanguageChinese,
        MainElement::LanguageEnglish, MainElement::Minimise, MainElement::Close})
    controls.push_back(command(e));
  return controls;
}

ElementRect controlRect(const PageControl& control, const SkinLayouts& layouts) {
  const ControlDescriptor& d = controlKind(control.kind);
  // Child controls are measured by their own rectangle, not by element.
  if (d.ownWidget) return childRect(layouts, control.n);
  const int n = control.n;
  // Every part is looked up in the control's own table; a part past the table comes back empty and
  // leaves the union unchanged.
  const auto add = [&](ElementRect r, int element) { return unite(r, elementRectIn(layouts, control.table, element)); };
  ElementRect r = elementRectIn(layouts, control.table, control.element);
  // The name element joins only when the row marks it as inside the control.
  if (d.nameInside) r = add(r, d.name(n));
  if (d.toggle != nullptr) r = add(r, d.toggle(n));
  if (d.select != nullptr) r = add(r, d.select(n));
  for (int choice = 0; choice < d.choices.count; ++choice) r = add(r, d.choices.element(n, choice));
  // Stepper elements default to -1, so rows without a stepper add nothing.
  for (const int element : {d.stepper.minus, d.stepper.bar, d.stepper.plus})
    if (element >= 0) r = add(r, element);
  return r;
}

}  // namespace kov
