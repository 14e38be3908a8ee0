#pragma once
// Opens the function pickers for a button slot of the main window and ends them.
//
// openForSlot: when no other slot holds the left click, the warning comes first (modal to the
// main window); cancelling it opens nothing. Then the main picker opens at the anchor, the
// point just below the slot at its left edge, or above the slot and moved sideways where the
// screen that holds the main window has no room for it there. A choice in either picker writes the slot's
// function, closes the pickers and emits assigned() so the window repaints the slot's label.
// The window calls close() on any press on its page; Escape closes an open picker too, and so
// does hiding or minimising the window.

#include <QObject>
#include <QPoint>
#include <QPointer>

#include "ui/pickers/function_picker.hpp"
#include "ui/pickers/picker_context.hpp"
#include "ui/pickers/skinned_question.hpp"

namespace kov {

class PickerController : public QObject {
  Q_OBJECT
 public:
  PickerController(QWidget* mainWindow, PickerContext ctx);
  ~PickerController() override;

  // slot: 0..kButtonSlots-1 (others do nothing); anchor in screen coordinates; slotHeight: how
  // far above the anchor the slot's top is.
  void openForSlot(int slot, QPoint anchorGlobal, int slotHeight = 0);
  // Ends an open picker, or a warning still waiting for its answer (then no picker opens).
  void close();
  // The next picker opened comes from the keyboard: it opens with its first row lit.
  void openNextByKeyboard() { byKeyboard_ = true; }
  // A key while a picker is open (FunctionPicker::key); false when none is open or the key is
  // not the pickers'.
  bool key(int key);
  // A main picker is open.
  [[nodiscard]] bool isOpen() const { return picker_ != nullptr; }

  // The open windows, or nullptr (for tests).
  [[nodiscard]] FunctionPicker* picker() const { return picker_; }
  [[nodiscard]] SkinnedQuestion* warning() const { return warning_; }

 Q_SIGNALS:
  void assigned();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void showPicker();
  void onWarningFinished(int result);
  void onChosen();
  void endPicker();

  QWidget* mainWindow_;
  PickerContext ctx_;
  int slot_ = 0;
  QPoint anchor_;
  int slotHeight_ = 0;
  bool byKeyboard_ = false;
  QPointer<FunctionPicker> picker_;
  QPointer<SkinnedQuestion> warning_;
};

}  // namespace kov
