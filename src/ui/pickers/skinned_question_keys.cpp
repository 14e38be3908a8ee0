// The skinned question from the keyboard.

#include <QAccessible>
#include <QKeyEvent>
#include <algorithm>
#include <vector>

#include "ui/pickers/skinned_question.hpp"

namespace kov {

std::vector<int> SkinnedQuestion::answerOrder() const {
  return answers_ == WarningAnswers::Three ? std::vector<int>{kConfirm, kDiscard, kCancel}
                                           : std::vector<int>{kConfirm, kCancel};
}

QRect SkinnedQuestion::answerRect(int code) const {
  const ElementRect& r = elementRect(look_.layouts, answerElement(code));
  return {r.x, r.y, r.width, r.height};
}

QString SkinnedQuestion::answerText(int code) const {
  return code == kConfirm ? texts_.confirm : code == kDiscard ? texts_.discard : texts_.cancel;
}

void SkinnedQuestion::lightNextAnswer(int step) {
  const std::vector<int> order = answerOrder();
  const auto count = static_cast<int>(order.size());
  const auto lit = std::find(order.begin(), order.end(), hover_);
  const int at = lit == order.end() ? 0 : static_cast<int>(lit - order.begin());
  light(order[static_cast<std::size_t>(((at + step) % count + count) % count)]);
}

void SkinnedQuestion::light(int code) {
  hover_ = code;
  update();
  // A screen reader follows the lit answer (the children are the answers in their order).
  const std::vector<int> order = answerOrder();
  const auto at = std::find(order.begin(), order.end(), code);
  if (at == order.end() || !isVisible()) return;
  QAccessibleEvent event(this, QAccessible::Focus);
  event.setChild(static_cast<int>(at - order.begin()));
  QAccessible::updateAccessibility(&event);
}

void SkinnedQuestion::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // The keys reach the question even where no window manager gives it the focus, and a screen
  // reader starts on the answer Enter gives.
  activateWindow();
  setFocus(Qt::ActiveWindowFocusReason);
  light(hover_);
}

bool SkinnedQuestion::focusNextPrevChild(bool next) {
  lightNextAnswer(next ? +1 : -1);
  return true;
}

void SkinnedQuestion::keyPressEvent(QKeyEvent* event) {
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
      done(hover_);
      return;
    default:
      QDialog::keyPressEvent(event);
  }
}

}  // namespace kov
