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
constexpr qreal kMarkRadius = 3;
// Page Up and Page Down on the fire interval, in ms.
constexpr int kFirePageStep = 10;

bool isActivationKey(int key) { return key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter; }

QString text(std::string_view s) { return toQString(s); }

}  // namespace

WindowKeyboard::WindowKeyboard(KeyboardContext context) : QObject(&context.window), context_(std::move(context)) {
  context_.window.installEventFilter(this);
}

std::vector<PageControl> WindowKeyboard::controls() const { return pageControls(page(), context_.layouts); }

QWidget* WindowKeyboard::childWidget(int childControl) const {
  MacroPage* macroPage = context_.macroPage ? context_.macroPage() : nullptr;
  if (macroPage == nullptr || page() != Page::Advanced) return nullptr;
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
  return nullptr;
}

int WindowKeyboard::focusIndex() const {
  const std::vector<PageControl> list = controls();
  // A child control may have taken the focus from the pointer.
  if (const QWidget* focus = QApplication::focusWidget(); focus != nullptr && focus != &context_.window) {
    for (std::size_t i = 0; i < list.size(); ++i) {
      if (list[i].kind != ControlKind::ChildControl) continue;
      const QWidget* child = childWidget(list[i].n);
      if (child != nullptr && (focus == child || child->isAncestorOf(focus))) return static_cast<int>(i);
    }
  }
  if (!focused_) return -1;
  const auto it = std::find(list.begin(), list.end(), *focused_);
  if (it == list.end() || it->kind == ControlKind::ChildControl) return -1;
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
  if (to < 0) to = next ? -1 : count;
  // A child control that takes no focus now (the repeat count of a macro that plays once) is
  // passed by.
  for (int tries = 0; tries < count; ++tries) {
    to = ((to + (next ? 1 : -1)) % count + count) % count;
    const PageControl& control = list[static_cast<std::size_t>(to)];
    if (control.kind != ControlKind::ChildControl) break;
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
  pendingKey_ = 0;
  if (control.kind == ControlKind::ChildControl) {
    if (QWidget* child = childWidget(control.n)) child->setFocus(Qt::TabFocusReason);
  } else {
    context_.window.setFocus(Qt::TabFocusReason);
    // A screen reader follows the focus into the skin's controls (the child controls say so
    // themselves).
    QAccessibleEvent event(&context_.window, QAccessible::Focus);
    event.setChild(index);
    QAccessible::updateAccessibility(&event);
  }
  context_.window.update();
}

bool WindowKeyboard::keyPress(QKeyEvent* event) {
  const int key = event->key();
  if (PickerController* pickers = context_.pickers ? context_.pickers() : nullptr; pickers && pickers->isOpen())
    return pickers->key(key);
  const int index = focusIndex();
  // The window's own menu, as a desktop's windows open their context menu from the keyboard:
  // under the control in focus, else in the middle of the window.
  if (key == Qt::Key_Menu || (key == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier)) {
    const std::optional<PageControl> control = markShown_ ? controlAt(index) : std::nullopt;
    context_.windowMenu(control ? area(*control).bottomLeft() : context_.window.rect().center());
    return true;
  }
  if (!markShown_ || index < 0 || (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) return false;
  const PageControl control = controls()[static_cast<std::size_t>(index)];
  if (control.kind == ControlKind::ChildControl) return false;
  if (isActivationKey(key)) {
    if (!event->isAutoRepeat()) pendingKey_ = key;
    return true;
  }
  return arrow(control, key, index);
}

bool WindowKeyboard::keyRelease(QKeyEvent* event) {
  if (!isActivationKey(event->key()) || event->isAutoRepeat() || pendingKey_ != event->key()) return false;
  pendingKey_ = 0;
  const int index = focusIndex();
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
  const MouseSettings& s = context_.settings;
  switch (control->kind) {
    case ControlKind::DpiLevel:
      act(*control, Qt::Key_Return, index);  // its box has an action of its own
      return;
    case ControlKind::Wheel:
      click(ControlTable::Main, static_cast<int>(wheelElement(s.wheelStatus == 0 ? 1 : 0)));
      break;
    case ControlKind::LightingMode:
      click(ControlTable::Colour, static_cast<int>(lightingModeElement((s.ledMode + 1) % kLightingModes)));
      break;
    default:
      act(*control, Qt::Key_Space, index);
      return;
  }
  changed(index);
}

void WindowKeyboard::toggle(int index) {
  const std::optional<PageControl> control = controlAt(index);
  if (control && control->kind == ControlKind::DpiLevel) act(*control, Qt::Key_Space, index);
}

void WindowKeyboard::adjust(int index, int steps) {
  const std::optional<PageControl> control = controlAt(index);
  if (!control) return;
  for (int i = 0; i < std::abs(steps); ++i)
    if (!arrow(*control, steps > 0 ? Qt::Key_Right : Qt::Key_Left, index)) return;
}

void WindowKeyboard::setValue(int index, double value) {
  const std::optional<PageControl> control = controlAt(index);
  if (!control) return;
  const auto nearest = [value](int count, const auto& valueOf) {
    int best = 0;
    for (int i = 1; i < count; ++i)
      if (std::abs(valueOf(i) - value) < std::abs(valueOf(best) - value)) best = i;
    return best;
  };
  const auto ordinal = [](int i) { return static_cast<double>(i + 1); };
  const auto dpiOfStop = [](int i) { return static_cast<double>(dpiValue(static_cast<std::uint8_t>(i))); };
  switch (control->kind) {
    case ControlKind::DpiLevel:
      click(ControlTable::Main, dpiStopIndex(control->n, nearest(kDpiStops, dpiOfStop)));
      break;
    case ControlKind::PointerSpeed:
      click(ControlTable::Advanced, static_cast<int>(pointerSpeedElement(nearest(kSpeedSteps, ordinal))));
      break;
    case ControlKind::WheelLines:
      click(ControlTable::Advanced, static_cast<int>(wheelLinesElement(nearest(kSpeedSteps, ordinal))));
      break;
    case ControlKind::FireInterval:
      setFireTime(static_cast<int>(std::lround(std::clamp<double>(value, 0, kMaxFireTime))));
      break;
    default:
      return;
  }
  changed(index);
}

void WindowKeyboard::setFireTime(int value) {
  // The page's own plus and minus, as many times as it takes (the bar has no exact stops).
  const int target = std::clamp(value, 0, kMaxFireTime);
  for (int i = 0; i <= kMaxFireTime && context_.settings.fireTime != target; ++i)
    click(ControlTable::Advanced, static_cast<int>(context_.settings.fireTime < target ? AdvancedElement::FirePlus
                                                                                       : AdvancedElement::FireMinus));
}

void WindowKeyboard::act(const PageControl& control, int key, int index) {
  switch (control.kind) {
    case ControlKind::PageTab:
    case ControlKind::Command:
      click(control.table, control.element);
      break;
    case ControlKind::ButtonSlot: {
      click(ControlTable::Main, control.element);
      // The picker (or the left-button warning before it) opens with its first row lit.
      if (PickerController* pickers = context_.pickers ? context_.pickers() : nullptr) {
        if (pickers->isOpen()) {
          if (pickers->picker()->row() == kNoRow) pickers->picker()->stepRow(+1);
        } else if (pickers->warning() != nullptr) {
          pickers->openNextByKeyboard();
        }
      }
      break;
    }
    case ControlKind::DpiLevel:
      click(ControlTable::Main,
            static_cast<int>(key == Qt::Key_Space ? dpiEnableElement(control.n) : dpiSelectElement(control.n)));
      break;
    default:
      break;  // the arrows choose within the others
  }
  changed(index);
}

bool WindowKeyboard::arrow(const PageControl& control, int key, int index) {
  const MouseSettings& s = context_.settings;
  int delta = 0;
  if (key == Qt::Key_Left || key == Qt::Key_Down) delta = -1;
  if (key == Qt::Key_Right || key == Qt::Key_Up) delta = +1;
  const bool home = key == Qt::Key_Home;
  const bool end = key == Qt::Key_End;
  // Page Up and Page Down: the fire interval's coarse steps.
  const int page = key == Qt::Key_PageUp ? +1 : key == Qt::Key_PageDown ? -1 : 0;
  if (page != 0 && control.kind != ControlKind::FireInterval) return false;
  if (delta == 0 && !home && !end && page == 0) return false;
  const auto step = [&](int now, int count) {
    return home ? 0 : end ? count - 1 : std::clamp(now + delta, 0, count - 1);
  };
  switch (control.kind) {
    case ControlKind::DpiLevel:
      if (key == Qt::Key_Up || key == Qt::Key_Down) {
        // The level above or below, as a list's rows.
        const int level = std::clamp(control.n + (key == Qt::Key_Up ? -1 : +1), 0, kDpiLevels - 1);
        const std::vector<PageControl> list = controls();
        const PageControl target{ControlKind::DpiLevel, ControlTable::Main, static_cast<int>(dpiEnableElement(level)),
                                 level};
        if (const auto it = std::find(list.begin(), list.end(), target); it != list.end())
          focusControl(static_cast<int>(it - list.begin()));
        return true;
      }
      click(ControlTable::Main,
            dpiStopIndex(control.n, step(s.dpiStep[static_cast<std::size_t>(control.n)], kDpiStops)));
      break;
    case ControlKind::Wheel:
      click(ControlTable::Main, static_cast<int>(wheelElement(step(s.wheelStatus == 0 ? 0 : 1, 2))));
      break;
    case ControlKind::PointerSpeed:
      click(ControlTable::Advanced, static_cast<int>(pointerSpeedElement(step(s.pointerSpeed, kSpeedSteps))));
      break;
    case ControlKind::WheelLines:
      click(ControlTable::Advanced, static_cast<int>(wheelLinesElement(step(s.wheelSpeed, kSpeedSteps))));
      break;
    case ControlKind::FireInterval:
      if (home || end || page != 0)
        setFireTime(home ? 0 : end ? kMaxFireTime : s.fireTime + page * kFirePageStep);
      else
        click(ControlTable::Advanced,
              static_cast<int>(delta > 0 ? AdvancedElement::FirePlus : AdvancedElement::FireMinus));
      break;
    case ControlKind::LightingMode:
      // Listed from the top: Down is the next mode.
      if (key == Qt::Key_Up || key == Qt::Key_Down) delta = -delta;
      click(ControlTable::Colour, static_cast<int>(lightingModeElement(step(s.ledMode, kLightingModes))));
      break;
    default:
      return false;
  }
  changed(index);
  return true;
}

void WindowKeyboard::click(ControlTable table, int element) {
  const auto& l = context_.layouts;
  const auto i = static_cast<std::size_t>(element);
  const ElementRect r = table == ControlTable::Advanced ? l.advancedElementRects.at(i)
                        : table == ControlTable::Colour ? l.colourElementRects.at(i)
                                                        : l.mainElementRects.at(i);
  const int x = r.x + r.width / 2;
  const int y = r.y + r.height / 2;
  const PointerState before = context_.pointer;
  context_.mainPointer.press(x, y);
  context_.mainPointer.release(x, y);
  PointerState& now = context_.pointer;
  now.mainHover = before.mainHover;
  now.colourHover = before.colourHover;
  now.advancedHover = before.advancedHover;
  now.pressed = false;
  context_.window.update();
}

void WindowKeyboard::changed(int index) {
  if (index < 0) {
    index = focusIndex();
    if (!markShown_) return;
  }
  if (index < 0) return;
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
  return QObject::eventFilter(watched, event);
}

void WindowKeyboard::paintMark(QPainter& p) const {
  const int index = focusIndex();
  if (!markShown_ || index < 0) return;
  const ElementRect r = controlRect(controls()[static_cast<std::size_t>(index)], context_.layouts);
  if (r.width <= 0 || r.height <= 0) return;
  p.save();
  p.setCompositionMode(QPainter::CompositionMode_SourceOver);
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setBrush(Qt::NoBrush);
  // The accent line, and a white one round it: the skin draws its chosen and default controls
  // (Apply, the profile in use, the wheel's and the lighting's choice) with a red border of its
  // own, on which the accent alone would vanish.
  const auto ring = [&](qreal outset) {
    return QRectF(r.x - outset, r.y - outset, r.width + 2 * outset, r.height + 2 * outset);
  };
  p.setPen(QPen(skin_palette::kAccent, 1.5));
  p.drawRoundedRect(ring(kMarkOutset), kMarkRadius, kMarkRadius);
  p.setPen(QPen(Qt::white, 1));
  p.drawRoundedRect(ring(kMarkOutset + 2.5), kMarkRadius + 2, kMarkRadius + 2);  // on whole pixels
  p.restore();
}

QRect WindowKeyboard::area(const PageControl& control) const {
  const ElementRect r = controlRect(control, context_.layouts);
  return {r.x, r.y, r.width, r.height};
}

void WindowKeyboard::nameChildren() const {
  const LanguageResources& r = resources(context_.runtime.language);
  const std::pair<ChildControl, QString> names[] = {
      {ChildControl::MacroList, text(elementText(context_.layouts, AdvancedElement::MacrosHeading))},
      {ChildControl::NameEdit, text(r.controls.macroName)},
      {ChildControl::StepList, text(r.controls.steps)},
      {ChildControl::RepeatEdit, text(r.controls.repeatCount)}};
  for (const auto& [child, name] : names)
    if (QWidget* w = childWidget(static_cast<int>(child)); w != nullptr && w->accessibleName() != name)
      w->setAccessibleName(name);
}

ControlDescription WindowKeyboard::describe(const PageControl& control) const {
  using Role = ControlDescription::Role;
  const SkinLayouts& l = context_.layouts;
  const MouseSettings& s = context_.settings;
  const Language language = context_.runtime.language;
  const LanguageResources& r = resources(language);
  ControlDescription d;
  const auto main = [&l](MainElement e) { return text(elementText(l, e)); };
  const auto advanced = [&l](AdvancedElement e) { return text(elementText(l, e)); };
  switch (control.kind) {
    case ControlKind::PageTab:
      d.role = Role::PageTab;
      d.name = text(l.mainElementTexts.at(static_cast<std::size_t>(control.element)));
      d.selected = static_cast<int>(page()) == control.n;
      break;
    case ControlKind::ButtonSlot: {
      d.role = Role::ComboBox;
      d.name = main(nthElement(MainElement::FirstSlotName, control.n));
      d.value = text(slotLabel(s.buttonFunction[static_cast<std::size_t>(control.n)].load(), l, context_.macros));
      d.hasPopup = true;
      const PickerController* pickers = context_.pickers ? context_.pickers() : nullptr;
      d.expanded = pickers != nullptr && pickers->isOpen() && pickers->picker()->slot() == control.n;
      break;
    }
    case ControlKind::DpiLevel: {
      const auto level = static_cast<std::size_t>(control.n);
      d.role = Role::Slider;
      d.name = main(dpiCaptionElement(control.n));
      d.value = text(fillIn(r.controls.dpiValue, {std::to_string(dpiValue(s.dpiStep[level]))}));
      d.checkable = true;
      d.checked = s.dpiLevelEnabled[level] == 1;
      d.number = dpiValue(s.dpiStep[level]);
      d.minimum = dpiValue(0);
      d.maximum = dpiValue(kDpiStops - 1);
      d.step = dpiValue(1) - dpiValue(0);
      d.toggleable = true;
      d.adjustable = true;
      d.selected = s.dpiLevel.load() == control.n;
      if (d.selected) d.description = main(MainElement::DpiCurrentHeading);
      break;
    }
    case ControlKind::Wheel:
      d.role = Role::ComboBox;
      d.name = main(MainElement::WheelHeading);
      d.value = main(wheelElement(s.wheelStatus));
      break;
    case ControlKind::PointerSpeed:
      d.role = Role::Slider;
      d.name = advanced(AdvancedElement::PointerHeading);
      d.value = text(elementText(l, pointerSpeedElement(std::clamp(s.pointerSpeed, 0, kSpeedSteps - 1))));
      d.number = s.pointerSpeed + 1;
      d.minimum = 1;
      d.maximum = kSpeedSteps;
      d.step = 1;
      d.pressable = false;
      d.adjustable = true;
      break;
    case ControlKind::WheelLines:
      d.role = Role::Slider;
      d.name = advanced(AdvancedElement::WheelHeading);
      d.value = text(elementText(l, wheelLinesElement(std::clamp(s.wheelSpeed, 0, kSpeedSteps - 1))));
      d.number = s.wheelSpeed + 1;
      d.minimum = 1;
      d.maximum = kSpeedSteps;
      d.step = 1;
      d.pressable = false;
      d.adjustable = true;
      break;
    case ControlKind::FireInterval:
      d.role = Role::Slider;
      d.name = advanced(AdvancedElement::FireHeading);
      d.value = QString::number(s.fireTime) + QStringLiteral("ms");  // as the page writes it
      d.number = s.fireTime;
      d.minimum = 0;
      d.maximum = kMaxFireTime;
      d.step = 1;
      d.pressable = false;
      d.adjustable = true;
      break;
    case ControlKind::LightingMode:
      d.role = Role::ComboBox;
      d.name = text(elementText(l, ColourElement::ModeHeading));
      d.value = text(elementText(l, lightingModeElement(std::clamp(s.ledMode, 0, kLightingModes - 1))));
      break;
    case ControlKind::ChildControl: {
      const QWidget* child = childWidget(control.n);
      d.name = child ? child->accessibleName() : QString();
      d.pressable = false;  // a widget of its own answers for it
      break;
    }
    case ControlKind::Command: {
      const auto i = static_cast<std::size_t>(control.element);
      d.name = text(control.table == ControlTable::Advanced ? l.advancedElementTexts.at(i) : l.mainElementTexts.at(i));
      if (control.table == ControlTable::Main) {
        const auto e = static_cast<MainElement>(control.element);
        if (e == MainElement::Minimise) d.name = text(r.menus.windowMenu.minimise);
        if (e == MainElement::Close) d.name = text(r.menus.windowMenu.close);
        if (e == MainElement::Logo) d.name = text(r.controls.logo);
        if (const int profile = positionInRun(control.element, MainElement::FirstProfile, kProfileCount);
            profile >= 0) {
          d.role = Role::RadioButton;
          d.checkable = true;
          d.checked = context_.runtime.currentConfig == profile + 1;
        }
        if (e == MainElement::LanguageChinese || e == MainElement::LanguageEnglish) {
          d.role = Role::RadioButton;
          d.checkable = true;
          d.checked = languageButton(language) == e;
        }
        if (e == MainElement::Applications && !context_.applicationsEnabled()) {
          d.enabled = false;
          d.description = text(r.appList.noBackend);
        }
      } else if (control.element == static_cast<int>(AdvancedElement::LoopMode)) {
        d.role = Role::CheckBox;
        d.checkable = true;
        d.checked = s.macroLoopMode.load() != 0;
      } else if (control.element == static_cast<int>(AdvancedElement::RepeatMode)) {
        d.role = Role::CheckBox;
        d.checkable = true;
        const MacroRecord* current = context_.macros.userMacro(context_.macros.currentMacroIndex);
        d.checked = current != nullptr && current->repeatMode() == 1;
      } else if (control.element == static_cast<int>(AdvancedElement::Record)) {
        MacroPage* macroPage = context_.macroPage ? context_.macroPage() : nullptr;
        const bool recording = macroPage && macroPage->recording();
        d.name = text(recording ? r.texts.stop : r.texts.record);
        if (recording) d.description = macroPage->recordingHint();
      }
      break;
    }
  }
  if (d.description.isEmpty())
    d.description = d.value;
  else if (!d.value.isEmpty())
    d.description = d.value + QStringLiteral(", ") + d.description;
  return d;
}

}  // namespace kov
