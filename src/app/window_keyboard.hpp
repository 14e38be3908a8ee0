#pragma once
// The main window from the keyboard. Tab and Shift+Tab walk the page's controls in reading
// order (ui/page_controls.hpp), the macro page's child controls among them; the control in
// focus carries a mark in the skin's accent colour, shown from the first Tab on (a click hides
// it again, as desktops show focus only to keyboard users). Space or Enter acts on the control
// as a click does, through the window's own pointer handling: the keyboard has no commands of
// its own. Arrows choose within a control (a DPI level's stop, a speed step, a mode); on a DPI
// level, Space ticks its box and Enter makes it current, Up and Down go to the level above or
// below; on the fire interval Page Up and Page Down move 10 ms, Home and End to its ends. The
// Menu key or Shift+F10 opens the window's own menu. While a picker is open the keys drive it
// (PickerController::key). What each key does on a control follows its kind's row
// (core/ui/pointer/control_kinds.hpp): nothing here is written per kind.
//
// The window's accessible interface (window_accessible.hpp) lists the same controls, with the
// texts described here.

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

#include "core/macros/macro_record.hpp"
#include "core/settings/runtime_state.hpp"
#include "core/ui/page_controls.hpp"
#include "core/ui/pointer/main_pointer.hpp"

class QKeyEvent;
class QPainter;

namespace kov {

class MacroPage;
class PickerController;

// What assistive technology is told about a control, in the language in force.
struct ControlDescription {
  ControlRole role = ControlRole::Button;
  QString name;
  QString value;
  QString description;  // the value and what else a screen reader says after the name
  bool enabled = true;  // a disabled control says why in its description
  bool checkable = false;
  bool checked = false;
  bool selected = false;
  bool hasPopup = false;
  bool expanded = false;
  // A slider's number, and the range it moves in.
  double number = 0;
  double minimum = 0;
  double maximum = 0;
  double step = 0;
  // What assistive technology may do with it: press (as Space or Enter does), toggle (a DPI
  // level's box), step the value up or down or set it (the sliders).
  bool pressable = true;
  bool toggleable = false;
  bool adjustable = false;
};

struct KeyboardContext {
  QWidget& window;
  PointerState& pointer;
  MainPointer& mainPointer;
  const SkinLayouts& layouts;
  const MouseSettings& settings;
  const MacroStore& macros;
  const RuntimeState& runtime;
  std::function<PickerController*()> pickers;  // null until the first picker
  std::function<MacroPage*()> macroPage;
  // Whether the Applications control can do anything here.
  std::function<bool()> applicationsEnabled = [] { return true; };
  // Opens the window's own menu at a point of the window.
  std::function<void(QPoint)> windowMenu = [](QPoint) {};
};

class WindowKeyboard : public QObject {
  Q_OBJECT
 public:
  explicit WindowKeyboard(KeyboardContext context);

  // Tab (next) or Shift+Tab; false while a recording takes every key.
  bool focusNext(bool next);
  // Keys that reach the window itself; returns whether they were the keyboard's.
  bool keyPress(QKeyEvent* event);
  bool keyRelease(QKeyEvent* event);
  // Draws the focus mark over the composed page, when it is shown.
  void paintMark(QPainter& p) const;

  // The shown page's controls, and which of them has the focus (-1: none).
  [[nodiscard]] std::vector<PageControl> controls() const;
  [[nodiscard]] int focusIndex() const;
  [[nodiscard]] bool markShown() const { return markShown_; }
  [[nodiscard]] ControlDescription describe(const PageControl& control) const;
  // Where the control is, in the window's coordinates.
  [[nodiscard]] QRect area(const PageControl& control) const;
  // Names the macro page's child controls in the language in force.
  void nameChildren() const;
  // The child widget of a child control while the macro page shows it.
  [[nodiscard]] QWidget* childWidget(int childControl) const;
  [[nodiscard]] Page page() const { return context_.pointer.currentPage; }
  [[nodiscard]] QWidget& window() const { return context_.window; }
  // Assistive technology's actions on control `index`. Press: what Space does, except on a DPI
  // level (Enter: make it current) and on the wheel and the lighting modes (the next choice,
  // round again after the last). Toggle: a DPI level's box. Adjust: steps of a slider, as the
  // arrows take them. setValue: a slider to the settable value nearest `value`.
  void activate(int index);
  void toggle(int index);
  void adjust(int index, int steps);
  void setValue(int index, double value);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  [[nodiscard]] std::optional<PageControl> controlAt(int index) const;
  void focusControl(int index);
  // Clicks a stepper's plus or minus until its value is `value` (kept within its range).
  void setStepperValue(const PageControl& control, int value);
  void act(const PageControl& control, int key, int index);
  // index: the control's place in the page's list, for the value change a screen reader hears.
  bool arrow(const PageControl& control, int key, int index);
  // A click at the centre of an element, as MainPointer takes it; what the pointer hovers
  // stays as it was.
  void click(ControlTable table, int element);
  // What a command (one element) says beyond its kind's row.
  void describeCommand(const PageControl& control, ControlDescription& d) const;
  // Tells assistive technology that control `index` (-1: the one in focus, when marked) changed.
  void changed(int index = -1);

  KeyboardContext context_;
  std::optional<PageControl> focused_;
  bool markShown_ = false;
  int pendingKey_ = 0;            // Space or Enter pressed on a control: it acts on the release
  Page listedPage_ = Page::ButtonsAndDpi;  // the page assistive technology was last shown
};

}  // namespace kov
