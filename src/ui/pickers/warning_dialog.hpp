#pragma once
// The skinned question: a modal, frameless dialog shaped by warning_mask.bmp, with a confirm
// area, a cancel area and a message at the rectangles of the warning layout. It asks before a
// picker takes the only left click away (its texts from the warning layout) and before
// restore defaults (texts of its own). The area under the pointer lights up; a left-button
// release on an area ends the dialog with its code, and a release anywhere else leaves it open
// (only the release position counts, not where the press was). Escape and a close by the
// window manager answer cancel: both questions need an explicit yes.

#include <QDialog>
#include <QRegion>
#include <QString>

#include "ui/skin_layout.hpp"
#include "ui/window/skin_fonts.hpp"
#include "ui/window/skin_images.hpp"

namespace kov {

// What the dialog is drawn from.
struct WarningLook {
  SkinImages& images;
  const SkinFonts& fonts;
  const SkinLayouts& layouts;
  Language language;  // the face of the texts
};

struct WarningTexts {
  QString confirm;
  QString cancel;
  QString message;  // a '\n' makes two lines
};

class WarningDialog : public QDialog {
  Q_OBJECT
 public:
  // End codes.
  static constexpr int Confirm = 1;
  static constexpr int Cancel = 2;
  // hover() values.
  static constexpr int HoverConfirm = 1;
  static constexpr int HoverCancel = 2;
  static constexpr int HoverNone = 255;

  // anchor: the dialog's top-left corner on the screen.
  WarningDialog(const WarningLook& look, WarningTexts texts, QPoint anchor, QWidget* parent);

  // The left-button warning's texts: the captions of the warning layout.
  [[nodiscard]] static WarningTexts leftButtonTexts(const SkinLayouts& layouts);

  [[nodiscard]] int hover() const { return hover_; }
  [[nodiscard]] const WarningTexts& texts() const { return texts_; }
  // The window's shape from the mask (also given to the window with setMask).
  [[nodiscard]] const QRegion& shape() const { return shape_; }
  // The dialog as the next paint shows it.
  [[nodiscard]] QImage compose() const;

  // What is under a point of the dialog: the confirm area first where the two overlap.
  [[nodiscard]] int hoverAt(const QPoint& pos) const;

 public Q_SLOTS:
  void reject() override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  WarningLook look_;
  WarningTexts texts_;
  QSize size_;
  QRegion shape_;
  int hover_ = HoverNone;
};

}  // namespace kov
