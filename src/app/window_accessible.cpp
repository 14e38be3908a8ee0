/*
 * Gives Qt accessible interfaces for the skin-drawn main window, the pickers, the skinned
 * questions and the about box; accessibleFor picks one by the object's class when Qt asks. Each
 * container interface makes small leaf interfaces for its parts, registers them with QAccessible,
 * keeps their ids and deletes them in its destructor. A leaf holds a QPointer to the widget that
 * draws it plus an index, row or code, and asks that widget for its text, area, role and state on
 * every call, so it answers nothing once the widget is gone. installWindowAccessibility installs
 * the factory once per process.
 */
#include "app/window_accessible.hpp"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAccessibleWidget>
#include <QPointer>
#include <QWindow>
#include <iterator>
#include <map>
#include <utility>
#include <vector>

#include "app/about_dialog.hpp"
#include "app/window_keyboard.hpp"
#include "ui/pickers/function_picker.hpp"
#include "ui/pickers/skinned_question.hpp"

namespace kov {

namespace {

// Qt's role for each ControlRole, in its order.
constexpr QAccessible::Role kQtRoles[] = {QAccessible::PageTab,  QAccessible::ComboBox,    QAccessible::Slider,
                                          QAccessible::CheckBox, QAccessible::RadioButton, QAccessible::Button};
// Ties the table's length to ControlRole up to Button, so the lookup by enum value in qtRole stays
// inside the array for each role the table covers.
static_assert(std::size(kQtRoles) == static_cast<std::size_t>(ControlRole::Button) + 1);

// Indexes kQtRoles by the role's underlying value, so the table's order must match ControlRole's
// declaration order: the third entry, QAccessible::Slider, answers the role whose value is 2.
QAccessible::Role qtRole(ControlRole role) { return kQtRoles[static_cast<std::size_t>(role)]; }

// What every control drawn on the skin (no widget of its own) answers alike: no object, no
// children, a text that cannot be set.
class LeafAccessible : public QAccessibleInterface {
 public:
  [[nodiscard]] QObject* object() const override { return nullptr; }
  [[nodiscard]] QAccessibleInterface* child(int) const override { return nullptr; }
  [[nodiscard]] int childCount() const override { return 0; }
  [[nodiscard]] int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  [[nodiscard]] QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  [[nodiscard]] QAccessibleInterface* focusChild() const override { return nullptr; }
  // Names and values come from the widget that draws the control, so a client's attempt to set a
  // text is dropped.
  void setText(QAccessible::Text, const QString&) override {}
};

// One of the skin's controls: control `index` of `page`, valid while that page is shown.
class SkinControlAccessible : public LeafAccessible,
                              public QAccessibleActionInterface,
                              public QAccessibleValueInterface {
 public:
  // Keeps the page the control belonged to when it was made; isValid compares it with the shown
  // page, so an interface made on one page goes invalid instead of describing another page's
  // control at the same index.
  SkinControlAccessible(WindowKeyboard* keyboard, Page page, int index)
      : keyboard_(keyboard), page_(page), index_(index) {}

  // Every other method checks this before touching the control: the keyboard object still lives
  // (the QPointer is not null), its page is still page_, and index_ lies within that page's
  // control list.
  [[nodiscard]] bool isValid() const override {
    return keyboard_ != nullptr && keyboard_->page() == page_ &&
           index_ < static_cast<int>(keyboard_->controls().size());
  }
  [[nodiscard]] QWindow* window() const override { return isValid() ? keyboard_->window().windowHandle() : nullptr; }
  [[nodiscard]] QAccessibleInterface* parent() const override {
    // The window's own interface, which the factory below supplies as a WindowAccessible.
    return isValid() ? QAccessible::queryAccessibleInterface(&keyboard_->window()) : nullptr;
  }

  [[nodiscard]] QString text(QAccessible::Text t) const override {
    if (!isValid()) return {};
    // describe() builds the whole description afresh on each call; only the name, value and
    // description are answered here.
    const ControlDescription d = describe();
    switch (t) {
      case QAccessible::Name:
        return d.name;
      case QAccessible::Value:
        return d.value;
      case QAccessible::Description:
        return d.description;
      default:
        return {};
    }
  }
  [[nodiscard]] QRect rect() const override {
    if (!isValid()) return {};
    // area() is in window coordinates; mapping the top-left gives screen coordinates with the size
    // kept, e.g. an area at (10,20) in a window whose origin is at screen (100,200) answers
    // (110,220).
    const QRect r = keyboard_->area(control());
    return {keyboard_->window().mapToGlobal(r.topLeft()), r.size()};
  }
  [[nodiscard]] QAccessible::Role role() const override {
    return isValid() ? qtRole(describe().role) : QAccessible::NoRole;
  }
  [[nodiscard]] QAccessible::State state() const override {
    QAccessible::State s;
    if (!isValid()) {
      s.invalid = true;
      return s;
    }
    const ControlDescription d = describe();
    s.focusable = true;
    // Reported as focused only when the keyboard's focus is this control and the window itself
    // holds keyboard focus, so the mark in an inactive window does not count.
    s.focused = keyboard_->focusIndex() == index_ && keyboard_->window().hasFocus();
    s.disabled = !d.enabled;
    s.checkable = d.checkable;
    s.checked = d.checked;
    s.selected = d.selected;
    s.hasPopup = d.hasPopup;
    // A control that opens a picker is expandable and reads as collapsed whenever its picker is
    // shut; controls without a popup are neither.
    s.expandable = d.hasPopup;
    s.expanded = d.expanded;
    s.collapsed = d.hasPopup && !d.expanded;
    return s;
  }
  void* interface_cast(QAccessible::InterfaceType type) override {
    // The action interface is offered for every control, and the value interface only for sliders,
    // so clients see numbers only where a value can be stepped.
    if (type == QAccessible::ActionInterface) return static_cast<QAccessibleActionInterface*>(this);
    if (type == QAccessible::ValueInterface && isValid() && describe().role == ControlRole::Slider)
      return static_cast<QAccessibleValueInterface*>(this);
    return nullptr;
  }

  // The sliders' numbers; a value set lands on the nearest the control can take.
  [[nodiscard]] QVariant currentValue() const override { return isValid() ? describe().number : QVariant(); }
  void setCurrentValue(const QVariant& value) override {
    // A value that does not convert to a number is ignored; WindowKeyboard::setValue then picks
    // the nearest choice or clamps to the stepper's range.
    bool number = false;
    const double v = value.toDouble(&number);
    if (number && isValid()) keyboard_->setValue(index_, v);
  }
  [[nodiscard]] QVariant maximumValue() const override { return isValid() ? describe().maximum : QVariant(); }
  [[nodiscard]] QVariant minimumValue() const override { return isValid() ? describe().minimum : QVariant(); }
  [[nodiscard]] QVariant minimumStepSize() const override { return isValid() ? describe().step : QVariant(); }

  // Only what the control does: a slider steps, a DPI level's box toggles.
  [[nodiscard]] QStringList actionNames() const override {
    if (!isValid()) return {};
    const ControlDescription d = describe();
    // Built from describe()'s flags, so a slider offers both increase and decrease, and a control
    // with none of the flags offers no action at all.
    QStringList names;
    if (d.pressable) names << pressAction();
    if (d.toggleable) names << toggleAction();
    if (d.adjustable) names << increaseAction() << decreaseAction();
    return names;
  }
  void doAction(const QString& name) override {
    // Only names offered at this moment are carried out, so a client holding an old action list
    // cannot act on a control that no longer supports it; increase and decrease move one step
    // through adjust.
    if (!isValid() || !actionNames().contains(name)) return;
    if (name == pressAction()) keyboard_->activate(index_);
    if (name == toggleAction()) keyboard_->toggle(index_);
    if (name == increaseAction()) keyboard_->adjust(index_, +1);
    if (name == decreaseAction()) keyboard_->adjust(index_, -1);
  }
  [[nodiscard]] QStringList keyBindingsForAction(const QString&) const override { return {}; }

 private:
  // Indexes a freshly built control list without a bound check, so callers must check isValid
  // first.
  [[nodiscard]] PageControl control() const { return keyboard_->controls()[static_cast<std::size_t>(index_)]; }
  [[nodiscard]] ControlDescription describe() const { return keyboard_->describe(control()); }

  // Becomes null when the keyboard is destroyed, which isValid and every method here test before
  // use.
  QPointer<WindowKeyboard> keyboard_;
  Page page_;
  int index_;
};

// The window: its children are the shown page's controls. The skin's controls are made once per
// page and place and registered with Qt, which owns them from then on.
class WindowAccessible : public QAccessibleWidget {
 public:
  WindowAccessible(QWidget* window, WindowKeyboard* keyboard)
      : QAccessibleWidget(window, QAccessible::Window), keyboard_(keyboard) {}
  // Deletes every interface it registered, so a window's skin controls do not outlive its
  // interface.
  ~WindowAccessible() override {
    for (const auto& [key, id] : ids_) QAccessible::deleteAccessibleInterface(id);
  }

  [[nodiscard]] int childCount() const override {
    // With a keyboard, the children are exactly the shown page's controls in keyboard order;
    // without one, the plain widget's children.
    return keyboard_ ? static_cast<int>(keyboard_->controls().size()) : QAccessibleWidget::childCount();
  }
  [[nodiscard]] QAccessibleInterface* child(int index) const override {
    if (!keyboard_) return QAccessibleWidget::child(index);
    const std::vector<PageControl> list = keyboard_->controls();
    if (index < 0 || index >= static_cast<int>(list.size())) return nullptr;
    const PageControl& control = list[static_cast<std::size_t>(index)];
    // A control with a widget of its own answers with that widget's interface; nameChildren runs
    // first so the widget carries its name in the language in force.
    if (controlKind(control.kind).ownWidget) {
      keyboard_->nameChildren();
      QWidget* widget = keyboard_->childWidget(control.n);
      return widget ? QAccessible::queryAccessibleInterface(widget) : nullptr;
    }
    // Skin controls are cached by (page, index), so asking twice gives the same interface, and a
    // page switch makes new ones while the old ones turn invalid; e.g. index 5 of the page with
    // value 2 is keyed (2,5).
    const std::pair<int, int> key{static_cast<int>(keyboard_->page()), index};
    auto it = ids_.find(key);
    if (it == ids_.end())
      it = ids_.emplace(key, QAccessible::registerAccessibleInterface(
                                 new SkinControlAccessible(keyboard_, keyboard_->page(), index)))
               .first;
    return QAccessible::accessibleInterface(it->second);
  }
  [[nodiscard]] int indexOfChild(const QAccessibleInterface* child) const override {
    if (!keyboard_ || child == nullptr) return -1;
    // Compares pointers, which works because child() hands back the same cached interface for each
    // key.
    for (int i = 0; i < childCount(); ++i)
      if (this->child(i) == child) return i;
    return -1;
  }
  [[nodiscard]] QAccessibleInterface* childAt(int x, int y) const override {
    if (!keyboard_) return QAccessibleWidget::childAt(x, y);
    // Qt gives screen coordinates; they are mapped into the window and tested against each
    // control's area in list order, so the first control containing the point wins and a point
    // outside every control gives none.
    const QPoint at = widget()->mapFromGlobal(QPoint(x, y));
    const std::vector<PageControl> list = keyboard_->controls();
    for (int i = 0; i < static_cast<int>(list.size()); ++i)
      if (keyboard_->area(list[static_cast<std::size_t>(i)]).contains(at)) return child(i);
    return nullptr;
  }
  [[nodiscard]] QAccessibleInterface* focusChild() const override {
    if (!keyboard_) return QAccessibleWidget::focusChild();
    const int index = keyboard_->focusIndex();
    // focusIndex() answers -1 when no control holds the focus.
    return index >= 0 ? child(index) : nullptr;
  }
  // The window has the focus only while none of its controls has it: one object at a time.
  [[nodiscard]] QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    if (keyboard_ && keyboard_->focusIndex() >= 0) s.focused = false;
    return s;
  }

 private:
  QPointer<WindowKeyboard> keyboard_;
  // Mutable because child() is const yet registers interfaces lazily on first request.
  mutable std::map<std::pair<int, int>, QAccessible::Id> ids_;
};

// A picker: a menu whose items are its rows.
class PickerRowAccessible : public LeafAccessible {
 public:
  // row_ counts from 1: PickerAccessible makes the interface for child index i with row i + 1.
  PickerRowAccessible(PickerList* list, int row) : list_(list), row_(row) {}
  // Valid while the list lives and row_ does not exceed the rows currently drawn.
  [[nodiscard]] bool isValid() const override { return list_ != nullptr && row_ <= list_->drawnRows(); }
  [[nodiscard]] QWindow* window() const override { return list_ ? list_->windowHandle() : nullptr; }
  [[nodiscard]] QAccessibleInterface* parent() const override {
    return list_ ? QAccessible::queryAccessibleInterface(list_.data()) : nullptr;
  }
  [[nodiscard]] QString text(QAccessible::Text t) const override {
    return t == QAccessible::Name && isValid() ? list_->rowName(row_) : QString();
  }
  [[nodiscard]] QRect rect() const override {
    if (!isValid()) return {};
    // Row r sits r - 1 row heights below the list's top: with rows 20 high, row 3 starts at y 40
    // in list coordinates before the mapping to screen; each row is as wide as the picker.
    return {list_->mapToGlobal(QPoint(0, (row_ - 1) * list_->rowHeight())),
            QSize(list_->pickerWidth(), list_->rowHeight())};
  }
  [[nodiscard]] QAccessible::Role role() const override { return QAccessible::MenuItem; }
  [[nodiscard]] QAccessible::State state() const override {
    QAccessible::State s;
    s.invalid = !isValid();
    s.focusable = true;
    s.selectable = true;
    // A row is selected and focused when it is the list's current row; it reports a popup only
    // when it is that row, a category row, and the list is a FunctionPicker.
    s.selected = isValid() && list_->row() == row_;
    s.focused = s.selected;
    s.hasPopup = s.selected && isCategoryRow(row_) && qobject_cast<FunctionPicker*>(list_.data()) != nullptr;
    return s;
  }

 private:
  QPointer<PickerList> list_;
  int row_;
};

class PickerAccessible : public QAccessibleWidget {
 public:
  explicit PickerAccessible(PickerList* list) : QAccessibleWidget(list, QAccessible::PopupMenu), list_(list) {}
  ~PickerAccessible() override {
    for (const QAccessible::Id id : ids_) QAccessible::deleteAccessibleInterface(id);
  }
  // Follows the rows drawn now, so the count changes as the picker is drawn with more or fewer
  // rows.
  [[nodiscard]] int childCount() const override { return list_ ? list_->drawnRows() : 0; }
  [[nodiscard]] QAccessibleInterface* child(int index) const override {
    if (index < 0 || index >= childCount()) return nullptr;
    // Registers row interfaces up to the one asked for, numbering rows from 1: child(2) on an
    // empty cache registers rows 1, 2 and 3. The cache never shrinks; childCount bounds what is
    // handed out.
    while (static_cast<int>(ids_.size()) <= index)
      ids_.push_back(
          QAccessible::registerAccessibleInterface(new PickerRowAccessible(list_, static_cast<int>(ids_.size()) + 1)));
    return QAccessible::accessibleInterface(ids_[static_cast<std::size_t>(index)]);
  }
  [[nodiscard]] int indexOfChild(const QAccessibleInterface* child) const override {
    for (int i = 0; i < childCount(); ++i)
      if (this->child(i) == child) return i;
    return -1;
  }
  [[nodiscard]] QAccessibleInterface* focusChild() const override {
    // The list's row counts from 1 and child indices from 0, hence the minus one; a row outside
    // 1..childCount gives no focused child.
    return list_ && list_->row() >= 1 && list_->row() <= childCount() ? child(list_->row() - 1) : nullptr;
  }

 private:
  QPointer<PickerList> list_;
  mutable std::vector<QAccessible::Id> ids_;
};

// An answer of a skinned question.
class AnswerAccessible : public LeafAccessible, public QAccessibleActionInterface {
 public:
  // code_ names the answer: it picks the answer's text and area from the dialog and is passed to
  // done() when pressed.
  AnswerAccessible(SkinnedQuestion* dialog, int code) : dialog_(dialog), code_(code) {}
  [[nodiscard]] bool isValid() const override { return dialog_ != nullptr; }
  [[nodiscard]] QWindow* window() const override { return dialog_ ? dialog_->windowHandle() : nullptr; }
  [[nodiscard]] QAccessibleInterface* parent() const override {
    return dialog_ ? QAccessible::queryAccessibleInterface(dialog_.data()) : nullptr;
  }
  [[nodiscard]] QString text(QAccessible::Text t) const override {
    return t == QAccessible::Name && dialog_ ? dialog_->answerText(code_) : QString();
  }
  [[nodiscard]] QRect rect() const override {
    if (!dialog_) return {};
    const QRect r = dialog_->answerRect(code_);
    return {dialog_->mapToGlobal(r.topLeft()), r.size()};
  }
  [[nodiscard]] QAccessible::Role role() const override { return QAccessible::Button; }
  [[nodiscard]] QAccessible::State state() const override {
    QAccessible::State s;
    s.invalid = !isValid();
    s.focusable = true;
    // Focus follows the answer the dialog marks as hovered.
    s.focused = dialog_ && dialog_->hover() == code_;
    return s;
  }
  void* interface_cast(QAccessible::InterfaceType type) override {
    return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
  }
  [[nodiscard]] QStringList actionNames() const override { return {pressAction()}; }
  void doAction(const QString& name) override {
    // Finishes the dialog through done() with this answer's code, as picking the answer would.
    if (name == pressAction() && dialog_) dialog_->done(code_);
  }
  [[nodiscard]] QStringList keyBindingsForAction(const QString&) const override { return {}; }

 private:
  QPointer<SkinnedQuestion> dialog_;
  int code_;
};

// A skinned question: its message, and its answers as buttons.
class QuestionAccessible : public QAccessibleWidget {
 public:
  explicit QuestionAccessible(SkinnedQuestion* dialog) : QAccessibleWidget(dialog, QAccessible::Dialog), dialog_(dialog) {
    // Registered in answerOrder, so child indices follow the order the dialog gives its answers.
    for (const int code : dialog->answerOrder())
      ids_.push_back(QAccessible::registerAccessibleInterface(new AnswerAccessible(dialog, code)));
  }
  ~QuestionAccessible() override {
    for (const QAccessible::Id id : ids_) QAccessible::deleteAccessibleInterface(id);
  }
  [[nodiscard]] QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Name && dialog_)
      return QString(dialog_->texts().message).replace(QLatin1Char('\n'), QLatin1Char(' '));
    return QAccessibleWidget::text(t);
  }
  [[nodiscard]] int childCount() const override { return static_cast<int>(ids_.size()); }
  [[nodiscard]] QAccessibleInterface* child(int index) const override {
    return index >= 0 && index < childCount() ? QAccessible::accessibleInterface(ids_[static_cast<std::size_t>(index)])
                                              : nullptr;
  }
  [[nodiscard]] int indexOfChild(const QAccessibleInterface* child) const override {
    for (int i = 0; i < childCount(); ++i)
      if (this->child(i) == child) return i;
    return -1;
  }
  [[nodiscard]] QAccessibleInterface* focusChild() const override {
    for (int i = 0; i < childCount(); ++i)
      if (child(i)->state().focused) return child(i);
    return nullptr;
  }

 private:
  QPointer<SkinnedQuestion> dialog_;
  std::vector<QAccessible::Id> ids_;
};

// The about box's two parts: its version line and its OK button.
class AboutPartAccessible : public LeafAccessible, public QAccessibleActionInterface {
 public:
  enum class Part { Version, Ok };
  AboutPartAccessible(AboutDialog* dialog, Part part) : dialog_(dialog), part_(part) {}
  [[nodiscard]] bool isValid() const override { return dialog_ != nullptr; }
  [[nodiscard]] QWindow* window() const override { return dialog_ ? dialog_->windowHandle() : nullptr; }
  [[nodiscard]] QAccessibleInterface* parent() const override {
    return dialog_ ? QAccessible::queryAccessibleInterface(dialog_.data()) : nullptr;
  }
  [[nodiscard]] QString text(QAccessible::Text t) const override {
    if (t != QAccessible::Name || !dialog_) return {};
    // The version part answers with the dialog's version line, the OK part with its button text.
    return part_ == Part::Ok ? dialog_->okText() : dialog_->versionLine();
  }
  [[nodiscard]] QRect rect() const override {
    if (!dialog_) return {};
    // The version part spans the whole dialog, the OK part only its button; both are mapped to
    // screen coordinates.
    const QRect r = part_ == Part::Ok ? dialog_->okRect() : dialog_->rect();
    return {dialog_->mapToGlobal(r.topLeft()), r.size()};
  }
  [[nodiscard]] QAccessible::Role role() const override {
    return part_ == Part::Ok ? QAccessible::Button : QAccessible::StaticText;
  }
  [[nodiscard]] QAccessible::State state() const override {
    QAccessible::State s;
    s.invalid = !isValid();
    s.focusable = part_ == Part::Ok;
    s.focused = part_ == Part::Ok && dialog_ && dialog_->isActiveWindow();  // Enter and Space take it
    return s;
  }
  void* interface_cast(QAccessible::InterfaceType type) override {
    // Only the OK part can be pressed; the version line offers no action interface.
    return type == QAccessible::ActionInterface && part_ == Part::Ok ? static_cast<QAccessibleActionInterface*>(this)
                                                                     : nullptr;
  }
  [[nodiscard]] QStringList actionNames() const override { return {pressAction()}; }
  void doAction(const QString& name) override {
    // Pressing OK accepts the dialog.
    if (name == pressAction() && dialog_) dialog_->accept();
  }
  [[nodiscard]] QStringList keyBindingsForAction(const QString&) const override { return {}; }

 private:
  QPointer<AboutDialog> dialog_;
  Part part_;
};

class AboutAccessible : public QAccessibleWidget {
 public:
  // Registered in the order Version then OK, which focusChild relies on.
  explicit AboutAccessible(AboutDialog* dialog) : QAccessibleWidget(dialog, QAccessible::Dialog) {
    for (const auto part : {AboutPartAccessible::Part::Version, AboutPartAccessible::Part::Ok})
      ids_.push_back(QAccessible::registerAccessibleInterface(new AboutPartAccessible(dialog, part)));
  }
  ~AboutAccessible() override {
    for (const QAccessible::Id id : ids_) QAccessible::deleteAccessibleInterface(id);
  }
  [[nodiscard]] int childCount() const override { return static_cast<int>(ids_.size()); }
  [[nodiscard]] QAccessibleInterface* child(int index) const override {
    return index >= 0 && index < childCount() ? QAccessible::accessibleInterface(ids_[static_cast<std::size_t>(index)])
                                              : nullptr;
  }
  [[nodiscard]] int indexOfChild(const QAccessibleInterface* child) const override {
    for (int i = 0; i < childCount(); ++i)
      if (this->child(i) == child) return i;
    return -1;
  }
  // Index 1 is the OK part, as the constructor registers Version first.
  [[nodiscard]] QAccessibleInterface* focusChild() const override { return child(1); }
  [[nodiscard]] QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    s.focused = false;  // its OK button has the focus
    return s;
  }

 private:
  std::vector<QAccessible::Id> ids_;
};

// The class name Qt passes is unused. Objects are tried in order: about box, picker list, skinned
// question, then any top-level widget with a WindowKeyboard among its direct children; nullptr
// leaves Qt to its own interfaces.
QAccessibleInterface* accessibleFor(const QString&, QObject* object) {
  if (auto* about = qobject_cast<AboutDialog*>(object)) return new AboutAccessible(about);
  if (auto* list = qobject_cast<PickerList*>(object)) return new PickerAccessible(list);
  if (auto* dialog = qobject_cast<SkinnedQuestion*>(object)) return new QuestionAccessible(dialog);
  auto* widget = qobject_cast<QWidget*>(object);
  if (widget == nullptr || !widget->isWindow()) return nullptr;
  // WindowKeyboard is made as a child of its window, so a direct-children search finds it.
  if (auto* keyboard = widget->findChild<WindowKeyboard*>(QString(), Qt::FindDirectChildrenOnly))
    return new WindowAccessible(widget, keyboard);
  return nullptr;
}

}  // namespace

void installWindowAccessibility() {
  // A function-local static is initialized once, so repeated calls install the factory a single
  // time.
  static const bool installed = [] {
    QAccessible::installFactory(accessibleFor);
    return true;
  }();
  (void)installed;
}

}  // namespace kov
