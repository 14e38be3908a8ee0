#pragma once
// A brief line in the window after a command: a confirmation ("Applied to the mouse") or what
// failed, drawn in the skin's colours on every page. It covers nothing a page needs: a text that
// fits stands on one line in the empty skin right of the page tabs; a longer one goes into the
// title bar, between its divider and the language buttons (over the model's name only), wrapped
// to at most two lines and cut with "…" beyond them. Its tooltip and its accessible text hold
// the whole text, and a screen reader is told of it as a notification (a failure as an alert).
// A confirmation goes after two seconds; a failure stays eight, or until it is clicked (a click
// ends either).

#include <QString>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include "ui/window/skin_fonts.hpp"

class QFont;

namespace kov {

class StatusToast : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kShownMilliseconds = 2000;
  static constexpr int kFailureShownMilliseconds = 8000;

  StatusToast(const SkinFonts& fonts, QWidget& window);

  // Shows text in the language's face, replacing what is shown; failure marks it in the accent.
  void showText(const QString& text, Language language, bool failure);
  [[nodiscard]] const QString& text() const { return text_; }
  [[nodiscard]] bool failure() const { return failure_; }
  // The lines drawn, after wrapping and cutting.
  [[nodiscard]] const QStringList& lines() const { return lines_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  const SkinFonts& fonts_;
  QTimer hideTimer_;
  QString text_;
  QStringList lines_;
  bool failure_ = false;
};

// text broken into at most maxLines lines no wider than width in font: at word boundaries
// where there are any (anywhere in Chinese), the last line cut with "…" when text goes on.
[[nodiscard]] QStringList wrapToLines(const QString& text, const QFont& font, int width, int maxLines);

}  // namespace kov
