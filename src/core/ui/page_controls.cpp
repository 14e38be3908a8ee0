#include "core/ui/page_controls.hpp"

#include <algorithm>
#include <limits>

namespace kov {

namespace {

PageControl command(MainElement e) { return {ControlKind::Command, ControlTable::Main, static_cast<int>(e), 0}; }
PageControl command(AdvancedElement e) {
  return {ControlKind::Command, ControlTable::Advanced, static_cast<int>(e), 0};
}
PageControl child(ChildControl c) { return {ControlKind::ChildControl, ControlTable::Child, 0, static_cast<int>(c)}; }

ElementRect unite(const ElementRect& a, const ElementRect& b) {
  if (a.width <= 0 || a.height <= 0) return b;
  if (b.width <= 0 || b.height <= 0) return a;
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

template <std::size_t N>
ElementRect runRect(const std::array<ElementRect, N>& rects, int first, int count) {
  ElementRect r{};
  for (int i = first; i < first + count && i < static_cast<int>(N); ++i)
    r = unite(r, rects[static_cast<std::size_t>(i)]);
  return r;
}

ElementRect childRect(const SkinLayouts& layouts, int n) {
  const ControlRect& c = layouts.childControlRects.at(static_cast<std::size_t>(n));
  return {c.left, c.top, c.right - c.left, c.bottom - c.top};
}

}  // namespace

std::vector<PageControl> pageControls(Page page, const SkinLayouts& layouts) {
  std::vector<PageControl> controls;
  for (const auto& [tab, tabPage] :
       {std::pair{MainElement::TabMain, Page::Main}, std::pair{MainElement::TabAdvanced, Page::Advanced},
        std::pair{MainElement::TabColour, Page::Colour}})
    controls.push_back({ControlKind::PageTab, ControlTable::Main, static_cast<int>(tab), static_cast<int>(tabPage)});

  if (page == Page::Main) {
    // The slots are numbered as the mouse numbers its buttons, not as they sit on the skin.
    std::vector<int> slots;
    for (int s = 0; s < kButtonSlots; ++s) slots.push_back(s);
    std::stable_sort(slots.begin(), slots.end(), [&layouts](int a, int b) {
      const ElementRect& ra = elementRect(layouts, slotElement(a));
      const ElementRect& rb = elementRect(layouts, slotElement(b));
      return ra.y != rb.y ? ra.y < rb.y : ra.x < rb.x;
    });
    for (const int s : slots)
      controls.push_back({ControlKind::ButtonSlot, ControlTable::Main, static_cast<int>(slotElement(s)), s});
    for (int level = 0; level < kDpiLevels; ++level)
      controls.push_back({ControlKind::DpiLevel, ControlTable::Main, static_cast<int>(dpiEnableElement(level)), level});
    controls.push_back({ControlKind::Wheel, ControlTable::Main, static_cast<int>(MainElement::WheelNormal), 0});
  } else if (page == Page::Advanced) {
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
    controls.push_back(
        {ControlKind::PointerSpeed, ControlTable::Advanced, static_cast<int>(pointerSpeedElement(0)), 0});
    controls.push_back({ControlKind::WheelLines, ControlTable::Advanced, static_cast<int>(wheelLinesElement(0)), 0});
    controls.push_back(
        {ControlKind::FireInterval, ControlTable::Advanced, static_cast<int>(AdvancedElement::FireMinus), 0});
    controls.push_back(command(AdvancedElement::LoopMode));
  } else {
    controls.push_back({ControlKind::LightingMode, ControlTable::Colour, static_cast<int>(lightingModeElement(0)), 0});
  }

  for (int p = 1; p <= kProfileCount; ++p) controls.push_back(command(profileElement(p)));
  for (const MainElement e :
       {MainElement::Save, MainElement::Apply, MainElement::Import, MainElement::Export, MainElement::Restore,
        MainElement::Applications, MainElement::Hide, MainElement::Logo, MainElement::LanguageChinese,
        MainElement::LanguageEnglish, MainElement::Minimise, MainElement::Close})
    controls.push_back(command(e));
  return controls;
}

ElementRect controlRect(const PageControl& control, const SkinLayouts& layouts) {
  switch (control.kind) {
    case ControlKind::DpiLevel:
      return unite(
          unite(elementRect(layouts, dpiEnableElement(control.n)), elementRect(layouts, dpiCaptionElement(control.n))),
          unite(runRect(layouts.mainElementRects, dpiStopIndex(control.n, 0), kDpiStops),
                elementRect(layouts, dpiSelectElement(control.n))));
    case ControlKind::Wheel:
      return unite(elementRect(layouts, MainElement::WheelNormal), elementRect(layouts, MainElement::WheelAlternate));
    case ControlKind::PointerSpeed:
      return runRect(layouts.advancedElementRects, static_cast<int>(AdvancedElement::FirstPointerSpeed), kSpeedSteps);
    case ControlKind::WheelLines:
      return runRect(layouts.advancedElementRects, static_cast<int>(AdvancedElement::FirstWheelLines), kSpeedSteps);
    case ControlKind::FireInterval:
      return unite(
          unite(elementRect(layouts, AdvancedElement::FireMinus), elementRect(layouts, AdvancedElement::FireBar)),
          elementRect(layouts, AdvancedElement::FirePlus));
    case ControlKind::LightingMode:
      return runRect(layouts.colourElementRects, static_cast<int>(ColourElement::FirstMode), kLightingModes);
    case ControlKind::ChildControl:
      return childRect(layouts, control.n);
    case ControlKind::PageTab:
    case ControlKind::ButtonSlot:
    case ControlKind::Command:
      break;
  }
  const auto i = static_cast<std::size_t>(control.element);
  switch (control.table) {
    case ControlTable::Advanced:
      return layouts.advancedElementRects.at(i);
    case ControlTable::Colour:
      return layouts.colourElementRects.at(i);
    default:
      return layouts.mainElementRects.at(i);
  }
}

}  // namespace kov
