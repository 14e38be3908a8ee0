#pragma once
// The left-button warning: asked before a picker opens for the only slot that holds the left
// click. A skinned, modal, frameless dialog shaped by warning_mask.bmp, with a confirm area, a
// cancel area and a message from the warning layout. The area under the pointer lights up; a
// left-button release on an area ends the dialog with its code, and a release anywhere else
// leaves it open (only the release position counts, not where the press was). Escape and a
// close by the window manager answer cancel: giving away the last left button needs an
// explicit yes.

#include <QDialog>
#include <QRegion>

#include "ui/pickers/picker_context.hpp"

namespace kov {

class WarningDlg : public QDialog {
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
  WarningDlg(const PickerContext& ctx, QPoint anchor, QWidget* parent);

  [[nodiscard]] int hover() const { return hover_; }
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
  const PickerContext& ctx_;
  QSize size_;
  QRegion shape_;
  int hover_ = HoverNone;
};

}  // namespace kov
