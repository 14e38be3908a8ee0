// The skinned question from the keyboard.

#include <QAccessible>
#include <QKeyEvent>
#include <vector>

#include "ui/pickers/warning_dialog.hpp"

namespace kov {

std::vector<int> WarningDialog::answerOrder() const {
  return answers_ == WarningAnswers::Three ? std::vector<int>{kConfirm, kDiscard, kCancel}
                                           : std::vector<int>{kConfirm, kCancel};
}

QRect WarningDialog::answerRect(int code) const {
  const ElementRect& r = elementRect(look_.layouts, answerElement(code));
  return {r.x, r.y, r.width, r.height};
}

QString WarningDialog::answerText(int code) const {
  return code == kConfirm ? texts_.confirm : code == kDiscard ? texts_.discard : texts_.cancel;
}

void WarningDialog::lightNextAnswer(int step) {
  const std::vector<int> order = answerOrder();
  const auto count = static_cast<int>(order.size());
  int at = -1;
  for (int i = 0; i < count; ++i)
    if (order[static_cast<std::size_t>(i)] == hover_) at = i;
  at = at < 0 ? (step > 0 ? 0 : count - 1) : ((at + step) % count + count) % count;
  hover_ = order[static_cast<std::size_t>(at)];
  update();
  // A screen reader follows the lit answer.
  QAccessibleEvent event(this, QAccessible::Focus);
  event.setChild(at);
  QAccessible::updateAccessibility(&event);
}

bool WarningDialog::focusNextPrevChild(bool next) {
  lightNextAnswer(next ? +1 : -1);
  return true;
}

void WarningDialog::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Up:
      lightNextAnswer(-1);
      return;
    case Qt::Key_Right:
    case Qt::Key_Down:
      lightNextAnswer(+1);
      return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
      // Enter without a lit answer gives none: every question needs an explicit answer.
      if (hover_ != kHoverNone) done(hover_);
      return;
    default:
      QDialog::keyPressEvent(event);
  }
}

}  // namespace kov
