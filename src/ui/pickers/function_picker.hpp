#pragma once
// The function pickers of a button slot.
//
// FunctionPicker, the main picker, opens just below the slot. Rows 1..6 assign their function
// directly; rows 7..10 are categories, and hovering one opens the category's picker
// (CategoryPicker) beside the main picker, placed so that its last row ends level with the
// hovered category row. Moving to another category replaces it; moving onto a direct row closes
// it; leaving the main picker keeps it, so the pointer can travel into it.
//
// A choice writes the code into the slot with the left-click guarantee (setButtonFunction) and
// emits chosen(); whoever opened the pickers then closes them.

#include <memory>

#include "ui/pickers/picker_list.hpp"

namespace kov {

class CategoryPicker : public PickerList {
  Q_OBJECT
 public:
  // pickerRow: the main picker's category row (7..10) this picker shows.
  CategoryPicker(const PickerContext& ctx, int slot, int pickerRow, QWidget* owner);

  [[nodiscard]] int pickerRow() const { return pickerRow_; }

 Q_SIGNALS:
  void chosen();

 protected:
  [[nodiscard]] QString rowText(int row) const override;
  void released() override;

 private:
  int slot_;
  int pickerRow_;
};

class FunctionPicker : public PickerList {
  Q_OBJECT
 public:
  // slot: 0..5, the slot whose function the picker edits.
  FunctionPicker(const PickerContext& ctx, int slot, QWidget* owner);
  ~FunctionPicker() override;

  [[nodiscard]] int slot() const { return slot_; }
  // The open category picker, or nullptr.
  [[nodiscard]] CategoryPicker* categoryPicker() const { return category_.get(); }

 Q_SIGNALS:
  void chosen();

 protected:
  [[nodiscard]] QString rowText(int row) const override;
  void rowChanged() override;
  void released() override;
  void hideEvent(QHideEvent* event) override;

 private:
  void openCategory(int pickerRow);

  int slot_;
  std::unique_ptr<CategoryPicker> category_;
};

}  // namespace kov
