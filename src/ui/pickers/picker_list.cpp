/*
 * Builds the shared picker window: the constructor sizes it from the mask image, compose paints
 * the normal image, the lit row's slice of the over or down image and every row's fitted text onto
 * one canvas, and paintEvent copies that canvas to the window. Pointer moves, presses and releases
 * all go through trackRow, which finds the row under the pointer among hitRows and calls
 * rowChanged only when it differs. A release calls released after row() is set to the release
 * point's row. Tooltips appear only for rows whose drawn text was cut.
 */
#include "ui/pickers/picker_list.hpp"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

#include "ui/pickers/picker_paint.hpp"

namespace kov {

namespace {

constexpr qreal kRowFontPoints = 10;
const QPoint kOutside(-1, -1);  // the pointer is not in the picker

}  // namespace

PickerList::PickerList(const PickerContext& ctx, const PickerImages& images, int drawnRows, int hitRows, QWidget* owner)
    : QWidget(owner, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus),
      ctx_(ctx),
      images_(images),
      drawnRows_(drawnRows),
      hitRows_(hitRows) {
  setAttribute(Qt::WA_ShowWithoutActivating);
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAttribute(Qt::WA_NoSystemBackground);
  setFocusPolicy(Qt::NoFocus);
  setMouseTracking(true);
  // The main window keeps the activation, and a cut row still shows its whole text.
  setAttribute(Qt::WA_AlwaysShowToolTips);
  // The masks exist at 1x only and give the size in logical pixels.
  const QSize mask = ctx_.images.image(QString::fromLatin1(images_.mask)).deviceIndependentSize().toSize();
  width_ = mask.width();
  // For example, a mask 200 pixels high holding 10 image rows gives rows 20 high; zero image rows
  // give a zero height and so an empty drawnSize.
  rowHeight_ = images_.imageRows > 0 ? mask.height() / images_.imageRows : 0;
  // An empty size sets no fixed size; callers check drawnSize().isEmpty() before showing the
  // window.
  if (!drawnSize().isEmpty()) setFixedSize(drawnSize());
}

QSize PickerList::drawnSize() const {
  if (drawnRows_ <= 0 || width_ <= 0 || rowHeight_ <= 0) return {};
  // The extra pixel is the closing line: 4 rows of 20 give a window 81 high.
  return {width_, drawnRows_ * rowHeight_ + 1};
}

QImage PickerList::compose() const {
  const QSize size = drawnSize();
  if (size.isEmpty()) return {};
  QImage canvas = pickerCanvas(size, ctx_.images.scale());
  QPainter p(&canvas);
  const QImage& normal = ctx_.images.image(QString::fromLatin1(images_.normal));
  if (!normal.isNull()) p.drawImage(QPointF(0, 0), normal);
  // A row past the image (the closing line's row 11) copies what lies there: nothing.
  if (row_ != kNoRow) {
    const QImage& lit = ctx_.images.image(QString::fromLatin1(pressed_ ? images_.down : images_.over));
    // Row 3 with rows 20 high copies the lit image's band from y 40 to 60 over the normal image.
    ctx_.images.copyElement(p, QRect(0, (row_ - 1) * rowHeight_, width_, rowHeight_), lit);
  }
  p.setFont(ctx_.fonts.font(ctx_.language(), kRowFontPoints));
  for (int i = 1; i <= drawnRows_; ++i)
    drawCentredText(p, QRect(0, (i - 1) * rowHeight_, width_, rowHeight_), shownText(i),
                    i == row_ ? kPickerLitText : kPickerText);
  return canvas;
}

QString PickerList::shownText(int row) const {
  return fitToWidth(rowText(row), ctx_.fonts.font(ctx_.language(), kRowFontPoints), width_ - 2 * images_.textInset);
}

bool PickerList::event(QEvent* event) {
  if (event->type() != QEvent::ToolTip) return QWidget::event(event);
  const auto* help = static_cast<QHelpEvent*>(event);
  // Tested against drawnRows, not hitRows, so the closing line's extra hit row gets no tooltip.
  const int row = rowAt(help->pos().x(), help->pos().y(), width_, rowHeight_, drawnRows_);
  const QString text = row != kNoRow ? rowText(row) : QString();
  // An uncut text needs no tooltip; ignoring the event lets no other tooltip show.
  if (text.isEmpty() || shownText(row) == text) {
    QToolTip::hideText();
    event->ignore();
  } else {
    QToolTip::showText(help->globalPos(), text, this, QRect(0, (row - 1) * rowHeight_, width_, rowHeight_));
  }
  return true;
}

void PickerList::paintEvent(QPaintEvent*) {
  const QImage canvas = compose();
  if (canvas.isNull()) return;
  QPainter p(this);
  p.drawImage(QPoint(0, 0), canvas);
}

void PickerList::trackRow(const QPoint& pos) {
  const int row = rowAt(pos.x(), pos.y(), width_, rowHeight_, hitRows_);
  // Moves within one row neither repaint nor call rowChanged, so FunctionPicker's aim timer is not
  // restarted by them.
  if (row == row_) return;
  row_ = row;
  update();
  rowChanged();
}

void PickerList::showRow(int row) {
  row_ = row;
  update();
}

void PickerList::leaveEvent(QEvent* event) {
  // Back in, the pointer's travel starts where it comes in.
  pointer_ = kOutside;
  QWidget::leaveEvent(event);
}

void PickerList::mouseMoveEvent(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  // The first move after entering gives both points the same value, so headsInto sees no
  // horizontal travel and returns false.
  previousPointer_ = pointer_ == kOutside ? at : pointer_;
  pointer_ = at;
  trackRow(pointer_);
  event->accept();
}

void PickerList::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  // The row is taken from the press point before it is drawn pressed.
  trackRow(event->position().toPoint());
  pressed_ = true;
  update();
  event->accept();
}

void PickerList::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  trackRow(event->position().toPoint());
  pressed_ = false;
  update();
  event->accept();
  // Called last, with pressed_ already cleared, since the handler may hide the picker.
  released();
}

}  // namespace kov
