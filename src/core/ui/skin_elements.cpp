/*
 * Builds, for each of the four layout tables, the array of labels that the skin generator writes
 * and the data test checks, placing every label at the element number the header's enums give it.
 * Runs of like elements get a stem plus a number. Numbers with no role keep an empty string.
 */
#include "core/ui/skin_elements.hpp"

#include <utility>

namespace kov {

namespace {

std::string num(int n) { return std::to_string(n); }

// Writes a label at an element's index. at() throws std::out_of_range if an element number reaches
// past the table, instead of writing outside it.
template <class E, std::size_t N>
void set(std::array<std::string, N>& labels, E e, std::string label) {
  labels.at(elementIndex(e)) = std::move(label);
}

// The DPI stops' values, as the stops' labels and captions give them.
constexpr std::array<int, kDpiStops> kDpiStopValues{800, 1200, 1600, 2400, 3200};

}  // namespace

std::array<std::string, kMainElementCount> mainElementLabels() {
  std::array<std::string, kMainElementCount> l;
  set(l, MainElement::Save, "save");
  set(l, MainElement::Model, "model");
  set(l, MainElement::Hide, "hide");
  set(l, MainElement::Apply, "apply");
  // Profiles are labelled from 1: profile 1 sits at FirstProfile (4) as config1, and profile 5 at
  // 8 as config5.
  for (int p = 1; p <= kProfileCount; ++p) set(l, profileElement(p), "config" + num(p));
  set(l, MainElement::TabMain, "tab_main");
  set(l, MainElement::TabAdvanced, "tab_advanced");
  set(l, MainElement::TabColour, "tab_colour");
  set(l, MainElement::Minimise, "minimise");
  set(l, MainElement::Close, "close");
  set(l, MainElement::Import, "import");
  set(l, MainElement::Export, "export");
  set(l, MainElement::Restore, "restore");
  set(l, MainElement::LanguageChinese, "lang_cn");
  set(l, MainElement::LanguageEnglish, "lang_en");
  set(l, MainElement::Logo, "logo");
  set(l, MainElement::Applications, "applications");
  // The DPI value captions are numbered from 0 (dpi_value0 onward), unlike slots and levels, which
  // count from 1.
  for (int j = 0; j < kDpiStops; ++j) set(l, nthElement(MainElement::FirstDpiValue, j), "dpi_value" + num(j));
  // Each slot owns one element in each of three runs, all labelled from one stem. For example,
  // slot index 0 gives slot1 at FirstSlot, slot1_name at FirstSlotName and slot1_light at
  // FirstSlotLight.
  for (int s = 0; s < kButtonSlots; ++s) {
    const std::string slot = "slot" + num(s + 1);
    set(l, slotElement(s), slot);
    set(l, nthElement(MainElement::FirstSlotName, s), slot + "_name");
    set(l, slotLightElement(s), slot + "_light");
  }
  set(l, MainElement::DpiHeading, "dpi_heading");
  set(l, MainElement::DpiCurrentHeading, "dpi_current_heading");
  set(l, MainElement::WheelNormal, "wheel_0");
  set(l, MainElement::WheelAlternate, "wheel_1");
  set(l, MainElement::WheelHeading, "wheel_heading");
  // For level k the stem is dpi(k+1), and a stop's label carries its DPI value rather than its
  // position. For example, level 0 stop 2 is dpi1_1600 at element 60 + 0*5 + 2 = 62.
  for (int k = 0; k < kDpiLevels; ++k) {
    const std::string level = "dpi" + num(k + 1);
    set(l, dpiEnableElement(k), level + "_enable");
    set(l, dpiCaptionElement(k), level + "_caption");
    set(l, dpiSelectElement(k), level + "_select");
    set(l, dpiMarkerElement(k), level + "_current");
    for (int j = 0; j < kDpiStops; ++j)
      set(l, dpiStopElement(k, j), level + "_" + num(kDpiStopValues[static_cast<std::size_t>(j)]));
  }
  return l;
}

std::array<std::string, kAdvancedElementCount> advancedElementLabels() {
  std::array<std::string, kAdvancedElementCount> l;
  set(l, AdvancedElement::ImportMacros, "macro_import");
  set(l, AdvancedElement::ExportMacros, "macro_export");
  set(l, AdvancedElement::AddMacro, "macro_add");
  set(l, AdvancedElement::DeleteMacro, "macro_delete");
  set(l, AdvancedElement::Record, "record");
  set(l, AdvancedElement::SetRepeatCount, "repeat_set");
  set(l, AdvancedElement::RepeatMode, "repeat_mode");
  set(l, AdvancedElement::LoopMode, "loop_mode");
  // Pointer speed and wheel lines share one step count, so a single loop labels both runs,
  // numbered from 0.
  for (int i = 0; i < kSpeedSteps; ++i) {
    set(l, pointerSpeedElement(i), "pointer" + num(i));
    set(l, wheelLinesElement(i), "wheel" + num(i));
  }
  set(l, AdvancedElement::FireBar, "fire_bar");
  set(l, AdvancedElement::FirePlus, "fire_plus");
  set(l, AdvancedElement::FireMinus, "fire_minus");
  set(l, AdvancedElement::FireValue, "fire_value");
  set(l, AdvancedElement::MacrosHeading, "macros_heading");
  set(l, AdvancedElement::PointerHeading, "pointer_heading");
  set(l, AdvancedElement::WheelHeading, "wheel_heading");
  set(l, AdvancedElement::FireHeading, "fire_heading");
  set(l, AdvancedElement::PlaybackHeading, "playback_heading");
  set(l, AdvancedElement::PressCounter, "count_down");
  set(l, AdvancedElement::ReleaseCounter, "count_up");
  set(l, AdvancedElement::StepsHeading, "steps_heading");
  set(l, AdvancedElement::Hint, "hint");
  return l;
}

std::array<std::string, kColourElementCount> colourElementLabels() {
  std::array<std::string, kColourElementCount> l;
  // Lighting modes are numbered from 0, from FirstMode.
  for (int m = 0; m < kLightingModes; ++m) set(l, lightingModeElement(m), "mode" + num(m));
  set(l, ColourElement::ModeHeading, "mode_heading");
  set(l, ColourElement::DpiHeading, "dpi_heading");
  set(l, ColourElement::PreviewHeading, "preview_heading");
  set(l, ColourElement::DpiValue, "dpi_value");
  set(l, ColourElement::Hint, "hint");
  set(l, ColourElement::Preview, "preview");
  return l;
}

std::array<std::string, kWarningElementCount> warningElementLabels() {
  std::array<std::string, kWarningElementCount> l;
  set(l, WarningElement::Confirm, "confirm");
  set(l, WarningElement::Cancel, "cancel");
  set(l, WarningElement::Message, "message");
  set(l, WarningElement::QuestionApply, "question_apply");
  set(l, WarningElement::QuestionDiscard, "question_discard");
  set(l, WarningElement::QuestionCancel, "question_cancel");
  return l;
}

// Builds the whole label table on every call and returns one entry by value; at() throws for an
// element number outside the table.
std::string elementLabel(MainElement e) { return mainElementLabels().at(elementIndex(e)); }
std::string elementLabel(AdvancedElement e) { return advancedElementLabels().at(elementIndex(e)); }
std::string elementLabel(ColourElement e) { return colourElementLabels().at(elementIndex(e)); }
std::string elementLabel(WarningElement e) { return warningElementLabels().at(elementIndex(e)); }

}  // namespace kov
