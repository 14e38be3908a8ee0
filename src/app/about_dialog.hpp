#pragma once
// The about box: the program's name and the version it was built as, in the skin's look. A
// modal, frameless dialog; its OK button is the skin's Apply button (at rest, lit under the
// pointer, pressed), so it looks like every other button of the window. OK, Enter, Escape or
// a close by the window manager end it. Assistive technology reads it as a dialog with its
// version line and its OK button (window_accessible.cpp).

#include <QDialog>
#include <QImage>
#include <QRect>
#include <QString>

#include "core/ui/skin_layout.hpp"
#include "ui/window/skin_fonts.hpp"
#include "ui/window/skin_images.hpp"

namespace kov {

class AboutDialog : public QDialog {
  Q_OBJECT
 public:
  // buttonLook: the rectangle of the main images whose pixels draw the OK button.
  AboutDialog(SkinImages& images, const SkinFonts& fonts, const ElementRect& buttonLook, Language language,
              QWidget* parent = nullptr);

  [[nodiscard]] QString versionLine() const { return version_; }
  [[nodiscard]] QString okText() const { return ok_; }
  [[nodiscard]] QRect okRect() const;
  // The dialog as the next paint shows it.
  [[nodiscard]] QImage compose();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  SkinImages& images_;
  const SkinFonts& fonts_;
  QRect buttonLook_;
  Language language_;
  QString title_;
  QString version_;
  QString ok_;
  bool hover_ = false;
  bool pressed_ = false;
};

}  // namespace kov
