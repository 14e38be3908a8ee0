/*
 * Draws and runs a two-answer question whose texts are given at construction. It uses the warning
 * mask for its outline and size and the fixed warning pictures. Each paint rebuilds the picture in
 * compose. hover_ holds HoverNone whenever the pointer is off both answers, so nothing is lit
 * until the pointer reaches one. The hover codes equal the end codes, and a release on an answer
 * ends the dialog with that code.
 */
#include "ui/pickers/warning_dialog.hpp"

#include <QMouseEvent>
#include <QPainter>

#include "ui/pickers/picker_paint.hpp"
#include "ui/skin_elements.hpp"
#include "ui/window/window_shape.hpp"

namespace kov {

namespace {

constexpr qreal kTextPoints = 10;
const QString kMask = QStringLiteral("warning_mask.bmp");
const QString kNormal = QStringLiteral("warning_normal.jpg");
const QString kOver = QStringLiteral("warning_over.jpg");

QRect qRectOf(const SkinLayouts& layouts, WarningElement k) {
  const ElementRect& r = elementRect(layouts, k);
  return {r.x, r.y, r.width, r.height};
}

}  // namespace

WarningDialog::WarningDialog(const WarningLook& look, WarningTexts texts, QPoint anchor, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), look_(look), texts_(std::move(texts)) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAttribute(Qt::WA_NoSystemBackground);
  setMouseTracking(true);
  setModal(true);
  const QImage& mask = look_.images.image(kMask);
  // An empty mask size makes compose return a null image, so nothing is painted.
  size_ = mask.deviceIndependentSize().toSize();
  // The window's outline by the mask rule; no child controls to leave out.
  shape_ = buildWindowRegions(mask, {}).shape;
  setFixedSize(size_);
  setMask(shape_);
  // No answer is lit at the start: hover_ begins at HoverNone.
  move(anchor);
}

WarningTexts WarningDialog::leftButtonTexts(const SkinLayouts& layouts) {
  // All three captions come straight from the warning layout; the message has no second line
  // added.
  return {toQString(elementText(layouts, WarningElement::Confirm)), toQString(elementText(layouts, WarningElement::Cancel)),
          toQString(elementText(layouts, WarningElement::Message))};
}

int WarningDialog::hoverAt(const QPoint& pos) const {
  if (elementRect(look_.layouts, WarningElement::Confirm).contains(pos.x(), pos.y())) return HoverConfirm;
  if (elementRect(look_.layouts, WarningElement::Cancel).contains(pos.x(), pos.y())) return HoverCancel;
  return HoverNone;
}

QImage WarningDialog::compose() const {
  if (size_.isEmpty()) return {};
  QImage canvas = pickerCanvas(size_, look_.images.scale());
  QPainter p(&canvas);
  const QImage& normal = look_.images.image(kNormal);
  if (!normal.isNull()) p.drawImage(QPointF(0, 0), normal);
  // HoverNone leaves the plain normal picture everywhere.
  if (hover_ == HoverConfirm || hover_ == HoverCancel)
    look_.images.copyElement(
        p, qRectOf(look_.layouts, hover_ == HoverConfirm ? WarningElement::Confirm : WarningElement::Cancel),
        look_.images.image(kOver));
  p.setFont(look_.fonts.font(look_.language, kTextPoints));
  drawCentredText(p, qRectOf(look_.layouts, WarningElement::Confirm), texts_.confirm, kPickerLitText);
  drawCentredText(p, qRectOf(look_.layouts, WarningElement::Cancel), texts_.cancel, kPickerLitText);
  drawCentredText(p, qRectOf(look_.layouts, WarningElement::Message), texts_.message, kPickerLitText);
  return canvas;
}

void WarningDialog::paintEvent(QPaintEvent*) {
  const QImage canvas = compose();
  if (canvas.isNull()) return;
  QPainter p(this);
  p.drawImage(QPoint(0, 0), canvas);
}

void WarningDialog::mouseMoveEvent(QMouseEvent* event) {
  const int hover = hoverAt(event->position().toPoint());
  // Leaving both answers sets HoverNone, which clears the light. A repaint is asked for only when
  // the value changes.
  if (hover != hover_) {
    hover_ = hover;
    update();
  }
  QDialog::mouseMoveEvent(event);
}

void WarningDialog::mouseReleaseEvent(QMouseEvent* event) {
  QDialog::mouseReleaseEvent(event);
  if (event->button() != Qt::LeftButton) return;
  // Taken from the release point itself, so a release with no move before it still counts.
  hover_ = hoverAt(event->position().toPoint());
  if (hover_ == HoverConfirm) done(Confirm);
  // At most one of the two tests matches. A release outside both areas leaves the dialog open.
  if (hover_ == HoverCancel) done(Cancel);
}

// Escape and a window-manager close end with Cancel.
void WarningDialog::reject() { done(Cancel); }

}  // namespace kov
