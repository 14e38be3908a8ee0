// The commands behind the skin's elements: pages, configurations, files, language.

#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QUrl>
#include <QWindow>

#include "app/device_link.hpp"
#include "app/main_window.hpp"
#include "settings/language_texts.hpp"
#include "settings/settings_store.hpp"
#include "ui/led_preview.hpp"
#include "ui/macro_page/macro_page.hpp"
#include "ui/pickers/picker_controller.hpp"
#include "ui/window/skin_fonts.hpp"

namespace kov {

namespace {


// The logo opens the project's page.
constexpr char kProjectUrl[] = "https://github.com/kov-glide/kov-glide";

QString profileFilter(Language language) { return toQString(resources(language).texts.profileFileFilter); }

}  // namespace

void MainWindow::repaint(bool aroundChildControls) {
  if (aroundChildControls && !repaintRegion_.isEmpty())
    update(repaintRegion_);
  else
    update();
}

void MainWindow::switchPage(std::uint8_t page) {
  if (macroPage_ && pointerState_.currentPage == AdvancedPage && page != AdvancedPage) macroPage_->leave();
  pointerState_.currentPage = page;
  shownPage_ = page;
  if (page == ColourPage)
    startPreview();
  else if (preview_)
    preview_->pageLeft();
  if (page == AdvancedPage && macroPage_) macroPage_->enter();
  update();
}

void MainWindow::startPreview() {
  if (!preview_) {
    preview_ = std::make_unique<LedPreview>(model_.settings, [this] { return shownPage_.load() == ColourPage; },
                                            [this] { QMetaObject::invokeMethod(this, [this] { update(); }, Qt::QueuedConnection); });
  }
  preview_->start();
}

void MainWindow::saveConfiguration() {
  const auto& runtime = model_.runtime;
  const int config = runtime.currentConfig;
  if (saveSettings(model_.ini, runtime.configFilePath(), config, model_.settings))
    confirm(toQString(profileSavedConfirmation(runtime.language, config)));
  else
    reportSaveFailure(UnsavedWork::Profile, runtime.configFilePath(), config);
}

int MainWindow::applyProfile(int n) {
  chooseConfiguration(n);
  applySettings();
  return appliesStarted_;
}

void MainWindow::importSettings() {
  pointerState_.pressed = false;  // the dialog takes the release
  const Language language = model_.runtime.language;
  const QString file = QFileDialog::getOpenFileName(this, QString(), QString::fromStdString(model_.runtime.paths.userFolder),
                                                    profileFilter(language));
  if (file.isEmpty()) return;
  std::string_view refusedKey;
  const ImportResult result = kov::importSettings(model_.ini, file.toStdString(), model_.settings, &refusedKey);
  if (result == ImportResult::Loaded)
    confirm(toQString(profileImportedConfirmation(language, QFileInfo(file).fileName().toStdString())));
  else if (result == ImportResult::FileMissing)
    showMessage(toQString(kMissingFileMessage));
  else
    showMessage(toQString(importRefusedMessage(language, ImportKind::Profile, result, refusedKey)));
  update();
}

void MainWindow::exportSettings() {
  pointerState_.pressed = false;
  QFileDialog dialog(this, QString(), QString::fromStdString(model_.runtime.paths.userFolder),
                     profileFilter(model_.runtime.language));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setDefaultSuffix(QStringLiteral("ini"));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  const std::string file = dialog.selectedFiles().first().toStdString();
  if (kov::exportSettings(model_.ini, file, model_.settings))
    confirm(toQString(resources(model_.runtime.language).texts.profileExported));
  else
    reportSaveFailure(UnsavedWork::ExportedProfile, file);
  update();
}

void MainWindow::openPicker(int slot) {
  pointerState_.pressed = false;  // the warning may take the release
  if (!images_ || slot < 0 || slot >= kButtonSlots) return;
  if (pickers_ == nullptr) {
    pickers_ = new PickerController(this, PickerContext{*images_, fonts_, model_.layouts, model_.macros, model_.settings,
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

void MainWindow::switchLanguage(Language language) {
  // A recording writes into the macros in memory, which the switch replaces: it ends first,
  // keeping what it recorded, as leaving the page does.
  if (macroPage_) macroPage_->stopRecording();
  auto& runtime = model_.runtime;
  // The other language has its own macro file: what is shown must reach this one first, or the
  // switch would drop it.
  if (macroFile_.unsaved(model_.macros) && !macroFile_.save(model_.ini, model_.macros)) {
    showMessage(toQString(unsavedMacrosBlockMessage(runtime.language, BlockedByUnsavedMacros::LanguageSwitch,
                                                    macroFile_.path())));
    return;
  }
  runtime.language = language;
  qtTranslations_.use(language);
  if (!writeLanguage(model_.ini, runtime.configFilePath(), language))
    reportSaveFailure(UnsavedWork::Language, runtime.configFilePath());
  if (!loadLayouts()) return;
  const auto playedBefore = macrosOnButtons();
  loadUserMacros();
  if (macroPage_) macroPage_->refill();
  tray_.loadMenu(language);
  updateTitle();
  // The skin is read afresh with the layouts, here rather than in the next paint.
  if (images_) {
    images_->clear();
    (void)composePage();
  }
  // Each language keeps its own macros: buttons on a macro slot may now play another one.
  tellButtonsThatNowPlayOthers(playedBefore);
  update();
}

void MainWindow::openWebPage() { QDesktopServices::openUrl(QUrl(QString::fromLatin1(kProjectUrl))); }

}  // namespace kov
