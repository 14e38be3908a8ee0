#pragma once
// The one description of the skin: every element of every skinned window with its rectangle,
// its captions in both languages and the look it is drawn with, plus the function names and
// the boxes of the macro editor's child controls. The layout files are written from it and
// every image is drawn from it; nothing else holds a coordinate.
//
// Both languages share every rectangle: the images are shared, so an element that sits
// elsewhere in one language would be drawn in the wrong place in the other.

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "core/ui/skin_elements.hpp"
#include "core/ui/skin_layout.hpp"

namespace kov::skin {

// Sizes in logical pixels (the 1x images; the 2x images double them).
inline constexpr int kWindowWidth = 800;
inline constexpr int kWindowHeight = 640;
inline constexpr int kPickerWidth = 200;
inline constexpr int kPickerRows = 10;
inline constexpr int kCategoryWidth = 224;
inline constexpr int kCategoryRows = 12;
inline constexpr int kPickerRowHeight = 28;
inline constexpr int kAppListWidth = 400;
inline constexpr int kAppListRows = 12;
inline constexpr int kWarningWidth = 400;
inline constexpr int kWarningHeight = 200;

// How an element is drawn in the state images. Text elements have no look of their own: the
// program draws their caption over whatever the images show.
enum class Look {
  None,  // empty element (0, 0, 0, 0)
  Text,  // caption only
  Logo,  // wordmark, lit on hover (link to the maker's page)
  Chip,  // small header button with a caption (language)
  Minimise,
  Close,
  Tab,
  Button,        // ordinary push button
  AccentButton,  // the one outstanding button of a window (apply, record, confirm); variant = kAccentPlain or
                 // kAccentRecord
  Slot,          // a button slot's function label; variant = slot 0..5
  MousePart,     // a button of the mouse drawing; variant = slot 0..5
  LevelMarker,   // current DPI level: the light inside the level's selector; variant = level
  CheckBox,      // small square box (DPI level enable)
  DpiStop,       // one stop of a DPI slider
  Radio,         // DPI level selector: a ring whose centre the level marker lights
  Segment,       // one step of a ten-step scale
  Toggle,        // an on/off box with an indicator light
  Glyph,         // a square button showing a symbol; variant = kGlyphMinus or kGlyphPlus
  FireBar,       // the fire-interval bar: the down image holds it full
  ValueBox,      // a framed value the program writes in (fire time, counters, DPI value)
  ModeCard,      // lighting mode; variant = mode 0..3
  Preview,       // the lighting preview: differs by colour image, not by state
};

// Variants of a Glyph and of an AccentButton.
inline constexpr int kGlyphMinus = 0;
inline constexpr int kGlyphPlus = 1;
inline constexpr int kAccentPlain = 0;
inline constexpr int kAccentRecord = 1;  // the record button carries a dot

struct Element {
  int index = -1;
  ElementRect rect{};
  std::string label;  // field 0 of the layout value: a name for people reading the file
  std::string english;
  std::string chinese;
  Look look = Look::None;
  int variant = 0;
};

// One layout file's BUTTONPOS table, indexed by element number; entries not described stay
// empty (Look::None, rectangle 0, 0, 0, 0).
struct ElementTable {
  std::vector<Element> elements;

  explicit ElementTable(std::size_t count);
  Element& add(int index, ElementRect rect, std::string label, std::string english, std::string chinese, Look look,
               int variant = 0);
  // An element by its name in ui/skin_elements.hpp, under the label given there.
  template <class E>
  Element& add(E element, ElementRect rect, std::string english, std::string chinese, Look look, int variant = 0) {
    return add(static_cast<int>(element), rect, elementLabel(element), std::move(english), std::move(chinese), look,
               variant);
  }
  [[nodiscard]] const Element& operator[](std::size_t i) const { return elements.at(i); }
  template <class E>
  [[nodiscard]] const Element& operator[](E element) const {
    return elements.at(elementIndex(element));
  }
  [[nodiscard]] std::size_t size() const { return elements.size(); }
};

struct NamedBox {
  std::string label;
  ElementRect rect;
};

struct FunctionName {
  std::string english;
  std::string chinese;
};

struct SkinDescription {
  ElementTable main{kMainElementCount};
  ElementTable colour{kColourElementCount};
  ElementTable advanced{kAdvancedElementCount};
  ElementTable warning{kWarningElementCount};
  std::array<FunctionName, kFunctionNameCount> functionNames{};  // [n - 1] names function code n

  // The macro editor's child controls (EDIT 3, EDIT 4, MACRODISPLAY 1, MACRODISPLAY 2).
  NamedBox repeatEdit;
  NamedBox nameEdit;
  NamedBox macroList;
  NamedBox stepList;
};

[[nodiscard]] SkinDescription describeSkin();

// Parts of the description used to build it, one per window.
void describeCommonStrip(ElementTable& main);
void describeMainPage(ElementTable& main);
void describeAdvancedPage(SkinDescription& skin);
void describeColourPage(ElementTable& colour);
void describeWarning(ElementTable& warning);
void describeFunctionNames(std::array<FunctionName, kFunctionNameCount>& names);

// Where the mouse drawing of the main page sits, and the rectangle of each of its buttons
// (slot 0..5), as the layout gives them to elements 90..95.
[[nodiscard]] ElementRect mainMouseFrame();
[[nodiscard]] ElementRect mouseButtonRect(ElementRect frame, int slot);

}  // namespace kov::skin
