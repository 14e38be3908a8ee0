#include "app/status_toast.hpp"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>

#include "ui/window/skin_palette.hpp"

namespace kov {

namespace {

// Right of the page tabs, in the tabs' row: empty skin on every page.
constexpr int kRight = 780;
constexpr int kTop = 64;
constexpr int kHeight = 30;
constexpr int kMinWidth = 200;
constexpr int kPadding = 14;
constexpr qreal kPoints = 10;

}  // namespace

StatusToast::StatusToast(const SkinFonts& fonts, QWidget& window) : QWidget(&window), fonts_(fonts) {
  setObjectName(QStringLiteral("statusToast"));
  setAttribute(Qt::WA_TransparentForMouseEvents);
  hide();
  hideTimer_.setSingleShot(true);
  hideTimer_.setInterval(kShownMilliseconds);
  connect(&hideTimer_, &QTimer::timeout, this, &QWidget::hide);
}

void StatusToast::showText(const QString& text, Language language, bool failure) {
  text_ = text;
  failure_ = failure;
  setFont(fonts_.font(language, kPoints));
  const int width = std::max(kMinWidth, QFontMetrics(font()).horizontalAdvance(text) + 2 * kPadding + 8);
  setGeometry(kRight - width, kTop, width, kHeight);
  show();
  raise();
  update();
  hideTimer_.start();
}

void StatusToast::paintEvent(QPaintEvent*) {
  namespace pal = skin_palette;
  QPainter p(this);
  const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  p.fillRect(rect(), pal::kPanelHigh);
  p.setPen(pal::kLineHigh);
  p.drawRect(r);
  // A bar at the left edge says which it is: green done, red failed.
  p.fillRect(QRect(1, 1, 4, height() - 2), failure_ ? pal::kAccent : pal::kGood);
  p.setFont(font());
  drawCentredText(p, rect().adjusted(4, 0, 0, 0), text_, failure_ ? pal::kAccent : pal::kBright);
}

}  // namespace kov
