/*
 * Holds the constant table of control kinds, one ControlDescriptor per ControlKind, and the
 * lookups over it and the skin layout. Rows reach their elements and the settings through plain
 * function pointers and captureless lambdas, so the table is a constexpr array indexed directly by
 * kind. Static assertions check at compile time that rows sit in ControlKind order and that the
 * tab run lines up with the pages. elementRectIn and elementTextIn map a table and element index
 * to the layout's rectangle or text, giving an empty value past the table's end.
 */
#include "core/ui/pointer/control_kinds.hpp"

#include <array>

#include "core/ui/skin_elements.hpp"
#include "core/ui/skin_layout.hpp"

namespace kov {

namespace {

// Turns an element enum into its table index for the rows' element functions.
template <class E>
constexpr int at(E e) {
  return static_cast<int>(e);
}

// A choice's slider number counts from 1: choice 0 reads as 1, choice 3 as 4.
constexpr double ordinal(int choice) { return choice + 1; }

template <std::size_t N>
ElementRect rectAt(const std::array<ElementRect, N>& rects, int i) {
  // A negative index or one at N or beyond gives the empty rectangle instead of reading outside
  // the array.
  return i >= 0 && i < static_cast<int>(N) ? rects[static_cast<std::size_t>(i)] : ElementRect{};
}

// Captureless lambdas convert to the rows' plain function pointers, which lets the array be
// constexpr; fields left out keep ControlDescriptor's defaults. Some rows reuse an element: a DPI
// level's toggle is its own enable element, and the fire interval starts at its minus element. The
// wheel's chosen maps any nonzero status to 1, so any stored value other than 0 shows the second
// mode. Pointer speed and wheel lines use ordinal, so their step 0 reads as 1.
constexpr std::array kRows{
    ControlDescriptor{
        .kind = ControlKind::PageTab,
        .instances = 3,  // Page::ButtonsAndDpi, Advanced, Colour
        .element = [](int page) { return runIndex(MainElement::TabMain, page); },
        .role = ControlRole::PageTab,
    },
    ControlDescriptor{
        .kind = ControlKind::ButtonSlot,
        .instances = kButtonSlots,
        .element = [](int slot) { return at(slotElement(slot)); },
        .role = ControlRole::ComboBox,
        .name = [](int slot) { return runIndex(MainElement::FirstSlotName, slot); },
        .value = ControlValue::SlotFunction,
        .opensPicker = true,
    },
    ControlDescriptor{
        .kind = ControlKind::DpiLevel,
        .instances = kDpiLevels,
        .element = [](int level) { return at(dpiEnableElement(level)); },
        .role = ControlRole::Slider,
        .name = [](int level) { return at(dpiCaptionElement(level)); },
        .nameInside = true,
        .value = ControlValue::Dpi,
        .toggle = [](int level) { return at(dpiEnableElement(level)); },
        .on = [](const MouseSettings& s, int level) { return s.dpiLevelEnabled[static_cast<std::size_t>(level)] == 1; },
        .flip = [](MouseSettings& s, int level) { toggleDpiLevelEnabled(s, level); },
        .select = [](int level) { return at(dpiSelectElement(level)); },
        .selected = [](const MouseSettings& s, int level) { return s.dpiLevel.load() == level; },
        .makeSelected = [](MouseSettings& s, int level) { selectDpiLevel(s, level); },
        .selectedNote = at(MainElement::DpiCurrentHeading),
        .choices = {.count = kDpiStops,
                    .element = [](int level, int stop) { return dpiStopIndex(level, stop); },
                    .chosen = [](const MouseSettings& s, int level) { return s.dpiStep.at(level); },
                    .choose = [](MouseSettings& s, int level, int stop) { setDpiStep(s, level, stop); },
                    .number = [](int stop) { return static_cast<double>(dpiValue(stop)); },
                    .knob = true},
        .upDownMovesFocus = true,
    },
    ControlDescriptor{
        .kind = ControlKind::Wheel,
        .element = [](int) { return at(MainElement::WheelNormal); },
        .role = ControlRole::ComboBox,
        .name = [](int) { return at(MainElement::WheelHeading); },
        .value = ControlValue::ChoiceText,
        .choices = {.count = 2,
                    .element = [](int, int status) { return at(wheelElement(status)); },
                    .chosen = [](const MouseSettings& s, int) { return s.wheelStatus == 0 ? 0 : 1; },
                    .choose = [](MouseSettings& s, int, int status) { setWheelStatus(s, status); },
                    .pressCycles = true},
    },
    ControlDescriptor{
        .kind = ControlKind::PointerSpeed,
        .table = ControlTable::Advanced,
        .element = [](int) { return at(pointerSpeedElement(0)); },
        .role = ControlRole::Slider,
        .name = [](int) { return at(AdvancedElement::PointerHeading); },
        .value = ControlValue::ChoiceText,
        .choices = {.count = kSpeedSteps,
                    .element = [](int, int step) { return at(pointerSpeedElement(step)); },
                    .chosen = [](const MouseSettings& s, int) { return s.pointerSpeed; },
                    .choose = [](MouseSettings& s, int, int step) { setPointerSpeed(s, step); },
                    .number = ordinal},
        .pressable = false,
    },
    ControlDescriptor{
        .kind = ControlKind::WheelLines,
        .table = ControlTable::Advanced,
        .element = [](int) { return at(wheelLinesElement(0)); },
        .role = ControlRole::Slider,
        .name = [](int) { return at(AdvancedElement::WheelHeading); },
        .value = ControlValue::ChoiceText,
        .choices = {.count = kSpeedSteps,
                    .element = [](int, int step) { return at(wheelLinesElement(step)); },
                    .chosen = [](const MouseSettings& s, int) { return s.wheelSpeed; },
                    .choose = [](MouseSettings& s, int, int step) { setWheelSpeed(s, step); },
                    .number = ordinal},
        .pressable = false,
    },
    ControlDescriptor{
        .kind = ControlKind::FireInterval,
        .table = ControlTable::Advanced,
        .element = [](int) { return at(AdvancedElement::FireMinus); },
        .role = ControlRole::Slider,
        .name = [](int) { return at(AdvancedElement::FireHeading); },
        .value = ControlValue::Milliseconds,
        .stepper = {.minus = at(AdvancedElement::FireMinus),
                    .plus = at(AdvancedElement::FirePlus),
                    .bar = at(AdvancedElement::FireBar),
                    .value = [](const MouseSettings& s) { return s.fireTime; },
                    .step = stepFireTime,
                    .setFromBar = setFireTimeFromSlider,
                    .minimum = 0,
                    .maximum = kMaxFireTime,
                    .pageStep = 10},
        .pressable = false,
    },
    ControlDescriptor{
        .kind = ControlKind::LightingMode,
        .table = ControlTable::Colour,
        .element = [](int) { return at(lightingModeElement(0)); },
        .role = ControlRole::ComboBox,
        .name = [](int) { return at(ColourElement::ModeHeading); },
        .value = ControlValue::ChoiceText,
        .choices = {.count = kLightingModes,
                    .element = [](int, int mode) { return at(lightingModeElement(mode)); },
                    .chosen = [](const MouseSettings& s, int) { return s.ledMode; },
                    .choose = [](MouseSettings& s, int, int mode) { setLedMode(s, mode); },
                    .downIsNext = true,
                    .pressCycles = true},
    },
    // Commands are listed one by one (page_controls.cpp); what each does is the pointer's.
    ControlDescriptor{.kind = ControlKind::Command, .instances = 0},
    ControlDescriptor{
        .kind = ControlKind::ChildControl,
        .table = ControlTable::Child,
        .instances = static_cast<int>(kChildControlCount),
        .pressable = false,
        .ownWidget = true,
    },
};

// Row i must describe kind i, because controlKind indexes kRows by the kind's value.
constexpr bool inKindOrder() {
  for (std::size_t i = 0; i < kRows.size(); ++i)
    if (static_cast<std::size_t>(kRows[i].kind) != i) return false;
  return true;
}
static_assert(inKindOrder(), "one row per kind, in ControlKind order");
// With the order check, this makes the table end at the last kind, so each kind has exactly one
// row.
static_assert(kRows.size() == static_cast<std::size_t>(ControlKind::ChildControl) + 1);
// A page's tab is found by offsetting from the first tab by the page number, so the tabs in the
// main table must follow Page order.
static_assert(runIndex(MainElement::TabMain, static_cast<int>(Page::Lighting)) == at(MainElement::TabColour) &&
              runIndex(MainElement::TabMain, static_cast<int>(Page::MacrosAndSpeed)) == at(MainElement::TabAdvanced));

}  // namespace

ElementRect elementRectIn(const SkinLayouts& layouts, ControlTable table, int element) noexcept {
  // Main, and any table without its own case, reads the main rectangles.
  switch (table) {
    case ControlTable::Advanced:
      return rectAt(layouts.advancedElementRects, element);
    case ControlTable::Colour:
      return rectAt(layouts.colourElementRects, element);
    default:
      return rectAt(layouts.mainElementRects, element);
  }
}

const std::string& elementTextIn(const SkinLayouts& layouts, ControlTable table, int element) noexcept {
  // kNone is a function-local static, so the reference returned for an index past the table stays
  // valid after the call.
  static const std::string kNone;
  // Generic, so one bounds check serves all three text containers.
  const auto textAt = [element](const auto& texts) -> const std::string& {
    return element >= 0 && element < static_cast<int>(texts.size()) ? texts[static_cast<std::size_t>(element)] : kNone;
  };
  switch (table) {
    case ControlTable::Advanced:
      return textAt(layouts.advancedElementTexts);
    case ControlTable::Colour:
      return textAt(layouts.colourElementTexts);
    default:
      return textAt(layouts.mainElementTexts);
  }
}

// The span views the constant array, so it stays valid for the whole program.
std::span<const ControlDescriptor> controlKinds() noexcept { return kRows; }

// No bounds check here: the static assertions make every ControlKind value a valid index.
const ControlDescriptor& controlKind(ControlKind kind) noexcept { return kRows[static_cast<std::size_t>(kind)]; }

}  // namespace kov
