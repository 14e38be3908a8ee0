#include "ui/macro_page/editable_list.hpp"

#include <QApplication>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollBar>
#include <QStyle>
#include <QToolTip>
#include <algorithm>
#include <utility>

namespace kov {

namespace {
// The edit stands a little taller than its line, so its frame does not cover the text.
constexpr int kEditOverhang = 2;
constexpr int kEditCharacter = 1;
}  // namespace

InlineEditor::InlineEditor(QWidget* parent) : QLineEdit(parent) {}

void InlineEditor::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
      event->accept();
      return;  // acted on at the release
    default:
      QLineEdit::keyPressEvent(event);
  }
}

void InlineEditor::keyReleaseEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      Q_EMIT endRequested(true);
      break;
    case Qt::Key_Escape:
      Q_EMIT endRequested(false);
      break;
    default:
      break;
  }
  QLineEdit::keyReleaseEvent(event);
}

void InlineEditor::focusOutEvent(QFocusEvent* event) {
  Q_EMIT endRequested(true);  // clicking elsewhere keeps what was typed
  QLineEdit::focusOutEvent(event);
}

QSize FittedLines::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
  QSize size = QStyledItemDelegate::sizeHint(option, index);
  // No wider than the list shows: the line is then drawn cut, not clipped by the list's edge.
  if (const auto* view = qobject_cast<const QAbstractItemView*>(option.widget))
    size.setWidth(std::min(size.width(), view->viewport()->width()));
  return size;
}

namespace {
// A line laid out before a scroll bar took some of the width ends where the list does.
QStyleOptionViewItem withinList(const QStyleOptionViewItem& option) {
  QStyleOptionViewItem line = option;
  if (const auto* view = qobject_cast<const QAbstractItemView*>(option.widget))
    line.rect.setRight(std::min(line.rect.right(), view->viewport()->rect().right()));
  return line;
}
}  // namespace

void FittedLines::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  QStyledItemDelegate::paint(painter, withinList(option), index);
}

bool FittedLines::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                            const QModelIndex& index) {
  if (event == nullptr || view == nullptr || event->type() != QEvent::ToolTip || !index.isValid())
    return QStyledItemDelegate::helpEvent(event, view, option, index);
  QStyleOptionViewItem line = withinList(option);
  initStyleOption(&line, index);
  const QStyle* style = line.widget != nullptr ? line.widget->style() : QApplication::style();
  const QRect room = style->subElementRect(QStyle::SE_ItemViewItemText, &line, line.widget);
  // The style keeps a margin inside the text's room; a text that fits in what is left is whole.
  const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, line.widget) + 1;
  if (line.fontMetrics.horizontalAdvance(line.text) <= room.width() - 2 * margin)
    return QStyledItemDelegate::helpEvent(event, view, option, index);
  QToolTip::showText(event->globalPos(), line.text, view->viewport(), option.rect);
  return true;
}

EditableList::EditableList(QWidget* parent) : QListWidget(parent) {
  setItemDelegate(new FittedLines(this));
  setSelectionMode(QAbstractItemView::SingleSelection);
  setUniformItemSizes(true);
  setVerticalScrollMode(QAbstractItemView::ScrollPerItem);  // the scroll position counts lines
}

EditableList::~EditableList() {
  // Gone before the list, so that its focus loss does not reach a list being destroyed.
  delete std::exchange(editor_, nullptr);
}

int selectedLine(const QListWidget& list) {
  const int row = list.currentRow();
  return row >= 0 && list.item(row) != nullptr && list.item(row)->isSelected() ? row : -1;
}

int EditableList::selectedLine() const { return kov::selectedLine(*this); }

void EditableList::selectLine(int line) {
  if (line >= 0 && line < count()) {
    setCurrentRow(line);
  } else {
    setCurrentRow(-1);
    clearSelection();
  }
}

int EditableList::lineHeight() const {
  const int h = count() > 0 ? sizeHintForRow(0) : -1;
  return h > 0 ? h : fontMetrics().height();
}

void EditableList::typeCharacter(int code) {
  pendingChar_ = code;
  beginEdit();
}

void EditableList::beginEdit() {
  if (pendingChar_ != kEditCharacter) return;
  pendingChar_ = 0;
  const int line = selectedLine();
  QRect rect = line >= 0 ? visualItemRect(item(line)) : QRect();
  rect.adjust(0, -kEditOverhang, 0, kEditOverhang);

  endEdit(true);  // at most one edit at a time
  editor_ = new InlineEditor(viewport());
  connect(editor_, &InlineEditor::endRequested, this, [this](bool keep) { endEdit(keep); });
  editor_->setGeometry(rect);
  editor_->setFont(font());
  editor_->setText(line >= 0 ? item(line)->text() : QString());
  editor_->selectAll();
  editor_->show();
  editor_->setFocus();
  editIndex_ = line;
}

void EditableList::endEdit(bool keep) {
  InlineEditor* edit = std::exchange(editor_, nullptr);
  if (edit == nullptr) return;
  if (keep && editIndex_ >= 0 && editIndex_ < count()) {
    const QString oldText = item(editIndex_)->text();
    const QString newText = edit->text();
    if (oldText != newText) {
      delete takeItem(editIndex_);
      insertItem(editIndex_, newText);
      selectLine(editIndex_);
      Q_EMIT lineChanged(editIndex_, oldText);
    }
  }
  const int line = std::exchange(editIndex_, -1);
  const bool hadFocus = edit->hasFocus();
  edit->disconnect(this);
  edit->hide();
  edit->deleteLater();
  if (hadFocus) setFocus();
  Q_EMIT editDone(line);
}

void EditableList::keyPressEvent(QKeyEvent* event) {
  const QString text = event->text();
  if (!text.isEmpty()) typeCharacter(text.at(0).unicode());
  QListWidget::keyPressEvent(event);
}

void EditableList::keyReleaseEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Insert) beginEdit();
  QListWidget::keyReleaseEvent(event);
}

void EditableList::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::RightButton) {
    const QPoint pos = event->position().toPoint();
    const QPointer<EditableList> self(this);
    Q_EMIT rightButtonReleased(pos);  // may run a menu and the command chosen from it
    if (self.isNull()) return;
    const int line = selectedLine();
    if (line >= 0 && visualItemRect(item(line)).contains(pos)) beginEdit();
  }
  QListWidget::mouseReleaseEvent(event);
}

void EditableList::resizeEvent(QResizeEvent* event) {
  QListWidget::resizeEvent(event);
  endEdit(true);
}

void EditableList::scrollContentsBy(int dx, int dy) {
  endEdit(true);
  QListWidget::scrollContentsBy(dx, dy);
}

}  // namespace kov
