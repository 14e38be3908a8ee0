// The function pickers from the keyboard. The pickers never take the focus: the main window
// hands them the keys while one is open.

#include <QAccessible>
#include <Qt>

#include "ui/pickers/function_picker.hpp"

namespace kov {

void PickerList::stepRow(int delta) {
  const int rows = drawnRows();
  if (rows <= 0) return;
  int next = 0;
  if (row() < 1 || row() > rows)
    next = delta >= 0 ? 1 : rows;
  else
    next = ((row() - 1 + delta) % rows + rows) % rows + 1;
  showRow(next);
  // A screen reader follows the lit row as it follows a menu's.
  QAccessibleEvent event(this, QAccessible::Focus);
  event.setChild(next - 1);
  QAccessible::updateAccessibility(&event);
}

bool FunctionPicker::key(int key) {
  const bool inCategory = keysInCategory_ && category_ != nullptr && category_->isVisible();
  switch (key) {
    case Qt::Key_Up:
    case Qt::Key_Down: {
      const int delta = key == Qt::Key_Up ? -1 : +1;
      if (inCategory) {
        category_->stepRow(delta);
      } else {
        // A category picker opened by the pointer, or left with Left, closes when the lit row moves.
        aimTimer_.stop();
        category_.reset();
        keysInCategory_ = false;
        stepRow(delta);
      }
      return true;
    }
    case Qt::Key_Left:
      if (inCategory) {
        keysInCategory_ = false;
        category_->stepRow(0);  // keeps its lit row: the way back in
      }
      return true;
    case Qt::Key_Right:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
      if (inCategory) {
        if (key != Qt::Key_Right) category_->chooseLitRow();
        return true;
      }
      if (isCategoryRow(row())) {
        if (category_ == nullptr || category_->pickerRow() != row()) openCategory(row());
        // A category without rows (no macros yet) shows nothing to go into.
        if (category_ != nullptr && category_->isVisible()) {
          if (category_->row() == kNoRow) category_->stepRow(+1);
          keysInCategory_ = true;
        }
        return true;
      }
      if (key != Qt::Key_Right) released();
      return true;
    default:
      return false;
  }
}

}  // namespace kov
