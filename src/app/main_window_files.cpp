// The user's files: made ready at start-up, the user macro file kept in step with the macros
// in memory, failed saves told, and restore defaults with its question and backups.

#include <QDateTime>
#include <cstdio>

#include "app/logging.hpp"
#include "app/main_window.hpp"
#include "common/data_paths.hpp"
#include "macros/macro_file.hpp"
#include "settings/language_table.hpp"
#include "settings/settings_store.hpp"
#include "settings/settings_values.hpp"
#include "settings/startup_files.hpp"
#include "ui/pickers/warning_dialog.hpp"
#include "ui/window/skin_fonts.hpp"

namespace kov {

std::string MainWindow::timeStamp() const {
  return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd-HHmmss")).toStdString();
}

bool MainWindow::prepareFiles() {
  const DataPaths& paths = model_.runtime.paths;
  const StartupFiles files = prepareStartupFiles(paths, model_.files, model_.ini, timeStamp(), createdAt_);
  const Language language = files.messageLanguage;
  qtTranslations_.use(language);  // the message boxes below have Qt's buttons
  if (files.folder.problem != WriteProblem::None) {
    showMessage(toQString(folderNotWritableMessage(language, paths.userFolder, files.folder)));
    exitDriver(1);
    return false;
  }
  if (files.folderModeBefore)
    qCDebug(lcFiles, "%s was open to other users (mode %04o): made 0700, yours alone", paths.userFolder.c_str(),
            *files.folderModeBefore);
  if (files.staleTemporariesRemoved > 0)
    std::fprintf(stderr, "kov-glide: removed %d temporary file(s) left by an interrupted save\n",
                 files.staleTemporariesRemoved);
  if (!files.damagedKeptAs.empty())
    showMessage(toQString(settingsDamagedMessage(language, paths.configFilePath(), files.damagedKeptAs)));
  for (const auto& kept : files.damagedMacroFiles)
    showMessage(toQString(macroFileUnreadableMessage(
        language, kept.file, kept.keptAs, kept.replaced ? MacroFileReplacement::Shipped : MacroFileReplacement::None)));
  if (files.ready) return true;
  // Never apply a configuration that was not read.
  showMessage(toQString(settingsUnavailableMessage(language, paths.configFilePath())));
  exitDriver(1);
  return false;
}

void MainWindow::loadConfiguration(std::int32_t section, std::int32_t factoryProfile) {
  const RuntimeState& runtime = model_.runtime;
  const ProfileLoad load =
      loadProfile(model_.ini, factorySourceOf(runtime), section, factoryProfile, timeStamp(), model_.settings);
  if (load.missingKeys.empty()) return;
  showMessage(toQString(settingsCompletedMessage(runtime.language, runtime.configFilePath(), configSectionName(section),
                                                 factoryProfile, load.missingKeys, load.keptAs)));
  if (load.keptAs && !load.keptAs->empty() && !load.saved)
    reportSaveFailure(UnsavedWork::Profile, runtime.configFilePath(), section);
}

void MainWindow::loadUserMacros() {
  const Language language = model_.runtime.language;
  const std::string path = model_.runtime.macroFilePath();
  const UserMacroFile::Loaded loaded = macroFile_.load(model_.ini, path, model_.macros, timeStamp());
  if (loaded.read.status == MacroFileStatus::Missing) showMessage(toQString(kMissingFileMessage));
  if (loaded.read.status == MacroFileStatus::Damaged)
    showMessage(toQString(macroFileDamagedMessage(language, path, loaded.read.skipped, loaded.keptAs, loaded.rewritten)));
  if (loaded.read.status != MacroFileStatus::Unreadable) return;
  // No macro file at all (damaged since the start-up checked it): once it is kept aside, the
  // shipped copy takes its place, as at start-up.
  MacroFileReplacement replacement = loaded.rewritten ? MacroFileReplacement::Emptied : MacroFileReplacement::None;
  const std::string shipped =
      model_.runtime.paths.shippedFolder + "/" + std::string(resources(language).files.userMacros);
  if (!loaded.keptAs.empty() && model_.ini.copyFile(shipped, path) &&
      macroFile_.load(model_.ini, path, model_.macros, timeStamp()).read.status == MacroFileStatus::Read)
    replacement = MacroFileReplacement::Shipped;
  showMessage(toQString(macroFileUnreadableMessage(language, path, loaded.keptAs, replacement)));
}

void MainWindow::loadMacros() {
  loadUserMacros();
  const std::string path = model_.runtime.paths.constMacroFilePath();
  const MacroFileRead read = readConstMacroFile(model_.ini, path, model_.macros);
  if (read.status == MacroFileStatus::Missing) showMessage(toQString(kMissingFileMessage));
  if (read.status == MacroFileStatus::Damaged)
    showMessage(toQString(macroFileDamagedMessage(model_.runtime.language, path, read.skipped, std::nullopt, false)));
  if (read.status == MacroFileStatus::Unreadable)  // moved aside at start-up unless it could not be
    showMessage(toQString(macroFileUnreadableMessage(model_.runtime.language, path, {}, MacroFileReplacement::None)));
}

bool MainWindow::saveMacros(MacroSave why) {
  const Language language = model_.runtime.language;
  if (why != MacroSave::Set && !macroFile_.unsaved(model_.macros)) return true;
  if (macroFile_.save(model_.ini, model_.macros)) {
    if (why == MacroSave::Set) confirm(toQString(resources(language).texts.macrosSaved));
    return true;
  }
  if (why == MacroSave::BeforeImport)
    showMessage(toQString(unsavedMacrosBlockMessage(language, BlockedByUnsavedMacros::MacroImport, macroFile_.path())));
  else if (exited_)  // the window goes away: a line in it would not be seen
    showMessage(toQString(saveFailedMessage(language, UnsavedWork::Macros, 0, checkFolderWritable(folderOf(macroFile_.path())))));
  else
    reportSaveFailure(UnsavedWork::Macros, macroFile_.path());
  return false;
}

void MainWindow::reportSaveFailure(UnsavedWork what, const std::string& file, int profile) {
  const WriteCheck why = checkFileWritable(file);
  reportFailure(toQString(saveFailedMessage(model_.runtime.language, what, profile, why)));
}

void MainWindow::restoreDefaults() {
  if (!images_ || restoreQuestion_) return;
  const ConfirmTexts& texts = resources(model_.runtime.language).fileMessages.restoreQuestion;
  // Only an explicit yes goes on.
  restoreQuestion_ = openQuestion(
      WarningTexts{toQString(texts.confirm), toQString(texts.cancel), toQString(texts.message)}, WarningAnswers::Two,
      [this](int result) {
        if (result == WarningDialog::Confirm) restoreDefaultsConfirmed();
      });
}

WarningDialog* MainWindow::openQuestion(WarningTexts texts, WarningAnswers answers, std::function<void(int)> answered) {
  auto* question = new WarningDialog(WarningLook{*images_, fonts_, model_.layouts, model_.runtime.language},
                                     std::move(texts), QPoint(), this, answers);
  question->move(mapToGlobal(rect().center() - question->rect().center()));
  question->setAttribute(Qt::WA_DeleteOnClose);
  connect(question, &QDialog::finished, this, std::move(answered));
  question->open();
  return question;
}

WarningDialog* MainWindow::restoreQuestion() const { return restoreQuestion_; }

void MainWindow::restoreDefaultsConfirmed() {
  auto& runtime = model_.runtime;
  const Language language = runtime.language;
  const std::string config = runtime.configFilePath();
  if (macroPage_) macroPage_->stopRecording();
  (void)saveMacros(MacroSave::Changed);  // the backup below then holds the macros as shown
  // One backup each of the two files about to be overwritten, before anything changes.
  for (const std::string& file : {config, runtime.macroFilePath()}) {
    if (!model_.ini.exists(file) || model_.ini.copyFile(file, file + std::string(kRestoreBackupSuffix))) continue;
    showMessage(toQString(restoreNotDoneMessage(language, file, checkFolderWritable(folderOf(file)))));
    return;
  }
  std::vector<SectionCompletion> completed;
  const bool settingsSaved =
      restoreDefaultSettings(model_.ini, factorySourceOf(runtime), runtime.currentConfig, model_.settings, &completed);
  for (const SectionCompletion& section : completed)
    showMessage(toQString(settingsCompletedMessage(language, config, section.section, section.factoryProfile,
                                                   section.missingKeys, config + std::string(kRestoreBackupSuffix))));
  if (readUserMacroFile(model_.ini, runtime.paths.defaultMacroFilePath(language), model_.macros).status ==
      MacroFileStatus::Missing)
    showMessage(toQString(kMissingFileMessage));
  const bool macrosSaved = macroFile_.save(model_.ini, model_.macros);
  if (macroPage_) macroPage_->refill();
  // A failed save is said now, and the apply then confirms nothing: its "Applied", which comes
  // once the mouse has the reports, would cover the failure.
  applyToMouse(started_ && settingsSaved && macrosSaved);
  if (!settingsSaved) reportSaveFailure(UnsavedWork::FactorySettings, config);
  if (!macrosSaved) reportSaveFailure(UnsavedWork::Macros, macroFile_.path());
}

}  // namespace kov
