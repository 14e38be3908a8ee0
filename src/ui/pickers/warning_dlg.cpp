/*
 * Runs the same two-answer warning, but it holds no texts of its own. It draws everything from a
 * PickerContext that supplies the images, the fonts and the warning layout. Every compose reads
 * the confirm, cancel and message captions from the layout again, and picks the font by the
 * context's languageEnglish(). Hover tracking, the release answer and cancel on Escape or close
 * work as hoverAt and the mouse handlers lay out here. The hover codes double as end codes.
 */
#include "ui/pickers/warning_dlg.hpp"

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

WarningDlg::WarningDlg(const PickerContext& ctx, QPoint anchor, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), ctx_(ctx) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAttribute(Qt::WA_NoSystemBackground);
  setMouseTracking(true);
  setModal(true);
  const QImage& mask = ctx_.images.image(kMask);
  // With an empty mask size, compose returns a null image and paint draws nothing.
  size_ = mask.deviceIndependentSize().toSize();
  // The window's outline by the mask rule; no child controls to leave out.
  shape_ = buildWindowRegions(mask, {}).shape;
  setFixedSize(size_);
  setMask(shape_);
  move(anchor);
}

int WarningDlg::hoverAt(const QPoint& pos) const {
  // Confirm is tested first, so it wins where the two areas overlap.
  if (elementRect(ctx_.layouts, WarningElement::Confirm).contains(pos.x(), pos.y())) return HoverConfirm;
  if (elementRect(ctx_.layouts, WarningElement::Cancel).contains(pos.x(), pos.y())) return HoverCancel;
  return HoverNone;
}

QImage WarningDlg::compose() const {
  if (size_.isEmpty()) return {};
  QImage canvas = pickerCanvas(size_, ctx_.images.scale());
  QPainter p(&canvas);
  const QImage& normal = ctx_.images.image(kNormal);
  if (!normal.isNull()) p.drawImage(QPointF(0, 0), normal);
  // Only a lit answer gets the over picture; HoverNone leaves the normal one.
  if (hover_ == HoverConfirm || hover_ == HoverCancel)
    ctx_.images.copyElement(
        p, qRectOf(ctx_.layouts, hover_ == HoverConfirm ? WarningElement::Confirm : WarningElement::Cancel),
        ctx_.images.image(kOver));
  p.setFont(ctx_.fonts.font(ctx_.languageEnglish(), kTextPoints));
  // The captions are looked up in the layout on every compose, so the dialog always shows the
  // layout's current texts.
  for (const WarningElement k : {WarningElement::Confirm, WarningElement::Cancel, WarningElement::Message})
    drawCentredText(p, qRectOf(ctx_.layouts, k), QString::fromStdString(elementText(ctx_.layouts, k)), kPickerLitText);
  return canvas;
}

void WarningDlg::paintEvent(QPaintEvent*) {
  const QImage canvas = compose();
  if (canvas.isNull()) return;
  QPainter p(this);
  p.drawImage(QPoint(0, 0), canvas);
}

void WarningDlg::mouseMoveEvent(QMouseEvent* event) {
  const int hover = hoverAt(event->position().toPoint());
  // Moving off both answers clears the light; a repaint happens only on a change.
  if (hover != hover_) {
    hover_ = hover;
    update();
  }
  QDialog::mouseMoveEvent(event);
}

void WarningDlg::mouseReleaseEvent(QMouseEvent* event) {
  QDialog::mouseReleaseEvent(event);
  if (event->button() != Qt::LeftButton) return;
  // Read at release, so a click with no earlier move still answers. A release off both areas
  // leaves the dialog open.
  hover_ = hoverAt(event->position().toPoint());
  if (hover_ == HoverConfirm) done(Confirm);
  if (hover_ == HoverCancel) done(Cancel);
}

// Escape and a close by the window manager end with Cancel.
void WarningDlg::reject() { done(Cancel); }

}  // namespace kov
