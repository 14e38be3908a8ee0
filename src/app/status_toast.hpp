#pragma once
// A brief line in the window after a command: a confirmation ("Applied to the mouse") or what
// failed, drawn in the skin's colours at the right of the page tabs, on every page, for about
// two seconds. It never takes a click: the skin under it stays usable.

#include <QString>
#include <QTimer>
#include <QWidget>

#include "ui/window/skin_fonts.hpp"

namespace kov {

class StatusToast : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kShownMilliseconds = 2000;

  StatusToast(const SkinFonts& fonts, QWidget& window);

  // Shows text in the language's face, replacing what is shown; failure marks it in the accent.
  void showText(const QString& text, Language language, bool failure);
  [[nodiscard]] const QString& text() const { return text_; }
  [[nodiscard]] bool failure() const { return failure_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  const SkinFonts& fonts_;
  QTimer hideTimer_;
  QString text_;
  bool failure_ = false;
};

}  // namespace kov
