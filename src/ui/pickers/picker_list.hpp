#pragma once
// The common part of the two function pickers: a frameless window of skin rows that lights the
// row under the pointer (or shows it pressed while the left button is held) and writes the row
// texts centred in white, the lit row's in red. The rows' height comes from the mask image:
// its height divided by the number of rows the images hold.
//
// A text wider than its row is cut with "…"; the row's tooltip then holds all of it.
//
// The window never takes the keyboard focus or grabs the pointer: the main window stays in
// charge, and a press anywhere on its page closes the pickers.

#include <QImage>
#include <QString>
#include <QWidget>

#include "ui/pickers/picker_context.hpp"
#include "ui/pickers/picker_rows.hpp"

namespace kov {

struct PickerImages {
  const char* normal;
  const char* over;
  const char* down;
  const char* mask;  // its size only
  int imageRows;     // rows drawn in the images
  int textInset;     // room kept free at each side of a row's text (the category arrows)
};

class PickerList : public QWidget {
  Q_OBJECT
 public:
  // drawnRows: rows shown (the window is drawnRows row heights plus a closing line high, or
  // empty without rows); hitRows: rows a point is tested against.
  PickerList(const PickerContext& ctx, const PickerImages& images, int drawnRows, int hitRows, QWidget* owner);

  [[nodiscard]] int row() const { return row_; }
  [[nodiscard]] bool pressed() const { return pressed_; }
  [[nodiscard]] int rowHeight() const { return rowHeight_; }
  [[nodiscard]] int pickerWidth() const { return width_; }
  [[nodiscard]] int drawnRows() const { return drawnRows_; }
  // The window's size: pickerWidth × (drawnRows × rowHeight + 1), or empty without rows.
  [[nodiscard]] QSize drawnSize() const;
  // The picker as the next paint shows it.
  [[nodiscard]] QImage compose() const;
  // Row `row`'s text as it is drawn: cut to the row's room when it is wider.
  [[nodiscard]] QString shownText(int row) const;
  // Row `row`'s whole text (what its tooltip and a screen reader say).
  [[nodiscard]] QString rowName(int row) const { return rowText(row); }

  // The keyboard: lights the row `delta` rows on, round from the last to the first and back; from
  // no lit row, the first or the last. The pointer takes over again when it moves.
  void stepRow(int delta);

 protected:
  [[nodiscard]] virtual QString rowText(int row) const = 0;
  // After the row under the pointer changed.
  virtual void rowChanged() {}
  // A left-button release in the picker, with row() the row it happened on.
  virtual void released() = 0;

  [[nodiscard]] const PickerContext& context() const { return ctx_; }
  // The pointer's last two positions in the picker, the latest first.
  [[nodiscard]] QPoint pointer() const { return pointer_; }
  [[nodiscard]] QPoint previousPointer() const { return previousPointer_; }

  // Lights `row` as if the pointer were on it, without rowChanged().
  void showRow(int row);

  bool event(QEvent* event) override;
  void leaveEvent(QEvent* event) override;

  void paintEvent(QPaintEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void trackRow(const QPoint& pos);

  const PickerContext& ctx_;
  PickerImages images_;
  int width_ = 0;
  int rowHeight_ = 0;
  int drawnRows_ = 0;
  int hitRows_ = 0;
  int row_ = kNoRow;
  QPoint pointer_{-1, -1};
  QPoint previousPointer_{-1, -1};
  bool pressed_ = false;
};

}  // namespace kov
