#pragma once
// The step list: a list box whose lines can be retyped in place. An edit opens over the
// selected line when the list receives the character code 1 (what the Modify Delay command
// sends, and what Ctrl+A types), then Insert or a right-click on the selected line; it closes
// on Enter (keep), Escape (discard), focus loss (keep), a resize or a scroll (keep).
//
// Enter and Escape act on their release: the window swallows the presses of both keys so that
// they never close it, and the edit must not see them either.

#include <QLineEdit>
#include <QListWidget>
#include <QString>
#include <QStyledItemDelegate>

namespace kov {

// Lines of a list laid out no wider than the list: a longer text is cut with "…" at the list's
// edge, and its tooltip holds all of it. A list takes it with setItemDelegate; the step list
// has it from the start.
class FittedLines : public QStyledItemDelegate {
  Q_OBJECT
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  [[nodiscard]] QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                 const QModelIndex& index) override;
};

// The edit over a line. It only reports how it wants to end; the list ends it.
class InlineEditor : public QLineEdit {
  Q_OBJECT
 public:
  explicit InlineEditor(QWidget* parent);

 Q_SIGNALS:
  void endRequested(bool keep);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
};

class EditableList : public QListWidget {
  Q_OBJECT
 public:
  explicit EditableList(QWidget* parent = nullptr);
  ~EditableList() override;

  // A character typed on the list: code 1 opens the edit on the selected line.
  void typeCharacter(int code);
  // Opens the edit over the selected line when a character code 1 is pending.
  void beginEdit();
  // Closes the edit; with keep, a changed text replaces the line (lineChanged). Always ends
  // with editDone for the line the edit was on, once per edit, however it was opened.
  void endEdit(bool keep);

  [[nodiscard]] InlineEditor* editor() const { return editor_; }
  // The selected line, -1 for none.
  [[nodiscard]] int selectedLine() const;
  // Selects a line; a line outside the list leaves none selected.
  void selectLine(int line);
  // The height of one line, also when the list is empty.
  [[nodiscard]] int lineHeight() const;

 Q_SIGNALS:
  void lineChanged(int line, const QString& oldText);
  void editDone(int line);
  // A right-button release on the list, in the viewport's coordinates.
  void rightButtonReleased(const QPoint& position);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;

 private:
  InlineEditor* editor_ = nullptr;
  int editIndex_ = -1;
  int pendingChar_ = 0;
};

// The selected line of a list, -1 for none (a current line need not be selected).
[[nodiscard]] int selectedLine(const QListWidget& list);

}  // namespace kov
