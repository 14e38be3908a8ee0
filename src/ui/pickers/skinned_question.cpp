/*
 * Builds the skinned question's window from the mask image, chooses which answer is lit at the
 * start, assembles the texts of its two kinds of question, and draws it and handles the mouse.
 * answerElement maps an answer code to a layout element according to the number of answers.
 * hoverAt, compose and the mouse handlers all rely on that mapping. Each paint composes the whole
 * picture again: the normal image, the over image copied into the lit answer's rectangle, then
 * every caption.
 */
#include "ui/pickers/skinned_question.hpp"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

#include "core/settings/language_texts.hpp"
#include "ui/pickers/picker_paint.hpp"
#include "core/ui/skin_elements.hpp"
#include "ui/window/window_shape.hpp"

namespace kov {

namespace {

constexpr qreal kTextPoints = 10;
const QString kMask = QStringLiteral("warning_mask.bmp");

// Two answers use the warning pictures, three use the question pictures.
QString normalImage(WarningAnswers answers) {
  return answers == WarningAnswers::Two ? QStringLiteral("warning_normal.jpg") : QStringLiteral("question_normal.jpg");
}
QString overImage(WarningAnswers answers) {
  return answers == WarningAnswers::Two ? QStringLiteral("warning_over.jpg") : QStringLiteral("question_over.jpg");
}

QRect qRectOf(const SkinLayouts& layouts, WarningElement k) {
  const ElementRect& r = elementRect(layouts, k);
  return {r.x, r.y, r.width, r.height};
}

}  // namespace

SkinnedQuestion::SkinnedQuestion(const WarningLook& look, WarningTexts texts, QPoint anchor, QWidget* parent,
                             WarningAnswers answers, int byDefault)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), look_(look), texts_(std::move(texts)), answers_(answers) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAttribute(Qt::WA_NoSystemBackground);
  setMouseTracking(true);
  setModal(true);
  const QImage& mask = look_.images.image(kMask);
  // A mask with no size leaves size_ empty, so compose returns a null image and paint draws
  // nothing.
  size_ = mask.deviceIndependentSize().toSize();
  // The window's outline by the mask rule; no child controls to leave out.
  shape_ = buildWindowRegions(mask, {}).shape;
  setFixedSize(size_);
  setMask(shape_);
  move(anchor);
  setFocusPolicy(Qt::StrongFocus);
  const std::vector<int> order = answerOrder();
  // A default that is not among the answers falls back to cancel. For example, kDiscard on a
  // two-answer question, whose order is {kConfirm, kCancel}, gives kCancel. So hover_ always
  // starts on a real answer.
  hover_ = std::find(order.begin(), order.end(), byDefault) != order.end() ? byDefault : kCancel;
}

WarningTexts SkinnedQuestion::leftButtonTexts(const SkinLayouts& layouts, Language language, int slot) {
  // The button that setButtonFunction gives the left click to: the next one, or the last one
  // itself.
  const bool last = slot >= kButtonSlots - 1;
  // Slot 2 gives heir 3. Any slot at or past the last gives the last slot itself. A negative slot
  // is raised to 0 first and gives 1.
  const int heir = last ? kButtonSlots - 1 : std::max(slot, 0) + 1;
  const std::string line =
      leftClickTakenBy(language, elementText(layouts, nthElement(MainElement::FirstSlotName, heir)),
                       layouts.functionNames[static_cast<std::size_t>(kLeftClickFunction - 1)], last);
  return {toQString(elementText(layouts, WarningElement::Confirm)),
          toQString(elementText(layouts, WarningElement::Cancel)),
          toQString(elementText(layouts, WarningElement::Message)) + QLatin1Char('\n') + toQString(line)};
}

WarningTexts SkinnedQuestion::questionTexts(const SkinLayouts& layouts, const QString& message) {
  return {toQString(elementText(layouts, WarningElement::QuestionApply)),
          toQString(elementText(layouts, WarningElement::QuestionCancel)), message,
          toQString(elementText(layouts, WarningElement::QuestionDiscard))};
}

WarningElement SkinnedQuestion::answerElement(int code) const {
  const bool two = answers_ == WarningAnswers::Two;
  // kDiscard maps to the discard element whatever the count. Any code other than kConfirm or
  // kDiscard, kHoverNone included, maps to the cancel element.
  switch (code) {
    case kConfirm:
      return two ? WarningElement::Confirm : WarningElement::QuestionApply;
    case kDiscard:
      return WarningElement::QuestionDiscard;
    default:
      return two ? WarningElement::Cancel : WarningElement::QuestionCancel;
  }
}

int SkinnedQuestion::hoverAt(const QPoint& pos) const {
  for (const int code : {kConfirm, kCancel, kDiscard}) {
    // A two-answer question has no discard area. The test order means confirm wins where areas
    // overlap, then cancel.
    if (code == kDiscard && answers_ == WarningAnswers::Two) break;
    if (elementRect(look_.layouts, answerElement(code)).contains(pos.x(), pos.y())) return code;
  }
  return kHoverNone;
}

QImage SkinnedQuestion::compose() const {
  if (size_.isEmpty()) return {};
  QImage canvas = pickerCanvas(size_, look_.images.scale());
  QPainter p(&canvas);
  const QImage& normal = look_.images.image(normalImage(answers_));
  if (!normal.isNull()) p.drawImage(QPointF(0, 0), normal);
  // The over image is copied only into the lit answer's rectangle; the rest keeps the normal
  // picture.
  if (hover_ != kHoverNone)
    look_.images.copyElement(p, qRectOf(look_.layouts, answerElement(hover_)), look_.images.image(overImage(answers_)));
  p.setFont(look_.fonts.font(look_.language, kTextPoints));
  drawCentredText(p, qRectOf(look_.layouts, answerElement(kConfirm)), texts_.confirm, kPickerLitText);
  drawCentredText(p, qRectOf(look_.layouts, answerElement(kCancel)), texts_.cancel, kPickerLitText);
  // The discard caption is drawn only when that answer exists.
  if (answers_ == WarningAnswers::Three)
    drawCentredText(p, qRectOf(look_.layouts, answerElement(kDiscard)), texts_.discard, kPickerLitText);
  drawCentredText(p, qRectOf(look_.layouts, WarningElement::Message), texts_.message, kPickerLitText);
  return canvas;
}

void SkinnedQuestion::paintEvent(QPaintEvent*) {
  const QImage canvas = compose();
  if (canvas.isNull()) return;
  QPainter p(this);
  p.drawImage(QPoint(0, 0), canvas);
}

void SkinnedQuestion::mouseMoveEvent(QMouseEvent* event) {
  // Off the answers the light stays where it was: Enter still has an answer to give.
  const int hover = hoverAt(event->position().toPoint());
  // light also repaints and announces the focus to a screen reader. That is why it is called only
  // on an actual change.
  if (hover != kHoverNone && hover != hover_) light(hover);
  QDialog::mouseMoveEvent(event);
}

void SkinnedQuestion::mouseReleaseEvent(QMouseEvent* event) {
  QDialog::mouseReleaseEvent(event);
  if (event->button() != Qt::LeftButton) return;
  const int hover = hoverAt(event->position().toPoint());
  // The answer's code becomes the dialog's result.
  if (hover != kHoverNone) done(hover);
}

// Escape and a close by the window manager both come here, so they end with cancel.
void SkinnedQuestion::reject() { done(kCancel); }

}  // namespace kov
