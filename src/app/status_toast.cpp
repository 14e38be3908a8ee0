#include "app/status_toast.hpp"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QTextLayout>
#include <algorithm>

#include "ui/window/skin_palette.hpp"

namespace kov {

namespace {

// One line that fits: right of the page tabs (they end at x 556), in the tabs' row, on skin
// that is empty on every page.
constexpr int kRight = 780;
constexpr int kTop = 64;
constexpr int kHeight = 30;
constexpr int kBesideTabsWidth = 220;
// Longer: in the title bar, right of its divider (x 205) and left of the language buttons
// (x 572), over the model's name; nothing on the pages is covered.
constexpr QRect kTitleRoom(212, 6, 354, 46);
constexpr int kMaxLines = 2;
constexpr int kMinWidth = 200;
constexpr int kPadding = 14;
constexpr int kTitlePadding = 8;
constexpr int kBar = 4;  // the coloured bar at the left edge, and its gap
constexpr int kLinePadding = 4;
constexpr qreal kPoints = 10;

// The line as a screen reader meets it: a notification, a failure an alert, named by its whole
// text.
class ToastAccessible : public QAccessibleWidget {
 public:
  explicit ToastAccessible(StatusToast* toast) : QAccessibleWidget(toast, QAccessible::Notification), toast_(toast) {}
  [[nodiscard]] QAccessible::Role role() const override {
    return toast_ && toast_->failure() ? QAccessible::AlertMessage : QAccessible::Notification;
  }
  [[nodiscard]] QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Name && toast_) return toast_->text();
    return QAccessibleWidget::text(t);
  }

 private:
  QPointer<StatusToast> toast_;
};

QAccessibleInterface* toastAccessible(const QString&, QObject* object) {
  if (auto* toast = qobject_cast<StatusToast*>(object)) return new ToastAccessible(toast);
  return nullptr;
}

int boxWidth(int textWidth) { return std::max(kMinWidth, textWidth + 2 * kPadding + 2 * kBar); }

}  // namespace

QStringList wrapToLines(const QString& text, const QFont& font, int width, int maxLines) {
  QString flowing = text;
  flowing.replace(QLatin1Char('\n'), QChar::LineSeparator);
  const QFontMetrics metrics(font);
  QTextLayout layout(flowing, font);
  QTextOption option;
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  layout.setTextOption(option);
  QStringList lines;
  layout.beginLayout();
  for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
    line.setLineWidth(width);
    if (static_cast<int>(lines.size()) == maxLines - 1) {
      QString rest = flowing.mid(line.textStart());
      rest.replace(QChar::LineSeparator, QLatin1Char(' '));
      lines << metrics.elidedText(rest.trimmed(), Qt::ElideRight, width);
      break;
    }
    lines << flowing.mid(line.textStart(), line.textLength()).remove(QChar::LineSeparator).trimmed();
  }
  layout.endLayout();
  return lines;
}

StatusToast::StatusToast(const SkinFonts& fonts, QWidget& window) : QWidget(&window), fonts_(fonts) {
  static const bool spoken = [] {
    QAccessible::installFactory(toastAccessible);
    return true;
  }();
  (void)spoken;
  setObjectName(QStringLiteral("statusToast"));
  hide();
  hideTimer_.setSingleShot(true);
  connect(&hideTimer_, &QTimer::timeout, this, &QWidget::hide);
}

void StatusToast::showText(const QString& text, Language language, bool failure) {
  text_ = text;
  failure_ = failure;
  setFont(fonts_.font(language, kPoints));
  setToolTip(text);
  setAccessibleName(text);
  const QFontMetrics metrics(font());
  const int oneLine = metrics.horizontalAdvance(text);
  if (!text.contains(QLatin1Char('\n')) && boxWidth(oneLine) <= kBesideTabsWidth) {
    lines_ = QStringList{text};
    const int width = boxWidth(oneLine);
    setGeometry(kRight - width, kTop, width, kHeight);
  } else {
    const int room = kTitleRoom.width() - 2 * kTitlePadding - 2 * kBar;
    lines_ = wrapToLines(text, font(), room, kMaxLines);
    int widest = 0;
    for (const QString& line : lines_) widest = std::max(widest, metrics.horizontalAdvance(line));
    const int width = std::min(kTitleRoom.width(), std::max(kMinWidth, widest + 2 * kTitlePadding + 2 * kBar));
    const int height = std::min(
        kTitleRoom.height(), std::max(kHeight, metrics.height() * static_cast<int>(lines_.size()) + 2 * kLinePadding));
    setGeometry(kTitleRoom.left(), kTitleRoom.top() + (kTitleRoom.height() - height) / 2, width, height);
  }
  const bool shown = isVisible();
  show();
  raise();
  update();
  if (shown) {  // a new text on a shown line is said as well
    QAccessibleEvent event(this, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&event);
  }
  hideTimer_.start(failure ? kFailureShownMilliseconds : kShownMilliseconds);
}

void StatusToast::paintEvent(QPaintEvent*) {
  namespace pal = skin_palette;
  QPainter p(this);
  const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  p.fillRect(rect(), pal::kPanelHigh);
  p.setPen(pal::kLineHigh);
  p.drawRect(r);
  // A bar at the left edge says which it is: green done, red failed.
  p.fillRect(QRect(1, 1, kBar, height() - 2), failure_ ? pal::kAccent : pal::kGood);
  p.setFont(font());
  drawCentredText(p, rect().adjusted(kBar, 0, 0, 0), lines_.join(QLatin1Char('\n')),
                  failure_ ? pal::kAccent : pal::kBright);
}

void StatusToast::mousePressEvent(QMouseEvent* event) {
  // Read and done with: a click puts it away, and never reaches the skin under it.
  hideTimer_.stop();
  hide();
  event->accept();
}

}  // namespace kov
