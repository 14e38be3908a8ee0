#include "app/window_keyboard.hpp"

#include <QAccessible>
#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QPainter>
#include <algorithm>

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
  if (!markShown_ || index < 0 || (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) return false;
  const PageControl control = controls()[static_cast<std::size_t>(index)];
  if (control.kind == ControlKind::ChildControl) return false;
  if (isActivationKey(key)) {
    if (!event->isAutoRepeat()) pendingKey_ = key;
    return true;
  }
  return arrow(control, key);
}

bool WindowKeyboard::keyRelease(QKeyEvent* event) {
  if (!isActivationKey(event->key()) || event->isAutoRepeat() || pendingKey_ != event->key()) return false;
  pendingKey_ = 0;
  const int index = focusIndex();
  if (index < 0) return true;
  act(controls()[static_cast<std::size_t>(index)], event->key());
  return true;
}

void WindowKeyboard::activate(int index) {
  const std::vector<PageControl> list = controls();
  if (index < 0 || index >= static_cast<int>(list.size())) return;
  act(list[static_cast<std::size_t>(index)], Qt::Key_Space);
}

void WindowKeyboard::act(const PageControl& control, int key) {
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
  changed();
}

bool WindowKeyboard::arrow(const PageControl& control, int key) {
  const MouseSettings& s = context_.settings;
  int delta = 0;
  if (key == Qt::Key_Left || key == Qt::Key_Down) delta = -1;
  if (key == Qt::Key_Right || key == Qt::Key_Up) delta = +1;
  const bool home = key == Qt::Key_Home;
  const bool end = key == Qt::Key_End;
  if (delta == 0 && !home && !end) return false;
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
      if (home || end) return true;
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
  changed();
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

void WindowKeyboard::changed() {
  const int index = focusIndex();
  if (index < 0 || !markShown_) return;
  QAccessibleEvent event(&context_.window, QAccessible::ValueChanged);
  event.setChild(index);
  QAccessible::updateAccessibility(&event);
}

bool WindowKeyboard::eventFilter(QObject* watched, QEvent* event) {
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
  p.setPen(QPen(skin_palette::kAccent, 1.5));
  p.drawRoundedRect(QRectF(r.x - kMarkOutset, r.y - kMarkOutset, r.width + 2 * kMarkOutset, r.height + 2 * kMarkOutset),
                    kMarkRadius, kMarkRadius);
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
      break;
    case ControlKind::WheelLines:
      d.role = Role::Slider;
      d.name = advanced(AdvancedElement::WheelHeading);
      d.value = text(elementText(l, wheelLinesElement(std::clamp(s.wheelSpeed, 0, kSpeedSteps - 1))));
      d.number = s.wheelSpeed + 1;
      d.minimum = 1;
      d.maximum = kSpeedSteps;
      d.step = 1;
      break;
    case ControlKind::FireInterval:
      d.role = Role::Slider;
      d.name = advanced(AdvancedElement::FireHeading);
      d.value = QString::number(s.fireTime) + QStringLiteral("ms");  // as the page writes it
      d.number = s.fireTime;
      d.minimum = 0;
      d.maximum = kMaxFireTime;
      d.step = 1;
      break;
    case ControlKind::LightingMode:
      d.role = Role::ComboBox;
      d.name = text(elementText(l, ColourElement::ModeHeading));
      d.value = text(elementText(l, lightingModeElement(std::clamp(s.ledMode, 0, kLightingModes - 1))));
      break;
    case ControlKind::ChildControl: {
      const QWidget* child = childWidget(control.n);
      d.name = child ? child->accessibleName() : QString();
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
      } else if (control.element == static_cast<int>(AdvancedElement::LoopMode)) {
        d.role = Role::CheckBox;
        d.checkable = true;
        d.checked = s.macroLoopMode.load() != 0;
      } else if (control.element == static_cast<int>(AdvancedElement::Record)) {
        MacroPage* macroPage = context_.macroPage ? context_.macroPage() : nullptr;
        d.name = text(macroPage && macroPage->recording() ? r.texts.stop : r.texts.record);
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
