#include "ui/pickers/picker_controller.hpp"

#include <QApplication>
#include <QKeyEvent>
#include <QScreen>

#include "ui/pickers/picker_placement.hpp"

namespace kov {

PickerController::PickerController(QWidget* mainWindow, PickerContext ctx)
    : QObject(mainWindow), mainWindow_(mainWindow), ctx_(std::move(ctx)) {}

PickerController::~PickerController() { close(); }

void PickerController::openForSlot(int slot, QPoint anchorGlobal, int slotHeight) {
  close();
  if (slot < 0 || slot >= kButtonSlots) {
    byKeyboard_ = false;
    return;
  }
  slot_ = slot;
  anchor_ = anchorGlobal;
  slotHeight_ = slotHeight;
  if (leftClickOnOtherSlot(ctx_.settings, slot_)) {
    showPicker();
    return;
  }
  // Asked without a nested event loop: the window's press handler returns at once, and the
  // answer arrives as finished().
  auto* warning =
      new SkinnedQuestion(WarningLook{ctx_.images, ctx_.fonts, ctx_.layouts, ctx_.language()},
                        SkinnedQuestion::leftButtonTexts(ctx_.layouts, ctx_.language(), slot_), anchor_, mainWindow_);
  // On the screen as the picker is, should the slot be near its edge.
  warning->move(mainPickerPosition(anchor_, slotHeight_, warning->size(), mainWindow_->screen()->availableGeometry()));
  warning->setAttribute(Qt::WA_DeleteOnClose);
  connect(warning, &QDialog::finished, this, &PickerController::onWarningFinished);
  warning_ = warning;
  warning->open();
}

void PickerController::onWarningFinished(int result) {
  warning_ = nullptr;
  // Only an explicit cancel stops; any other end goes on, as a confirm does.
  if (result != SkinnedQuestion::kCancel)
    showPicker();
  else
    byKeyboard_ = false;
}

void PickerController::showPicker() {
  auto* picker = new FunctionPicker(ctx_, slot_, mainWindow_);
  if (picker->drawnSize().isEmpty()) {  // no picker images: nothing to choose from
    byKeyboard_ = false;
    delete picker;
    return;
  }
  connect(picker, &FunctionPicker::chosen, this, &PickerController::onChosen);
  picker->placeAt(anchor_, slotHeight_, mainWindow_->screen()->availableGeometry());
  if (byKeyboard_) picker->stepRow(+1);
  byKeyboard_ = false;
  picker->show();
  picker_ = picker;
  qApp->installEventFilter(this);
}

void PickerController::onChosen() {
  endPicker();
  Q_EMIT assigned();
}

void PickerController::endPicker() {
  if (picker_ == nullptr) return;
  qApp->removeEventFilter(this);
  // Hidden now, deleted later: the choice arrives from inside one of the pickers' own handlers.
  picker_->hide();
  picker_->deleteLater();
  picker_ = nullptr;
}

bool PickerController::key(int key) { return picker_ != nullptr && picker_->key(key); }

void PickerController::close() {
  endPicker();
  if (warning_ != nullptr) {
    SkinnedQuestion* warning = warning_;
    warning_ = nullptr;
    disconnect(warning, &QDialog::finished, this, &PickerController::onWarningFinished);
    warning->close();
  }
}

bool PickerController::eventFilter(QObject* watched, QEvent* event) {
  if (picker_ == nullptr) return QObject::eventFilter(watched, event);
  // Escape closes the picker wherever the keyboard focus is. The key is not consumed: the
  // window may be recording keys.
  if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) endPicker();
  // A picker never outlives its window on the screen (hidden to the tray, minimised).
  if (event->type() == QEvent::Hide && watched == mainWindow_) endPicker();
  return QObject::eventFilter(watched, event);
}

}  // namespace kov
