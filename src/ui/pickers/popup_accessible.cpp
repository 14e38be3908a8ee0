/*
 * Gives assistive technology a view of AppListPopup through a Qt accessibility factory. The
 * factory answers only for that widget, with a list whose children are one interface per row
 * position, followed by the typing box whenever it exists. Row interfaces are made the first time
 * a position is asked for, registered with QAccessible and reused by index. Each row interface
 * holds a guarded pointer to the list and its index, so it rereads whatever row now stands there.
 * Its actions go to the list's act and removeAt. installPopupAccessibility registers the factory
 * just once.
 */
#include "ui/pickers/popup_accessible.hpp"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAccessibleWidget>
#include <QLineEdit>
#include <QPointer>
#include <vector>

#include "core/settings/language_texts.hpp"
#include "ui/pickers/app_list_popup.hpp"

namespace kov {

namespace {

using Kind = AppListPopup::RowKind;

// Row `row` of the list, valid while the list has it.
class AppRowAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
 public:
  // The interface keeps an index, not a copy of the row, so the text, role and state it reports
  // always come from the list as it is now.
  AppRowAccessible(AppListPopup* list, int row) : list_(list), row_(row) {}

  [[nodiscard]] bool isValid() const override {
    // The QPointer turns null once the list is destroyed, and row_ falls out of range when the
    // list shrinks. Either case makes every query below return an empty or invalid answer.
    return list_ != nullptr && row_ < static_cast<int>(list_->rows().size());
  }
  // A row has no QObject of its own; the list is reached through parent().
  [[nodiscard]] QObject* object() const override { return nullptr; }
  [[nodiscard]] QWindow* window() const override { return list_ ? list_->windowHandle() : nullptr; }
  [[nodiscard]] QAccessibleInterface* parent() const override {
    // This goes through the installed factory, so it yields the list's AppListAccessible.
    return list_ ? QAccessible::queryAccessibleInterface(list_.data()) : nullptr;
  }
  [[nodiscard]] QAccessibleInterface* child(int) const override { return nullptr; }
  [[nodiscard]] int childCount() const override { return 0; }
  [[nodiscard]] int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  [[nodiscard]] QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  [[nodiscard]] QAccessibleInterface* focusChild() const override { return nullptr; }
  void setText(QAccessible::Text, const QString&) override {}

  // The whole text, however the row shortens it on the screen.
  [[nodiscard]] QString text(QAccessible::Text t) const override {
    // Only the Name text is given; every other text kind is empty.
    if (!isValid() || t != QAccessible::Name) return {};
    return row().text;
  }
  [[nodiscard]] QRect rect() const override {
    if (!isValid()) return {};
    // An empty rowRect marks a row that is not shown. A shown row is moved into screen
    // coordinates, which is the space accessibility rectangles and childAt points use.
    const QRect r = list_->rowRect(row_);
    return r.isEmpty() ? QRect() : QRect(list_->mapToGlobal(r.topLeft()), r.size());
  }
  [[nodiscard]] QAccessible::Role role() const override {
    if (!isValid()) return QAccessible::NoRole;
    // The message case is tested first and overrides the list-item or static-text choice.
    if (list_->saysMessage(row_)) return QAccessible::AlertMessage;
    return AppListPopup::acts(row().kind) ? QAccessible::ListItem : QAccessible::StaticText;
  }
  [[nodiscard]] QAccessible::State state() const override {
    QAccessible::State s;
    if (!isValid()) {
      s.invalid = true;
      return s;
    }
    const bool acts = AppListPopup::acts(row().kind);
    s.focusable = acts;
    s.selectable = acts;
    // Selected needs a row that acts and is the list's current one; focused also needs the list
    // itself to hold the keyboard focus.
    s.selected = acts && list_->current() == row_;
    s.focused = s.selected && list_->hasFocus();
    s.invisible = list_->rowRect(row_).isEmpty();
    s.offscreen = s.invisible;
    s.hasPopup = row().kind == Kind::Add || row().kind == Kind::Link || row().kind == Kind::Open;
    return s;
  }
  // Only the action interface is offered; any other interface type gets null.
  void* interface_cast(QAccessible::InterfaceType type) override {
    return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
  }
  [[nodiscard]] QStringList actionNames() const override {
    if (!isValid() || !AppListPopup::acts(row().kind)) return {};
    if (row().kind == Kind::Link) return {pressAction(), removeAction()};
    return {pressAction()};
  }
  [[nodiscard]] QString localizedActionDescription(const QString& name) const override {
    // The list_ check is needed because removeName reads the list's language. Any other action
    // name keeps Qt's default wording.
    if (name == removeAction() && list_) return removeName();
    return QAccessibleActionInterface::localizedActionDescription(name);
  }
  [[nodiscard]] QString localizedActionName(const QString& name) const override {
    if (name == removeAction() && list_) return removeName();
    return QAccessibleActionInterface::localizedActionName(name);
  }
  void doAction(const QString& name) override {
    if (!isValid()) return;
    // The two tests are independent, and each compares the name against a different action.
    if (name == pressAction() && AppListPopup::acts(row().kind)) list_->act(row_);
    if (name == removeAction()) list_->removeAt(row_);
  }
  [[nodiscard]] QStringList keyBindingsForAction(const QString& name) const override {
    if (name == pressAction()) return {QStringLiteral("Return")};
    if (name == removeAction()) return {QStringLiteral("Delete")};
    return {};
  }

 private:
  [[nodiscard]] static QString removeAction() { return QStringLiteral("Remove"); }
  [[nodiscard]] QString removeName() const { return toQString(resources(list_->language()).appList.remove); }
  // No bounds check here: every caller tests isValid first.
  [[nodiscard]] const AppListPopup::Row& row() const { return list_->rows()[static_cast<std::size_t>(row_)]; }

  QPointer<AppListPopup> list_;
  int row_;
};

class AppListAccessible : public QAccessibleWidget {
 public:
  explicit AppListAccessible(AppListPopup* list) : QAccessibleWidget(list, QAccessible::List), list_(list) {}
  ~AppListAccessible() override {
    // The row interfaces were registered with QAccessible, so they are deleted through it by id
    // when the list's interface goes.
    for (const QAccessible::Id id : ids_) QAccessible::deleteAccessibleInterface(id);
  }
  [[nodiscard]] int childCount() const override {
    if (!list_) return 0;
    // The typing box, when present, counts as one extra child after the rows.
    return static_cast<int>(list_->rows().size()) + (list_->typingBox() != nullptr ? 1 : 0);
  }
  [[nodiscard]] QAccessibleInterface* child(int index) const override {
    if (!list_ || index < 0 || index >= childCount()) return nullptr;
    const int rows = static_cast<int>(list_->rows().size());
    // Index rows, one past the last row, is the typing box.
    if (index == rows) return QAccessible::queryAccessibleInterface(list_->typingBox());
    // Grows ids_ up to index, and each new interface gets its own position as its row. For
    // example, a first call child(2) registers rows 0, 1 and 2. Ids are never dropped when the
    // list shrinks; their interfaces just report invalid.
    while (static_cast<int>(ids_.size()) <= index)
      ids_.push_back(
          QAccessible::registerAccessibleInterface(new AppRowAccessible(list_, static_cast<int>(ids_.size()))));
    return QAccessible::accessibleInterface(ids_[static_cast<std::size_t>(index)]);
  }
  [[nodiscard]] int indexOfChild(const QAccessibleInterface* child) const override {
    // Compares pointers. Asking child(i) along the way can register interfaces for every row up to
    // the match.
    for (int i = 0; i < childCount(); ++i)
      if (this->child(i) == child) return i;
    return -1;
  }
  [[nodiscard]] QAccessibleInterface* childAt(int x, int y) const override {
    for (int i = 0; i < childCount(); ++i)
      if (QAccessibleInterface* c = child(i); c != nullptr && c->rect().contains(x, y)) return c;
    return nullptr;
  }
  [[nodiscard]] QAccessibleInterface* focusChild() const override {
    if (!list_) return nullptr;
    // With the typing box focused, focus is on the last child.
    if (list_->typingBox() != nullptr && list_->typingBox()->hasFocus()) return child(childCount() - 1);
    // A negative current() means no row is current.
    return list_->current() >= 0 ? child(list_->current()) : nullptr;
  }

 private:
  QPointer<AppListPopup> list_;
  // One per row place, made when first asked for (the rows change, their places stay).
  mutable std::vector<QAccessible::Id> ids_;
};

QAccessibleInterface* popupFor(const QString&, QObject* object) {
  // Null for any other object lets Qt fall back to its other factories and its own interfaces.
  if (auto* list = qobject_cast<AppListPopup*>(object)) return new AppListAccessible(list);
  return nullptr;
}

}  // namespace

void installPopupAccessibility() {
  // A function-local static runs its initialiser once, even across threads, so later calls install
  // nothing.
  static const bool installed = [] {
    QAccessible::installFactory(popupFor);
    return true;
  }();
  (void)installed;
}

}  // namespace kov
