#pragma once
// The kinds of control on the window's pages, one row each: which skin elements a control is
// made of, what assistive technology is told it is, what Space, Enter, the arrows and a click do
// on it, and which of its elements the page draws in their chosen state. The pointer
// (main_pointer), the keyboard and the accessible interface (app/window_keyboard,
// app/window_accessible), the focus mark (page_controls) and the painter (ui/window/page_painter)
// all read these rows, so a new kind of control is a row here, its place in the page's order
// (page_controls.cpp) and, where it looks like nothing here, its drawing.
//
// A row's parts:
//  - choices: a run of elements of which the settings choose one (the wheel's two modes, a
//    speed's ten steps, a DPI level's five stops); a click on one chooses it, the arrows step
//    through them, the page draws the chosen one pressed (or the knob on it);
//  - stepper: a value with a minus, a plus and a bar between them (the fire interval);
//  - toggle: an element that switches the control on and off (a DPI level's box), Space's;
//  - select: an element that makes the control the current one (a DPI level's selector), Enter's;
//  - a picker: a click on the element opens the slot's function picker.
// Space and Enter on a control with none of toggle and select click its element, unless it is a
// row of choices or a stepper, which only the arrows change.

#include <cstdint>
#include <span>
#include <string>

#include "core/settings/mouse_settings.hpp"
#include "core/ui/skin_layout.hpp"

namespace kov {

// The window's three pages, in the order of their tabs (the tab row's n).
enum class Page : std::uint8_t { ButtonsAndDpi = 0, MacrosAndSpeed = 1, Lighting = 2 };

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

// The element table a control's elements are in; Child: the macro page's child controls.
enum class ControlTable : std::uint8_t { Main, Advanced, Colour, Child };

// What assistive technology is told a control is.
enum class ControlRole : std::uint8_t { PageTab, ComboBox, Slider, CheckBox, RadioButton, Button };

// What assistive technology is told a control's value is.
enum class ControlValue : std::uint8_t {
  None,
  ChoiceText,    // the text of the chosen element
  Dpi,           // the chosen DPI, in the language's words
  Milliseconds,  // the stepper's value and "ms", as the page writes it
  SlotFunction,  // the slot's function, as its label shows it
};

// The element of instance `n` of a control, as an index of its table.
using ElementOf = int (*)(int n);

struct ControlChoices {
  int count = 0;  // 0: no choices
  int (*element)(int n, int choice) = nullptr;
  // The choice the settings hold, as stored (a hand-edited file may hold one past the run).
  std::int32_t (*chosen)(const MouseSettings&, int n) = nullptr;
  void (*choose)(MouseSettings&, int n, int choice) = nullptr;
  // A slider's number for a choice (what assistive technology reads and sets).
  double (*number)(int choice) = nullptr;
  bool knob = false;         // drawn as the knob image on the chosen one, not as its pressed state
  bool downIsNext = false;   // listed from the top: Down is the next choice, Up the one before
  bool pressCycles = false;  // assistive technology's press: the next choice, round after the last
};

struct ControlStepper {
  int minus = -1;
  int plus = -1;
  int bar = -1;  // a click on it sets the value by where it fell
  std::int32_t (*value)(const MouseSettings&) = nullptr;
  void (*step)(MouseSettings&, int direction) = nullptr;
  void (*setFromBar)(MouseSettings&, std::int32_t x, std::int32_t barX, std::int32_t barWidth) = nullptr;
  std::int32_t minimum = 0;
  std::int32_t maximum = 0;
  std::int32_t pageStep = 0;  // Page Up and Page Down
};

struct ControlDescriptor {
  ControlKind kind = ControlKind::Command;
  ControlTable table = ControlTable::Main;  // Command: each control says its own
  int instances = 1;                        // how many a page may show (n: 0..instances-1)
  ElementOf element = nullptr;              // where it is, the first of a run (null: the list says)
  ControlRole role = ControlRole::Button;
  ElementOf name = nullptr;  // the element whose text names it; null: its own element's text
  bool nameInside = false;   // that element is part of the control (the focus mark goes round it)
  ControlValue value = ControlValue::None;
  ElementOf toggle = nullptr;  // Space; checked while `on`
  bool (*on)(const MouseSettings&, int n) = nullptr;
  void (*flip)(MouseSettings&, int n) = nullptr;
  ElementOf select = nullptr;  // Enter; selected while `selected`, said with `selectedNote`'s text
  bool (*selected)(const MouseSettings&, int n) = nullptr;
  void (*makeSelected)(MouseSettings&, int n) = nullptr;
  int selectedNote = -1;
  ControlChoices choices{};
  ControlStepper stepper{};
  bool opensPicker = false;
  bool pressable = true;          // assistive technology may press it
  bool upDownMovesFocus = false;  // the instances are stacked: Up and Down go to the one above or below
  bool ownWidget = false;         // a widget of its own answers for it (keys, focus, name)

  [[nodiscard]] bool adjustable() const { return role == ControlRole::Slider; }
};

// The rectangle of `element` in `table` (Main, Advanced or Colour); empty past the table.
[[nodiscard]] ElementRect elementRectIn(const SkinLayouts& layouts, ControlTable table, int element) noexcept;

// The text of `element` in `table`; empty past the table.
[[nodiscard]] const std::string& elementTextIn(const SkinLayouts& layouts, ControlTable table, int element) noexcept;

// Every kind's row, in ControlKind order.
[[nodiscard]] std::span<const ControlDescriptor> controlKinds() noexcept;
[[nodiscard]] const ControlDescriptor& controlKind(ControlKind kind) noexcept;

}  // namespace kov
