// The commands behind the skin's elements: pages, configurations, files (UserFiles does the
// work), restore defaults, language.

#include <QDesktopServices>
#include <QScreen>
#include <QUrl>
#include <QWindow>

#include "app/device_link.hpp"
#include "app/main_window.hpp"
#include "core/settings/language_texts.hpp"
#include "core/settings/settings_store.hpp"
#include "core/ui/led_preview.hpp"
#include "ui/macro_page/macro_page.hpp"
#include "ui/pickers/picker_controller.hpp"
#include "ui/pickers/picker_placement.hpp"
#include "ui/pickers/skinned_question.hpp"
#include "ui/window/skin_fonts.hpp"

namespace kov {

namespace {

// The logo opens the project's page.
constexpr char kProjectUrl[] = "https://github.com/kov-glide/kov-glide";

}  // namespace

void MainWindow::redraw(bool aroundChildControls) {
  if (aroundChildControls && !repaintRegion_.isEmpty())
    update(repaintRegion_);
  else
    update();
}

void MainWindow::switchPage(Page page) {
  if (macroPage_ && pointerState_.currentPage == Page::MacrosAndSpeed && page != Page::MacrosAndSpeed) macroPage_->leave();
  pointerState_.currentPage = page;
  shownPage_ = page;
  if (page == Page::Lighting)
    startPreview();
  else if (preview_)
    preview_->pageLeft();
  if (page == Page::MacrosAndSpeed && macroPage_) macroPage_->enter();
  update();
}

void MainWindow::startPreview() {
  if (!preview_) {
    preview_ = std::make_unique<LedPreview>(
        model_.settings, [this] { return shownPage_.load() == Page::Lighting; },
        [this] {
          QMetaObject::invokeMethod(
              this, [this] { update(); }, Qt::QueuedConnection);
        });
  }
  preview_->start();
}

void MainWindow::saveConfiguration() { files_.saveConfiguration(); }

int MainWindow::applyProfile(int n) {
  chooseConfiguration(n);
  applySettings();
  return appliesStarted_;
}

void MainWindow::importSettings() {
  pointerState_.pressed = false;  // the dialog takes the release
  files_.importSettings(this);
  update();
}

void MainWindow::exportSettings() {
  pointerState_.pressed = false;
  files_.exportSettings(this);
  update();
}

void MainWindow::openPicker(int slot) {
  pointerState_.pressed = false;  // the warning may take the release
  if (!images_ || slot < 0 || slot >= kButtonSlots) return;
  if (pickers_ == nullptr) {
    pickers_ =
        new PickerController(this, PickerContext{*images_, fonts_, model_.layouts, model_.macros, model_.settings,
                                                 [this] { return model_.runtime.language.load(); }});
    connect(pickers_, &PickerController::assigned, this, [this] { update(); });
  }
  // Just below the slot, at its left edge.
  const ElementRect& label = elementRect(model_.layouts, slotElement(slot));
  pickers_->openForSlot(slot, mapToGlobal(QPoint(label.x, label.y + label.height)), label.height);
}

void MainWindow::closePicker() {
  if (pickers_ != nullptr) pickers_->close();
}

void MainWindow::startWindowMove() {
  // The window manager moves the window with the pointer; where it cannot, follow the pointer.
  if (windowHandle() && windowHandle()->startSystemMove()) return;
  dragging_ = true;
}

void MainWindow::macroCommand(MacroCommand command) {
  pointerState_.pressed = false;  // a dialog may take the release
  // An import replaces every user macro: it asks first.
  if (command == MacroCommand::Import)
    askBeforeMacroImport();
  else if (macroPage_)
    macroPage_->command(command);
}

void MainWindow::minimise() { showMinimized(); }

void MainWindow::stopMacroRecording() {
  if (macroPage_) macroPage_->stopRecording();
}

void MainWindow::showInLanguage(Language language) {
  if (macroPage_) macroPage_->refill();
  tray_.loadMenu(language);
  updateTitle();
  // The skin is read afresh with the layouts, here rather than in the next paint.
  if (images_) {
    images_->clear();
    (void)composePage();
  }
  update();
}

void MainWindow::restoreDefaults() {
  if (!images_ || restoreQuestion_) return;
  const ConfirmTexts& texts = resources(model_.runtime.language).fileMessages.restoreQuestion;
  // Only an explicit yes goes on.
  restoreQuestion_ =
      openQuestion(WarningTexts{toQString(texts.confirm), toQString(texts.cancel), toQString(texts.message)},
                   WarningAnswers::Two, [this](int result) {
                     if (result == SkinnedQuestion::kConfirm) restoreDefaultsConfirmed();
                   });
}

SkinnedQuestion* MainWindow::openQuestion(WarningTexts texts, WarningAnswers answers, std::function<void(int)> answered) {
  // Each question here would drop or overwrite something with its other answers: Enter cancels.
  auto* question = new SkinnedQuestion(WarningLook{*images_, fonts_, model_.layouts, model_.runtime.language},
                                     std::move(texts), QPoint(), this, answers, SkinnedQuestion::kCancel);
  // Wholly on the screen that holds the window, even where the window is partly off it: a modal
  // question out of reach would leave the window taking no clicks.
  question->move(
      questionPosition(QRect(mapToGlobal(QPoint(0, 0)), size()), question->size(), screen()->availableGeometry()));
  question->setAttribute(Qt::WA_DeleteOnClose);
  connect(question, &QDialog::finished, this, std::move(answered));
  question->open();
  return question;
}

void MainWindow::restoreDefaultsConfirmed() {
  if (macroPage_) macroPage_->stopRecording();
  const std::optional<UserFiles::Restored> restored = files_.restoreDefaults();
  if (!restored) return;
  if (macroPage_) macroPage_->refill();
  // A failed save is said now, and the apply then confirms nothing: its "Applied", which comes
  // once the mouse has the reports, would cover the failure.
  applyToMouse(started_ && restored->settingsSaved && restored->macrosSaved);
  files_.reportRestoreFailures(*restored);
}

void MainWindow::askBeforeMacroImport() {
  if (!images_ || importQuestion_ || !macroPage_) return;
  const ConfirmTexts& texts = resources(model_.runtime.language).macroSlots.importQuestion;
  // Only an explicit yes goes on.
  importQuestion_ =
      openQuestion(WarningTexts{toQString(texts.confirm), toQString(texts.cancel), toQString(texts.message)},
                   WarningAnswers::Two, [this](int result) {
                     importQuestion_ = nullptr;  // answered: the next import asks again
                     if (result == SkinnedQuestion::kConfirm && macroPage_) macroPage_->command(MacroCommand::Import);
                   });
}

void MainWindow::openWebPage() { QDesktopServices::openUrl(QUrl(QString::fromLatin1(kProjectUrl))); }

}  // namespace kov
