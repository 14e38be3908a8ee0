// The step list: what it shows, its context menu and in-place delay edit, and the recorder
// that fills it from the keyboard.

#include <QKeyEvent>
#include <QScrollBar>
#include <QWindow>
#include <algorithm>
#include <string>
#include <vector>

#include "core/settings/language_table.hpp"
#include "ui/macro_page/macro_page.hpp"
#include "ui/menu/program_menus.hpp"
#include "ui/menu/step_menu_table.hpp"
#include "ui/window/skin_fonts.hpp"

namespace kov {

namespace {

void addLines(QListWidget& list, const std::vector<std::string>& lines) {
  for (const std::string& line : lines) list.addItem(toQString(line));
}

}  // namespace

void MacroPage::refillStepList(int macroIndex) {
  if (stepList_ == nullptr) return;
  counters_ = {};
  stepList_->clear();
  shownMacro_ = macroIndex;
  const MacroRecord* record = context_.macros.userMacro(macroIndex);
  if (record == nullptr || record->stepCount() == 0) {
    context_.repaint();  // the counters are drawn on the page
    return;              // the repeat-count box keeps its text and state
  }
  keyLabels_ = layoutLabels_->current();
  addLines(*stepList_, stepListLines(*record, counters_, keyLabels_));
  stepList_->selectLine(recorder_.recording() ? stepList_->count() - 1 : menuTarget_.selectedStepLine);
  showRepeatCount(record);
  context_.repaint();
}

void MacroPage::stepListRightClick(const QPoint& position) {
  if (recorder_.recording() || stepList_ == nullptr) return;
  const int line = stepLineAt(stepList_->lineHeight(), stepList_->verticalScrollBar()->value(), position.y());
  stepList_->selectLine(line);
  const bool offered =
      noteStepListRightClick(menuTarget_, line, stepList_->selectedLine(), stepList_->count(), shownMacro_);
  if (!offered || !stepList_->viewport()->rect().contains(position)) return;

  // The command runs once the menu has closed, as a command chosen from a menu does.
  const auto menu = makeStepListMenu(context_.runtime.language, &window_);
  int chosen = 0;
  connect(menu.get(), &SkinnedMenu::command, this, [&chosen](int id) { chosen = id; });
  menu->exec(stepList_->viewport()->mapToGlobal(position));
  if (chosen != 0) stepMenuCommand(chosen);
}

void MacroPage::stepMenuCommand(int commandId) {
  const std::optional<StepMenuCommand> command = kov::stepMenuCommand(commandId);
  if (!command || recorder_.recording() || stepList_ == nullptr) return;
  MacroStore& store = context_.macros;
  StepCommandResult result = StepCommandResult::Ignored;
  if (command->action != StepMenuAction::ModifyDelay) rememberForUndo();
  switch (command->action) {
    case StepMenuAction::InsertBefore:
      result = insertStepBefore(store, menuTarget_, command->key, command->stepType);
      break;
    case StepMenuAction::InsertAfter:
      result = insertStepAfter(store, menuTarget_, stepList_->count(), command->key, command->stepType);
      break;
    case StepMenuAction::Delete:
      result = deleteStepCommand(store, menuTarget_);
      break;
    case StepMenuAction::ModifyDelay:
      // Only a delay line can be retyped; the edit reports back through onStepEditDone.
      if (modifyDelayOpensEdit(menuTarget_)) stepList_->typeCharacter(1);
      return;
  }
  keepUndoIfChanged();
  if (result == StepCommandResult::Ignored) return;
  if (result == StepCommandResult::Overflow) context_.showMessage(toQString(kOverflowMessage));
  refillStepList(menuTarget_.macroIndex);
  (void)context_.saveMacros(MacroSave::Changed);
}

void MacroPage::onStepEditDone(int line) {
  if (stepList_ == nullptr || recorder_.recording()) return;
  const QListWidgetItem* item = stepList_->item(line);
  if (item == nullptr) return;  // the edit was over no line
  // The edit may have been opened by Modify Delay, by typing Ctrl+A or by a right-click on the
  // selected line: whichever, its line is the one that changes. An edit closed with Escape
  // leaves the line as it was, so the same delay is stored again.
  rememberForUndo();
  (void)commitTypedDelay(context_.macros, shownMacro_, line, item->text().toStdString());
  keepUndoIfChanged();
  menuTarget_.selectedStepLine = line;
  refillStepList(shownMacro_);  // the line in its standard form (a key line shows its key again)
  (void)context_.saveMacros(MacroSave::Changed);
}

void MacroPage::toggleRecording() {
  if (stepList_ == nullptr) return;
  stepList_->setFocus();
  if (recorder_.recording()) {
    // The macro keeps its old steps until now: they are what Ctrl+Z brings back.
    rememberForUndo();
    recorder_.stop(context_.macros);
    keepUndoIfChanged();
    releaseKeyboard();
    sayRecording(false);
    menuTarget_.selectedStepLine = std::max(0, stepList_->count() - 1);
    refillStepList(shownMacro_);
    (void)context_.saveMacros(MacroSave::Changed);
    return;
  }
  // A recording replaces the steps of the macro selected: with none (no macro, or the selection
  // taken away) it records into none, and says why.
  const int slot = selectedLine(*macroList_);
  if (slot < 0) {
    context_.reportFailure(toQString(resources(context_.runtime.language).texts.recordNeedsMacro));
    return;
  }
  const QString name = macroList_->item(slot)->text();
  if (!recorder_.start(context_.macros, slot, name.toStdU16String(), counters_)) return;
  keyLabels_ = layoutLabels_->current();
  showRepeatCount(nullptr);
  stepList_->clear();
  shownMacro_ = slot;
  sayRecording(true);
  grabKeyboard();
  context_.repaint();
}

void MacroPage::sayRecording(bool recording) {
  // The page draws the way out under its commands; a screen reader hears it with the step list,
  // which has the focus while keys are recorded.
  const QString hint = recording ? recordingHint() : QString();
  if (stepList_ != nullptr) stepList_->setAccessibleDescription(hint);
}

QString MacroPage::recordingHint() const { return toQString(resources(context_.runtime.language).texts.recordingHint); }

void MacroPage::grabKeyboard() {
  // Inside the program every key goes to the window (which hands it to recordKey), whatever
  // control has the focus; the window system's grab keeps keys from other clients too.
  window_.grabKeyboard();
  QWindow* handle = window_.windowHandle();
  keyboardGrabbed_ = handle != nullptr && handle->setKeyboardGrabEnabled(true);
  if (!keyboardGrabbed_)
    context_.reportToTerminal(
        QStringLiteral("the keyboard could not be grabbed; only keys typed into the window are recorded"));
}

void MacroPage::releaseKeyboard() {
  if (QWidget::keyboardGrabber() == &window_) window_.releaseKeyboard();
  if (keyboardGrabbed_) {
    if (QWindow* handle = window_.windowHandle()) handle->setKeyboardGrabEnabled(false);
    keyboardGrabbed_ = false;
  }
}

bool MacroPage::recordKey(QKeyEvent* event) {
  if (!recorder_.recording()) return false;
  if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease) return false;
  event->accept();
  const auto virtualKey = recordedVirtualKey(event->nativeVirtualKey(), event->nativeScanCode());
  if (!virtualKey) return true;  // a key without a virtual key: taken, not recorded
  if (*virtualKey == kStopRecordingKey) {
    // The keyboard's way out, never recorded; its release comes after the recording.
    if (event->type() == QEvent::KeyPress) toggleRecording();
    return true;
  }
  const RecorderKeyEvent key{event->type() == QEvent::KeyPress ? KeyAction::Down : KeyAction::Up, *virtualKey,
                             event->isAutoRepeat()};
  std::vector<std::string> lines;
  if (recorder_.record(key, counters_, lines, keyLabels_) != RecordOutcome::Recorded) return true;
  if (stepList_ != nullptr) {
    addLines(*stepList_, lines);
    stepList_->selectLine(stepList_->count() - 1);  // the newest step, in view
  }
  context_.repaint();
  return true;
}

RecorderView MacroPage::recorderView() const { return {recorder_.recording(), counters_.down, counters_.up}; }

}  // namespace kov
