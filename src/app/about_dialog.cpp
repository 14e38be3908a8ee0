/*
 * Draws the about box into an off-screen image and follows the OK button's hover and press state.
 * Each paint calls compose, which draws the background, panel, accent corners and centred texts,
 * then copies the button's look from the skin image that matches the two flags. The mouse handlers
 * change those flags and ask for a repaint. A left release inside okRect, or Enter, Return or
 * Space, accepts the dialog.
 */
#include "app/about_dialog.hpp"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include "app/version.hpp"
#include "core/settings/language_texts.hpp"
#include "ui/window/skin_palette.hpp"

namespace kov {

namespace {

constexpr QSize kSize(360, 176);
constexpr int kButtonTop = 124;
constexpr qreal kPoints = 10;

}  // namespace

AboutDialog::AboutDialog(SkinImages& images, const SkinFonts& fonts, const ElementRect& buttonLook, Language language,
                         QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint),
      images_(images),
      fonts_(fonts),
      buttonLook_(buttonLook.x, buttonLook.y, buttonLook.width, buttonLook.height),
      language_(language),
      title_(toQString(resources(language).texts.aboutTitle)),
      version_(toQString(aboutVersionLine(language, kVersion))),
      ok_(toQString(resources(language).texts.ok)) {
  setObjectName(QStringLiteral("aboutBox"));
  setWindowTitle(title_);
  setAttribute(Qt::WA_OpaquePaintEvent);
  setMouseTracking(true);
  setModal(true);
  setFixedSize(kSize);
  // Centres on the parent by offsetting its own centre. Without a parent, the window system places
  // it.
  if (parent != nullptr) move(parent->geometry().center() - rect().center());
}

QRect AboutDialog::okRect() const {
  // Centred horizontally at a fixed top. A button 80 wide gives x = (360 - 80) / 2 = 140.
  return {(kSize.width() - buttonLook_.width()) / 2, kButtonTop, buttonLook_.width(), buttonLook_.height()};
}

QImage AboutDialog::compose() {
  namespace pal = skin_palette;
  const int scale = images_.scale();
  // The pixel buffer is scale times the logical size, and the device pixel ratio lets every draw
  // below use 360x176 coordinates. At scale 2 the image is 720x352.
  QImage canvas(kSize * scale, QImage::Format_RGB32);
  canvas.setDevicePixelRatio(scale);
  QPainter p(&canvas);
  p.setRenderHint(QPainter::Antialiasing);
  p.fillRect(QRect(QPoint(0, 0), kSize), pal::kBase);
  p.fillRect(QRect(12, 44, kSize.width() - 24, 68), pal::kPanel);
  p.setPen(QPen(pal::kLineHigh, 1));
  // The half-pixel offset puts the 1-pixel pen on whole pixels, so antialiasing does not smear it
  // across two.
  p.drawRect(QRectF(0.5, 0.5, kSize.width() - 1, kSize.height() - 1));
  // The window's accent: its two cut corners.
  p.setPen(QPen(pal::kAccent, 2.5, Qt::SolidLine, Qt::FlatCap));
  p.drawLine(QPointF(0.8, 20), QPointF(20, 0.8));
  p.drawLine(QPointF(kSize.width() - 0.8, kSize.height() - 20), QPointF(kSize.width() - 20, kSize.height() - 0.8));

  p.setFont(fonts_.font(language_, kPoints));
  drawCentredText(p, QRect(0, 8, kSize.width(), 30), title_, pal::kMuted);
  drawCentredText(p, QRect(12, 44, kSize.width() - 24, 68), version_, pal::kBright);

  // The down image shows only while pressed and still over the button. Dragging off during a press
  // shows the normal look.
  const char* state = pressed_ && hover_ ? "main_down.jpg" : hover_ ? "main_over.jpg" : "main_normal.jpg";
  const QImage look = images_.image(QString::fromLatin1(state));
  const QRect ok = okRect();
  // The source rectangle is multiplied by scale because the skin image is stored at that scale. If
  // the image is missing, only the label is drawn.
  if (!look.isNull())
    p.drawImage(QRectF(ok), look,
                QRectF(buttonLook_.x() * scale, buttonLook_.y() * scale, buttonLook_.width() * scale,
                       buttonLook_.height() * scale));
  drawCentredText(p, ok, ok_, Qt::white);
  return canvas;
}

void AboutDialog::paintEvent(QPaintEvent*) {
  const QImage canvas = compose();
  QPainter p(this);
  p.drawImage(QPoint(0, 0), canvas);
}

void AboutDialog::mouseMoveEvent(QMouseEvent* event) {
  const bool hover = okRect().contains(event->position().toPoint());
  if (hover != hover_) {
    hover_ = hover;
    update();
  }
}

void AboutDialog::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  // Hover is recomputed here because no move event may have come before the press.
  hover_ = okRect().contains(event->position().toPoint());
  pressed_ = true;
  update();
}

void AboutDialog::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  pressed_ = false;
  update();
  // Releasing outside the button ends the press without accepting.
  if (okRect().contains(event->position().toPoint())) accept();
}

void AboutDialog::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
      accept();
      return;
    default:
      QDialog::keyPressEvent(event);  // Escape rejects
  }
}

}  // namespace kov
