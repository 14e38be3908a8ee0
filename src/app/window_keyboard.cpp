/*
 * Drives the skin-drawn window from the keyboard: keyPress and keyRelease move a focus through the
 * shown page's controls and turn keys into the same press-and-release the pointer makes, while an
 * event filter on the window watches its paints, mouse presses and context menus. The focus is
 * kept as the PageControl last focused and looked up in a freshly built controls() list each time,
 * so its index follows page switches; the macro page's child widgets hold their own Qt focus.
 * describe() builds the name, role, state and value that the accessibility interfaces read, and
 * focus and value changes are announced as QAccessible events carrying the control's index.
 */
#include "app/window_keyboard.hpp"

#include <QAccessible>
#include <QContextMenuEvent>
#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/settings/language_table.hpp"
#include "ui/macro_page/macro_page.hpp"
#include "ui/pickers/picker_controller.hpp"
#include "ui/window/page_painter.hpp"
#include "ui/window/skin_fonts.hpp"
#include "ui/window/skin_palette.hpp"

namespace kov {

namespace {

// The mark stands this far outside the control, clear of its own outline.
constexpr int kMarkOutset = 2;
// Corner radius of the accent ring; the white ring outside it uses this plus 2.
constexpr qreal kMarkRadius = 3;
// These keys act on release, in keyRelease, not on press.
bool isActivationKey(int key) { return key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter; }

QString text(std::string_view s) { return toQString(s); }

const ControlDescriptor& kindOf(const PageControl& control) { return controlKind(control.kind); }

}  // namespace

// The window is the QObject parent, so the keyboard is destroyed with it and is found as the
// window's direct child; the filter sees the window's events before the window does.
WindowKeyboard::WindowKeyboard(KeyboardContext context) : QObject(&context.window), context_(std::move(context)) {
  context_.window.installEventFilter(this);
}

// Rebuilt from the shown page and the layouts on every call; no list is kept between calls.
std::vector<PageControl> WindowKeyboard::controls() const { return pageControls(page(), context_.layouts); }

QWidget* WindowKeyboard::childWidget(int childControl) const {
  MacroPage* macroPage = context_.macroPage ? context_.macroPage() : nullptr;
  // Child widgets exist only on the macros page and only when the macroPage callback yields a
  // page; the control's n picks which one.
  if (macroPage == nullptr || page() != Page::MacrosAndSpeed) return nullptr;
  switch (static_cast<ChildControl>(childControl)) {
    case ChildControl::RepeatEdit:
      return macroPage->repeatCountBox();
    case ChildControl::NameEdit:
      return macroPage->nameBox();
    case ChildControl::MacroList:
      return macroPage->macroList();
    case ChildControl::StepList:
      return macroPage->stepList();
  }
  // A value outside the four child controls gives no widget.
  return nullptr;
}

int WindowKeyboard::focusIndex() const {
  const std::vector<PageControl> list = controls();
  // A child control may have taken the focus from the pointer.
  if (const QWidget* focus = QApplication::focusWidget(); focus != nullptr && focus != &context_.window) {
    for (std::size_t i = 0; i < list.size(); ++i) {
      if (!kindOf(list[i]).ownWidget) continue;
      const QWidget* child = childWidget(list[i].n);
      if (child != nullptr && (focus == child || child->isAncestorOf(focus))) return static_cast<int>(i);
    }
  }
  if (!focused_) return -1;
  const auto it = std::find(list.begin(), list.end(), *focused_);
  // A stored control absent from the current list (after a page switch), or one with a widget of
  // its own that no longer holds the focus, counts as no focus.
  if (it == list.end() || kindOf(*it).ownWidget) return -1;
  return static_cast<int>(it - list.begin());
}

bool WindowKeyboard::focusNext(bool next) {
  if (MacroPage* macroPage = context_.macroPage ? context_.macroPage() : nullptr; macroPage && macroPage->recording())
    return false;  // the key is recorded
  const int count = static_cast<int>(controls().size());
  if (count == 0) return false;
  // Tab leaves an open picker as it leaves a menu: closed.
  if (PickerController* pickers = context_.pickers ? context_.pickers() : nullptr; pickers && pickers->isOpen())
    pickers->close();
  const std::vector<PageControl> list = controls();
  int to = focusIndex();
  // With no focus, start just before the first control (forward) or just past the last (backward),
  // so the first step lands on index 0 or count - 1.
  if (to < 0) to = next ? -1 : count;
  // A child control that takes no focus now (the repeat count of a macro that plays once) is
  // passed by.
  for (int tries = 0; tries < count; ++tries) {
    // Wraps both ways; the added count undoes C++'s negative remainder: with count 5, forward from
    // 4 gives 0 and backward from 0 gives ((-1 % 5) + 5) % 5 = 4.
    to = ((to + (next ? 1 : -1)) % count + count) % count;
    const PageControl& control = list[static_cast<std::size_t>(to)];
    if (!kindOf(control).ownWidget) break;
    const QWidget* child = childWidget(control.n);
    if (child != nullptr && child->isEnabled() && child->isVisible()) break;
  }
  focusControl(to);
  return true;
}

void WindowKeyboard::focusControl(int index) {
  const std::vector<PageControl> list = controls();
  if (index < 0 || index >= static_cast<int>(list.size())) return;
  const PageControl& control = list[static_cast<std::size_t>(index)];
  focused_ = control;
  markShown_ = true;
  // Clearing the pending key keeps a Space pressed on the previous control from acting on this one
  // at release.
  pendingKey_ = 0;
  if (kindOf(control).ownWidget) {
    if (QWidget* child = childWidget(control.n)) child->setFocus(Qt::TabFocusReason);
  } else {
    // A skin control has no widget, so the window takes the Qt focus and the control is named by
    // index in the Focus event.
    context_.window.setFocus(Qt::TabFocusReason);
    // A screen reader follows the focus into the skin's controls (the child controls say so
    // themselves).
    QAccessibleEvent event(&context_.window, QAccessible::Focus);
    event.setChild(index);
    QAccessible::updateAccessibility(&event);
  }
  // Repaints so the mark moves to the new control.
  context_.window.update();
}

bool WindowKeyboard::keyPress(QKeyEvent* event) {
  const int key = event->key();
  // An open picker takes every key first.
  if (PickerController* pickers = context_.pickers ? context_.pickers() : nullptr; pickers && pickers->isOpen())
    return pickers->key(key);
  const int index = focusIndex();
  // The window's own menu, as a desktop's windows open their context menu from the keyboard:
  // under the control in focus, else in the middle of the window.
  if (key == Qt::Key_Menu || (key == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier)) {
    // The menu opens under the focused control only while the mark is shown; otherwise in the
    // window's middle.
    const std::optional<PageControl> control = markShown_ ? controlAt(index) : std::nullopt;
    context_.windowMenu(control ? area(*control).bottomLeft() : context_.window.rect().center());
    return true;
  }
  // Keys are taken only while the mark is shown, a control is focused and neither Ctrl nor Alt is
  // held; anything else passes on to the window.
  if (!markShown_ || index < 0 || (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) return false;
  const PageControl control = controls()[static_cast<std::size_t>(index)];
  // A control with a widget of its own handles its keys itself.
  if (kindOf(control).ownWidget) return false;
  if (isActivationKey(key)) {
    // Auto-repeated presses do not re-arm the key, so holding Space acts once, on release.
    if (!event->isAutoRepeat()) pendingKey_ = key;
    return true;
  }
  return arrow(control, key, index);
}

bool WindowKeyboard::keyRelease(QKeyEvent* event) {
  // Acts only on the release of the key whose press was taken, so a Space pressed before the focus
  // moved here does nothing.
  if (!isActivationKey(event->key()) || event->isAutoRepeat() || pendingKey_ != event->key()) return false;
  pendingKey_ = 0;
  const int index = focusIndex();
  // The focus went away since the press: the key is still consumed.
  if (index < 0) return true;
  act(controls()[static_cast<std::size_t>(index)], event->key(), index);
  return true;
}

std::optional<PageControl> WindowKeyboard::controlAt(int index) const {
  const std::vector<PageControl> list = controls();
  if (index < 0 || index >= static_cast<int>(list.size())) return std::nullopt;
  return list[static_cast<std::size_t>(index)];
}

void WindowKeyboard::activate(int index) {
  const std::optional<PageControl> control = controlAt(index);
  if (!control) return;
  const ControlChoices& choices = kindOf(*control).choices;
  if (!choices.pressCycles) {
    // Enter: a DPI level's box has an action of its own (toggle), its press makes it current.
    act(*control, Qt::Key_Return, index);
    return;
  }
  // Cycles to the next choice and wraps: with three choices and choice 2 chosen, the press picks
  // choice 0.
  const int next = (choices.chosen(context_.settings, control->n) + 1) % choices.count;
  click(control->table, choices.element(control->n, next));
  changed(index);
}

void WindowKeyboard::toggle(int index) {
  const std::optional<PageControl> control = controlAt(index);
  // Only controls with a box to tick can be toggled.
  if (control && kindOf(*control).toggle != nullptr) act(*control, Qt::Key_Space, index);
}

void WindowKeyboard::adjust(int index, int steps) {
  const std::optional<PageControl> control = controlAt(index);
  if (!control) return;
  // One arrow per step, stopping at the first arrow not handled: steps -3 sends Left three times.
  for (int i = 0; i < std::abs(steps); ++i)
    if (!arrow(*control, steps > 0 ? Qt::Key_Right : Qt::Key_Left, index)) return;
}

void WindowKeyboard::setValue(int index, double value) {
  const std::optional<PageControl> control = controlAt(index);
  if (!control) return;
  const ControlDescriptor& kind = kindOf(*control);
  const ControlChoices& choices = kind.choices;
  if (choices.number != nullptr) {
    int best = 0;
    // Picks the choice whose number is nearest; a tie keeps the lower index because the test is
    // strict. With numbers 400, 800 and 1600, a value of 1000 picks 800 (200 away against 600).
    for (int i = 1; i < choices.count; ++i)
      if (std::abs(choices.number(i) - value) < std::abs(choices.number(best) - value)) best = i;
    click(control->table, choices.element(control->n, best));
  } else if (kind.stepper.step != nullptr) {
    // Rounded to whole units after clamping to the stepper's range.
    setStepperValue(
        *control, static_cast<int>(std::lround(std::clamp<double>(value, kind.stepper.minimum, kind.stepper.maximum))));
  } else {
    // A control with neither numbered choices nor a stepper takes no value and announces no
    // change.
    return;
  }
  changed(index);
}

void WindowKeyboard::setStepperValue(const PageControl& control, int value) {
  // The page's own plus and minus, as many times as it takes (the bar has no exact stops).
  const ControlStepper& stepper = kindOf(control).stepper;
  const int target = std::clamp(value, stepper.minimum, stepper.maximum);
  // At most maximum - minimum + 1 clicks, so the loop ends even if a click does not move the
  // value; from 3 to 7 takes four plus clicks.
  for (int i = 0; i <= stepper.maximum - stepper.minimum && stepper.value(context_.settings) != target; ++i)
    click(control.table, stepper.value(context_.settings) < target ? stepper.plus : stepper.minus);
}

void WindowKeyboard::act(const PageControl& control, int key, int index) {
  const ControlDescriptor& kind = kindOf(control);
  // A control with a box or a select element: Space clicks the toggle element, any other
  // activation key the select one, and nothing is clicked when that element is absent.
  if (kind.toggle != nullptr || kind.select != nullptr) {
    // Space ticks its box, Enter makes it the current one.
    if (const ElementOf element = key == Qt::Key_Space ? kind.toggle : kind.select; element != nullptr)
      click(control.table, element(control.n));
  } else if (kind.choices.count == 0 && kind.stepper.step == nullptr && !kind.ownWidget) {
    click(control.table, control.element);  // the arrows choose within the others
    // The picker (or the left-button warning before it) opens with its first row lit.
    PickerController* pickers = kind.opensPicker && context_.pickers ? context_.pickers() : nullptr;
    if (pickers != nullptr && pickers->isOpen()) {
      // A picker that opened with no row lit gets its first row lit, so the arrows start from a
      // row.
      if (pickers->picker()->row() == kNoRow) pickers->picker()->stepRow(+1);
    } else if (pickers != nullptr && pickers->warning() != nullptr) {
      // With the left-button warning showing, the picker behind it opens from the keyboard.
      pickers->openNextByKeyboard();
    }
  }
  // Announced even when nothing was clicked.
  changed(index);
}

bool WindowKeyboard::arrow(const PageControl& control, int key, int index) {
  const ControlDescriptor& kind = kindOf(control);
  const ControlStepper& stepper = kind.stepper;
  int delta = 0;
  if (key == Qt::Key_Left || key == Qt::Key_Down) delta = -1;
  if (key == Qt::Key_Right || key == Qt::Key_Up) delta = +1;
  const bool upDown = key == Qt::Key_Up || key == Qt::Key_Down;
  const bool home = key == Qt::Key_Home;
  const bool end = key == Qt::Key_End;
  // Page Up and Page Down: a stepper's coarse steps.
  const int page = key == Qt::Key_PageUp ? +1 : key == Qt::Key_PageDown ? -1 : 0;
  // Page Up and Page Down pass on unless the control is a stepper with a coarse step; any key
  // other than the arrows, Home, End and the page keys passes on too.
  if (page != 0 && stepper.pageStep == 0) return false;
  if (delta == 0 && !home && !end && page == 0) return false;
  if (kind.upDownMovesFocus && upDown) {
    // The one above or below, as a list's rows.
    const int n = std::clamp(control.n + (key == Qt::Key_Up ? -1 : +1), 0, kind.instances - 1);
    const std::vector<PageControl> list = controls();
    const PageControl target{control.kind, control.table, kind.element(n), n};
    // Focus moves only when the target row is in the current list; the key is taken either way.
    if (const auto it = std::find(list.begin(), list.end(), target); it != list.end())
      focusControl(static_cast<int>(it - list.begin()));
    return true;
  }
  if (const ControlChoices& choices = kind.choices; choices.count > 0) {
    // Listed from the top: Down is the next choice.
    if (choices.downIsNext && upDown) delta = -delta;
    const int now = choices.chosen(context_.settings, control.n);
    // No wrap: with four choices and choice 3 chosen, Right stays at 3; Home picks 0 and End picks
    // 3.
    const int to = home ? 0 : end ? choices.count - 1 : std::clamp(now + delta, 0, choices.count - 1);
    click(control.table, choices.element(control.n, to));
  } else if (stepper.step != nullptr) {
    if (home || end || page != 0)
      setStepperValue(control, home  ? stepper.minimum
                               : end ? stepper.maximum
                                     : stepper.value(context_.settings) + page * stepper.pageStep);
    else
      click(control.table, delta > 0 ? stepper.plus : stepper.minus);
  } else {
    return false;
  }
  changed(index);
  return true;
}

void WindowKeyboard::click(ControlTable table, int element) {
  // Presses and releases at the element's centre, e.g. x = 10 + 21 / 2 = 20, through the same
  // pointer handler a mouse click uses.
  const ElementRect r = elementRectIn(context_.layouts, table, element);
  const int x = r.x + r.width / 2;
  const int y = r.y + r.height / 2;
  const PointerState before = context_.pointer;
  context_.mainPointer.press(x, y);
  context_.mainPointer.release(x, y);
  PointerState& now = context_.pointer;
  // Restores the hover fields saved before the click and clears pressed, so a keyboard click
  // leaves no pointer highlight where the mouse is not.
  now.mainHover = before.mainHover;
  now.colourHover = before.colourHover;
  now.advancedHover = before.advancedHover;
  now.pressed = false;
  context_.window.update();
}

void WindowKeyboard::changed(int index) {
  // -1 means the current focus, announced only while the mark is shown.
  if (index < 0) {
    index = focusIndex();
    if (!markShown_) return;
  }
  if (index < 0) return;
  // Tells assistive technology that the value of the child at index changed.
  QAccessibleEvent event(&context_.window, QAccessible::ValueChanged);
  event.setChild(index);
  QAccessible::updateAccessibility(&event);
}

bool WindowKeyboard::eventFilter(QObject* watched, QEvent* event) {
  // The window system follows the Menu key's press with a context menu event of its own: the
  // press opened the menu already (or was recorded), so it opens nothing more.
  if (watched == &context_.window && event->type() == QEvent::ContextMenu &&
      static_cast<QContextMenuEvent*>(event)->reason() == QContextMenuEvent::Keyboard)
    return true;
  // A mouse press hides the mark; the focus stays stored, but keyPress ignores keys until a Tab or
  // other focus move shows the mark again.
  if (watched == &context_.window && event->type() == QEvent::MouseButtonPress && markShown_) {
    markShown_ = false;
    context_.window.update();
  }
  // Another page, other controls: a screen reader reads the window's children again. Every page
  // switch repaints the window.
  if (watched == &context_.window && event->type() == QEvent::Paint && page() != listedPage_) {
    listedPage_ = page();
    QAccessibleEvent reorder(&context_.window, QAccessible::ObjectReorder);
    QAccessible::updateAccessibility(&reorder);
  }
  // Every event passes on; only the keyboard context menu above is swallowed.
  return QObject::eventFilter(watched, event);
}

void WindowKeyboard::paintMark(QPainter& p) const {
  const int index = focusIndex();
  // Nothing is drawn while the mark is hidden, with no focus, or for a control with an empty
  // rectangle.
  if (!markShown_ || index < 0) return;
  const ElementRect r = controlRect(controls()[static_cast<std::size_t>(index)], context_.layouts);
  if (r.width <= 0 || r.height <= 0) return;
  p.save();
  // Source-over so the mark blends over the painted page whatever composition mode was left set.
  p.setCompositionMode(QPainter::CompositionMode_SourceOver);
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setBrush(Qt::NoBrush);
  // The accent line, and a white one round it: the skin draws its chosen and default controls
  // (Apply, the profile in use, the wheel's and the lighting's choice) with a red border of its
  // own, on which the accent alone would vanish.
  const auto ring = [&](qreal outset) {
    // Grows each side by outset: a 40 by 20 control at (10,10) with outset 2 gives (8,8) and 44 by
    // 24.
    return QRectF(r.x - outset, r.y - outset, r.width + 2 * outset, r.height + 2 * outset);
  };
  p.setPen(QPen(skin_palette::kAccent, 1.5));
  p.drawRoundedRect(ring(kMarkOutset), kMarkRadius, kMarkRadius);
  // The white ring sits 2.5 further out with a corner radius 2 larger, running just outside the
  // accent line.
  p.setPen(QPen(Qt::white, 1));
  p.drawRoundedRect(ring(kMarkOutset + 2.5), kMarkRadius + 2, kMarkRadius + 2);  // on whole pixels
  p.restore();
}

// Window coordinates; callers map to screen themselves.
QRect WindowKeyboard::area(const PageControl& control) const {
  const ElementRect r = controlRect(control, context_.layouts);
  return {r.x, r.y, r.width, r.height};
}

// Names the macro page's child widgets in the language in force, taking the macro list's name from
// the skin's heading text.
void WindowKeyboard::nameChildren() const {
  const LanguageResources& r = resources(context_.runtime.language);
  const std::pair<ChildControl, QString> names[] = {
      {ChildControl::MacroList, text(elementText(context_.layouts, AdvancedElement::MacrosHeading))},
      {ChildControl::NameEdit, text(r.controls.macroName)},
      {ChildControl::StepList, text(r.controls.steps)},
      {ChildControl::RepeatEdit, text(r.controls.repeatCount)}};
  // Widgets that already carry the name are left alone, so the repeated calls from the
  // accessibility tree change nothing.
  for (const auto& [child, name] : names)
    if (QWidget* w = childWidget(static_cast<int>(child)); w != nullptr && w->accessibleName() != name)
      w->setAccessibleName(name);
}

ControlDescription WindowKeyboard::describe(const PageControl& control) const {
  const SkinLayouts& l = context_.layouts;
  const MouseSettings& s = context_.settings;
  const Language language = context_.runtime.language;
  const LanguageResources& r = resources(language);
  const ControlDescriptor& kind = kindOf(control);
  const int n = control.n;
  ControlDescription d;
  d.role = kind.role;
  d.pressable = kind.pressable;
  // A control with a widget of its own gets only its role, pressable flag and the widget's name.
  if (kind.ownWidget) {
    const QWidget* child = childWidget(n);
    d.name = child ? child->accessibleName() : QString();  // a widget of its own answers for it
    return d;
  }
  // The name is the text of the kind's name element when it has one, otherwise of the control's
  // own element.
  d.name = text(elementTextIn(l, control.table, kind.name != nullptr ? kind.name(n) : control.element));
  // A page tab is selected when it is the shown page.
  if (d.role == ControlRole::PageTab) d.selected = static_cast<int>(page()) == n;

  const ControlChoices& choices = kind.choices;
  const ControlStepper& stepper = kind.stepper;
  // The chosen index is read only for controls with choices; 0 otherwise.
  const std::int32_t chosen = choices.count > 0 ? choices.chosen(s, n) : 0;
  switch (kind.value) {
    case ControlValue::ChoiceText:
      // Clamped so an out-of-range setting still names a listed choice.
      d.value = text(elementTextIn(l, control.table, choices.element(n, std::clamp(chosen, 0, choices.count - 1))));
      break;
    case ControlValue::Dpi:
      // The chosen index is turned into its DPI figure and put into the language's text.
      d.value = text(fillIn(r.controls.dpiValue, {std::to_string(dpiValue(chosen))}));
      break;
    case ControlValue::Milliseconds:
      d.value = QString::number(stepper.value(s)) + QStringLiteral("ms");  // as the page writes it
      break;
    case ControlValue::SlotFunction:
      d.value = text(slotLabel(s.buttonFunction[static_cast<std::size_t>(n)].load(), l, context_.macros));
      break;
    case ControlValue::None:
      break;
  }
  if (d.role == ControlRole::Slider) {
    d.adjustable = true;
    // Numbers come from the choice table: the step is the gap between the first two choices, e.g.
    // 800 - 400 = 400.
    if (choices.number != nullptr) {
      d.number = choices.number(chosen);
      d.minimum = choices.number(0);
      d.maximum = choices.number(choices.count - 1);
      d.step = choices.number(1) - choices.number(0);
    } else if (stepper.value != nullptr) {
      d.number = stepper.value(s);
      d.minimum = stepper.minimum;
      d.maximum = stepper.maximum;
      d.step = 1;
    }
  }
  if (kind.toggle != nullptr) {
    d.checkable = true;
    d.toggleable = true;
    d.checked = kind.on(s, n);
  }
  if (kind.select != nullptr) {
    d.selected = kind.selected(s, n);
    if (d.selected) d.description = text(elementTextIn(l, control.table, kind.selectedNote));
  }
  if (kind.opensPicker) {
    d.hasPopup = true;
    const PickerController* pickers = context_.pickers ? context_.pickers() : nullptr;
    // Expanded only while the picker is open for this slot.
    d.expanded = pickers != nullptr && pickers->isOpen() && pickers->picker()->slot() == n;
  }
  // Commands may override the name, role, checked state or enabled state set above.
  if (control.kind == ControlKind::Command) describeCommand(control, d);
  // The value leads and the description follows: value V with description D reads "V, D"; with no
  // description it is the value alone.
  if (d.description.isEmpty())
    d.description = d.value;
  else if (!d.value.isEmpty())
    d.description = d.value + QStringLiteral(", ") + d.description;
  return d;
}

// Reads the current profile, the language, the macro store and the macro page's recording state to
// fill in what the element's text alone does not say.
void WindowKeyboard::describeCommand(const PageControl& control, ControlDescription& d) const {
  // The commands whose element says more than its text: the profiles and languages (one of each
  // chosen), the macro page's two check boxes, Record while it records.
  const MouseSettings& s = context_.settings;
  const Language language = context_.runtime.language;
  const LanguageResources& r = resources(language);
  if (control.table == ControlTable::Main) {
    const auto e = static_cast<MainElement>(control.element);
    if (e == MainElement::Minimise) d.name = text(r.menus.windowMenu.minimise);
    if (e == MainElement::Close) d.name = text(r.menus.windowMenu.close);
    if (e == MainElement::Logo) d.name = text(r.controls.logo);
    // positionInRun gives the element's offset within the run of profile buttons, negative outside
    // it; configurations count from 1, so the third button (offset 2) is checked when
    // currentConfig is 3.
    if (const int profile = positionInRun(control.element, MainElement::FirstProfile, kProfileCount); profile >= 0) {
      d.role = ControlRole::RadioButton;
      d.checkable = true;
      d.checked = context_.runtime.currentConfig == profile + 1;
    }
    if (e == MainElement::LanguageChinese || e == MainElement::LanguageEnglish) {
      d.role = ControlRole::RadioButton;
      d.checkable = true;
      d.checked = languageButton(language) == e;
    }
    // Applications is shown disabled, with the reason as its description, when the applications
    // feature is unavailable.
    if (e == MainElement::Applications && !context_.applicationsEnabled()) {
      d.enabled = false;
      d.description = text(r.appList.noBackend);
    }
  } else if (control.element == static_cast<int>(AdvancedElement::LoopMode)) {
    d.role = ControlRole::CheckBox;
    d.checkable = true;
    d.checked = s.macroLoopMode.load() != 0;
  } else if (control.element == static_cast<int>(AdvancedElement::RepeatMode)) {
    d.role = ControlRole::CheckBox;
    d.checkable = true;
    const MacroRecord* current = context_.macros.userMacro(context_.macros.currentMacroIndex);
    // Checked when the current user macro repeats by count (repeat mode 1); with no current macro
    // it is unchecked.
    d.checked = current != nullptr && current->repeatMode() == 1;
  } else if (control.element == static_cast<int>(AdvancedElement::Record)) {
    MacroPage* macroPage = context_.macroPage ? context_.macroPage() : nullptr;
    const bool recording = macroPage && macroPage->recording();
    // Record names itself Stop while recording and then carries the page's recording hint as its
    // description.
    d.name = text(recording ? r.texts.stop : r.texts.record);
    if (recording) d.description = macroPage->recordingHint();
  }
}

}  // namespace kov
