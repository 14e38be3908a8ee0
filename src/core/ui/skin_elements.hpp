#pragma once
// What each element of the skin layouts is for: the one place that gives a number a meaning.
// The skin generator writes each element at its number with the label named here, the pointer
// hit-tests and acts by these names, the painter draws by them, and the tests click them. To
// move an element, change its number here; the layout files are then written anew by
// kov_gen_skin, and a data test checks that every name below sits in both languages' files
// under the label given here.
//
// A run of like elements (the five profiles, the six slots, the DPI stops, the speed steps) is
// named by its first member and reached through a function, so that no caller adds offsets.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/settings/language.hpp"
#include "core/settings/mouse_settings.hpp"
#include "core/settings/settings_table.hpp"
#include "core/ui/skin_layout.hpp"

namespace kov {

inline constexpr int kProfileCount = kUserProfileCount;
inline constexpr int kDpiStops = kDpiStepChoices;  // DPI choices per level, 800 … 3200
inline constexpr int kSpeedSteps = kTopSpeedStep + 1;  // pointer speed and wheel lines
inline constexpr int kLightingModes = 4;

// The main layout (skin_main*.ini). Elements 0..19 are the common strip: drawn and hit on every
// page.
enum class MainElement : std::uint8_t {
  Save = 0,
  Model = 1,
  Hide = 2,
  Apply = 3,
  FirstProfile = 4,  // profiles 1..5
  TabMain = 9,
  TabAdvanced = 10,
  TabColour = 11,
  Minimise = 12,
  Close = 13,
  Import = 14,
  Export = 15,
  Restore = 16,
  LanguageChinese = 17,
  LanguageEnglish = 18,
  Logo = 19,  // the maker's web page
  LastCommon = Logo,
  FirstDpiValue = 20,  // captions of the five DPI stops
  FirstSlot = 25,      // the button slots' function labels: a click opens the picker
  DpiHeading = 32,
  DpiCurrentHeading = 33,
  FirstSlotName = 34,  // the button slots' names
  WheelNormal = 41,
  WheelAlternate = 42,
  WheelHeading = 43,
  FirstDpiEnable = 46,   // per level
  FirstDpiCaption = 50,  // per level
  FirstDpiSelect = 54,   // per level: makes the level current
  FirstDpiStop = 60,     // kDpiStops per level, level by level
  FirstDpiMarker = 80,   // per level: lights the current level's selector; drawn, never hit
  FirstSlotLight = 90,   // per slot: the button on the mouse drawing; drawn, never hit
  // Opens the list of profiles linked to applications. Part of the common strip (drawn and hit
  // on every page) though its number lies past the strip's run.
  Applications = 96,
};

// The macro and speed page (skin_advance*.ini).
enum class AdvancedElement : std::uint8_t {
  ImportMacros = 0,
  ExportMacros = 1,
  AddMacro = 2,
  DeleteMacro = 3,
  Record = 4,  // Record / Stop
  SetRepeatCount = 5,
  RepeatMode = 6,
  LoopMode = 7,
  FirstPointerSpeed = 8,  // kSpeedSteps
  FirstWheelLines = 18,   // kSpeedSteps
  FireBar = 30,
  FirePlus = 31,
  FireMinus = 32,
  FireValue = 33,
  LastHit = 37,  // elements above are drawn, never hit
  MacrosHeading = 38,
  PointerHeading = 39,
  WheelHeading = 40,
  FireHeading = 41,
  PlaybackHeading = 42,
  PressCounter = 43,
  ReleaseCounter = 44,
  StepsHeading = 45,
  Hint = 46,
};

// The lighting page (skin_color*.ini).
enum class ColourElement : std::uint8_t {
  FirstMode = 0,  // kLightingModes
  LastHit = 4,    // elements above are drawn, never hit
  ModeHeading = 5,
  DpiHeading = 6,
  PreviewHeading = 7,
  DpiValue = 9,
  Hint = 10,
  Preview = 11,
};

// The warning dialogs (LBWarning*.ini): the two-answer warning (confirm, cancel) and the
// three-answer question about unapplied changes (apply, discard, cancel) share the message area,
// the mask and the outline; each has its own images, on which only its own answers are drawn.
enum class WarningElement : std::uint8_t {
  Confirm = 0,
  Cancel = 1,
  Message = 2,
  QuestionApply = 3,
  QuestionDiscard = 4,
  QuestionCancel = 5,
};

template <class E>
[[nodiscard]] constexpr std::size_t elementIndex(E e) noexcept {
  return static_cast<std::size_t>(e);
}

// Table index of member `n` of the run that starts at `first`. A stored value (a level, a step
// read from a file) may reach past the table; the callers that draw by one check the index.
template <class E>
[[nodiscard]] constexpr int runIndex(E first, int n) noexcept {
  return static_cast<int>(first) + n;
}
// Member `n` of the run that starts at `first`, for `n` within the run.
template <class E>
[[nodiscard]] constexpr E nthElement(E first, int n) noexcept {
  return static_cast<E>(runIndex(first, n));
}
// Where `element` (a table index) falls in the run of `count` that starts at `first`, or -1.
template <class E>
[[nodiscard]] constexpr int positionInRun(int element, E first, int count) noexcept {
  const int n = element - static_cast<int>(first);
  return n >= 0 && n < count ? n : -1;
}

[[nodiscard]] constexpr MainElement profileElement(int profile) noexcept {  // profile 1..5
  return nthElement(MainElement::FirstProfile, profile - 1);
}
[[nodiscard]] constexpr MainElement slotElement(int slot) noexcept { return nthElement(MainElement::FirstSlot, slot); }
[[nodiscard]] constexpr MainElement slotLightElement(int slot) noexcept {
  return nthElement(MainElement::FirstSlotLight, slot);
}
[[nodiscard]] constexpr MainElement dpiEnableElement(int level) noexcept {
  return nthElement(MainElement::FirstDpiEnable, level);
}
[[nodiscard]] constexpr MainElement dpiCaptionElement(int level) noexcept {
  return nthElement(MainElement::FirstDpiCaption, level);
}
[[nodiscard]] constexpr MainElement dpiSelectElement(int level) noexcept {
  return nthElement(MainElement::FirstDpiSelect, level);
}
[[nodiscard]] constexpr MainElement dpiMarkerElement(int level) noexcept {
  return nthElement(MainElement::FirstDpiMarker, level);
}
// Choice `stop` of `level`. A stored step beyond the five stops is kept as the file holds it
// and lands on a later element (dpiStopIndex), as it always has.
[[nodiscard]] constexpr int dpiStopIndex(int level, int stop) noexcept {
  return runIndex(MainElement::FirstDpiStop, kDpiStops * level + stop);
}
[[nodiscard]] constexpr MainElement dpiStopElement(int level, int stop) noexcept {
  return static_cast<MainElement>(dpiStopIndex(level, stop));
}
[[nodiscard]] constexpr MainElement wheelElement(int status) noexcept {  // 0 normal, else alternate
  return status == 0 ? MainElement::WheelNormal : MainElement::WheelAlternate;
}
// The header button that switches the interface to a language.
[[nodiscard]] constexpr MainElement languageButton(Language language) noexcept {
  switch (language) {
    case Language::Chinese:
      return MainElement::LanguageChinese;
    case Language::English:
      return MainElement::LanguageEnglish;
  }
  return MainElement::LanguageEnglish;
}
[[nodiscard]] constexpr AdvancedElement pointerSpeedElement(int step) noexcept {
  return nthElement(AdvancedElement::FirstPointerSpeed, step);
}
[[nodiscard]] constexpr AdvancedElement wheelLinesElement(int step) noexcept {
  return nthElement(AdvancedElement::FirstWheelLines, step);
}
[[nodiscard]] constexpr ColourElement lightingModeElement(int mode) noexcept {
  return nthElement(ColourElement::FirstMode, mode);
}

// Where a button slot's label is written: from kSlotLabelInset pixels in to clear of the
// drop-down chevron drawn at the slot's right end (the slot number stands outside the slot). A
// longer label is cut to this room.
inline constexpr int kSlotLabelInset = 5;
inline constexpr int kSlotChevronRoom = 22;
[[nodiscard]] constexpr ElementRect slotLabelRoom(const ElementRect& slot) noexcept {
  const std::int64_t width = static_cast<std::int64_t>(slot.width) - kSlotLabelInset - kSlotChevronRoom;
  return {slot.x > INT32_MAX - kSlotLabelInset ? slot.x : slot.x + kSlotLabelInset, slot.y,
          width > 0 ? static_cast<std::int32_t>(width) : 0, slot.height};
}

// The last element the pointer tests on the main page: the DPI stops end the hit range.
inline constexpr MainElement kMainLastHit = dpiStopElement(kDpiLevels - 1, kDpiStops - 1);

static_assert(elementIndex(slotLightElement(kButtonSlots - 1)) < kMainElementCount);
static_assert(elementIndex(slotLightElement(kButtonSlots - 1)) < elementIndex(MainElement::Applications));
static_assert(elementIndex(MainElement::Applications) < kMainElementCount);
static_assert(elementIndex(profileElement(kProfileCount)) < elementIndex(MainElement::TabMain));
static_assert(elementIndex(nthElement(MainElement::FirstSlot, kButtonSlots)) <= elementIndex(MainElement::DpiHeading));
static_assert(elementIndex(kMainLastHit) < elementIndex(MainElement::FirstDpiMarker));
static_assert(elementIndex(wheelLinesElement(kSpeedSteps - 1)) < elementIndex(AdvancedElement::FireBar));
static_assert(elementIndex(AdvancedElement::Hint) < kAdvancedElementCount);
static_assert(elementIndex(lightingModeElement(kLightingModes - 1)) <= elementIndex(ColourElement::LastHit));
static_assert(elementIndex(ColourElement::Preview) < kColourElementCount);
static_assert(elementIndex(WarningElement::QuestionCancel) < kWarningElementCount);

// The tables of a loaded layout, by name.
[[nodiscard]] inline const ElementRect& elementRect(const SkinLayouts& l, MainElement e) {
  return l.mainElementRects[elementIndex(e)];
}
[[nodiscard]] inline const ElementRect& elementRect(const SkinLayouts& l, AdvancedElement e) {
  return l.advancedElementRects[elementIndex(e)];
}
[[nodiscard]] inline const ElementRect& elementRect(const SkinLayouts& l, ColourElement e) {
  return l.colourElementRects[elementIndex(e)];
}
[[nodiscard]] inline const ElementRect& elementRect(const SkinLayouts& l, WarningElement e) {
  return l.warningElementRects[elementIndex(e)];
}
[[nodiscard]] inline const std::string& elementText(const SkinLayouts& l, MainElement e) {
  return l.mainElementTexts[elementIndex(e)];
}
[[nodiscard]] inline const std::string& elementText(const SkinLayouts& l, AdvancedElement e) {
  return l.advancedElementTexts[elementIndex(e)];
}
[[nodiscard]] inline const std::string& elementText(const SkinLayouts& l, ColourElement e) {
  return l.colourElementTexts[elementIndex(e)];
}
[[nodiscard]] inline const std::string& elementText(const SkinLayouts& l, WarningElement e) {
  return l.warningElementTexts[elementIndex(e)];
}

// The label (field 0 of the layout value) of every element that has a role, by element number;
// empty for the numbers left free. The generator writes these labels and the data test reads
// them back, so a name and its number cannot drift apart unnoticed.
[[nodiscard]] std::array<std::string, kMainElementCount> mainElementLabels();
[[nodiscard]] std::array<std::string, kAdvancedElementCount> advancedElementLabels();
[[nodiscard]] std::array<std::string, kColourElementCount> colourElementLabels();
[[nodiscard]] std::array<std::string, kWarningElementCount> warningElementLabels();

[[nodiscard]] std::string elementLabel(MainElement e);
[[nodiscard]] std::string elementLabel(AdvancedElement e);
[[nodiscard]] std::string elementLabel(ColourElement e);
[[nodiscard]] std::string elementLabel(WarningElement e);

}  // namespace kov
