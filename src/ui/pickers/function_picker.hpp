#pragma once
// The function pickers of a button slot.
//
// FunctionPicker, the main picker, opens just below the slot. Rows 1..6 assign their function
// directly; rows 7..10 are categories, and hovering one opens the category's picker
// (CategoryPicker) beside the main picker, placed so that its last row ends level with the
// hovered category row, or on the main picker's left where the screen has no room on its right.
// Moving to another category replaces it; moving onto a direct row closes it; leaving the main
// picker keeps it, so the pointer can travel into it. A row crossed on the way into the open
// category picker (a diagonal move) takes over only if the pointer rests there a moment.
//
// A choice writes the code into the slot with the left-click guarantee (setButtonFunction) and
// emits chosen(); whoever opened the pickers then closes them.

#include <QRect>
#include <QTimer>
#include <memory>

#include "ui/pickers/picker_list.hpp"

namespace kov {

class CategoryPicker : public PickerList {
  Q_OBJECT
 public:
  // pickerRow: the main picker's category row (7..10) this picker shows.
  CategoryPicker(const PickerContext& ctx, int slot, int pickerRow, QWidget* owner);

  [[nodiscard]] int pickerRow() const { return pickerRow_; }
  // Enter on the lit row: as a click on it.
  void chooseLitRow() { released(); }

 Q_SIGNALS:
  void chosen();
  // The pointer moved in the picker.
  void entered();

 protected:
  [[nodiscard]] QString rowText(int row) const override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void released() override;

 private:
  int slot_;
  int pickerRow_;
};

class FunctionPicker : public PickerList {
  Q_OBJECT
 public:
  // How long a row the pointer crosses on its way into the open category picker waits before
  // it takes over: the pointer may travel diagonally over other rows, as in desktop menus.
  static constexpr int kAimMilliseconds = 300;

  // slot: 0..5, the slot whose function the picker edits.
  FunctionPicker(const PickerContext& ctx, int slot, QWidget* owner);
  ~FunctionPicker() override;

  [[nodiscard]] int slot() const { return slot_; }
  // The open category picker, or nullptr.
  [[nodiscard]] CategoryPicker* categoryPicker() const { return category_.get(); }
  // Moves the picker to anchor, below its slot, or where it fits on screen (the available area
  // of the screen that holds the window); its category pickers stay on that screen too.
  void placeAt(QPoint anchor, int slotHeight, const QRect& screen);
  // The keyboard (picker_keys.cpp): Up and Down move the lit row, Right or Enter on a category
  // row opens its picker with its first row lit and moves into it, Left comes back out, Enter
  // or Space chooses the lit row. Returns whether the key was one of them.
  bool key(int key);
  // The keys move in the category picker.
  [[nodiscard]] bool keysInCategory() const { return keysInCategory_; }

 Q_SIGNALS:
  void chosen();

 protected:
  [[nodiscard]] QString rowText(int row) const override;
  void rowChanged() override;
  void released() override;
  void hideEvent(QHideEvent* event) override;

 private:
  // Opens, replaces or closes the category picker for the row under the pointer.
  void followRow();
  void openCategory(int pickerRow);

  int slot_;
  QRect screen_;
  QTimer aimTimer_;
  std::unique_ptr<CategoryPicker> category_;
  bool keysInCategory_ = false;
};

}  // namespace kov
