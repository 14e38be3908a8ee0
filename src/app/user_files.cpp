/*
 * Connects the settings store, the macro files and Qt's file dialogs to the window's messages.
 * Each load, save, restore, import and export calls the core code and turns its result into a
 * message, a confirmation or a failure report in the runtime language. toldThisSession_ limits
 * load messages to one per distinct text per session. windowClosing_ chooses a message box over a
 * line in the window, and macroFile_ tells whether the shown macros differ from what was last
 * saved.
 */
#include "app/user_files.hpp"

#include <QDateTime>
#include <QFileDialog>
#include <QFileInfo>

#include "core/settings/change_journal.hpp"
#include "core/settings/data_paths.hpp"
#include "core/macros/macro_file.hpp"
#include "core/settings/language_table.hpp"
#include "core/settings/language_texts.hpp"
#include "core/settings/settings_store.hpp"
#include "core/settings/settings_values.hpp"
#include "core/settings/startup_files.hpp"
#include "ui/pickers/skinned_question.hpp"
#include "ui/window/skin_fonts.hpp"

namespace kov {

// Local time to the second, handed to the core loaders as a stamp; two calls within the same
// second give the same text.
std::string fileTimeStamp() {
  return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd-HHmmss")).toStdString();
}

namespace {

QString profileFilter(Language language) { return toQString(resources(language).texts.profileFileFilter); }

}  // namespace

UserFiles::UserFiles(AppModel& model, WindowMessages& messages) : model_(model), messages_(messages) {}

// Loads one section of the configuration into model_.settings and says what the load met. Each
// message is deduplicated by its text, so a different file path or language makes it new again.
void UserFiles::loadConfiguration(std::int32_t section, std::int32_t factoryProfile) {
  const RuntimeState& runtime = model_.runtime;
  const ProfileLoad load =
      loadProfile(model_.ini, factorySourceOf(runtime), section, factoryProfile, fileTimeStamp(), model_.settings);
  // Read as far as this version knows it; said once a session, whichever profile is loaded.
  if (writtenByNewerVersion(load.fileVersion)) {
    const std::string newer = writtenByNewerMessage(runtime.language, runtime.configFilePath());
    if (toldThisSession_.insert(newer).second) messages_.showMessage(toQString(newer));
  }
  // No keys had to be completed, so there is nothing more to say.
  if (load.missingKeys.empty()) return;
  // A file that cannot be written back is found the same at every load (each focus switch, each
  // --profile): the same fault is said once a session.
  const std::string completed =
      settingsCompletedMessage(runtime.language, runtime.configFilePath(), configSectionName(section), factoryProfile,
                               load.missingKeys, load.keptAs);
  // Missing keys were filled in and the old file was kept aside, but writing the completed file
  // back failed.
  const bool notSaved = load.keptAs && !load.keptAs->empty() && !load.saved;
  // The newline and section suffix separates a failed save from a successful one with the same
  // message text, so each is said once.
  if (!toldThisSession_.insert(completed + (notSaved ? "\n" + std::to_string(section) : "")).second) return;
  messages_.showMessage(toQString(completed));
  // load.saved is passed as the failure; if it reads as ok, reportSaveFailure checks the file as
  // it is now.
  if (notSaved) reportSaveFailure(UnsavedWork::Profile, runtime.configFilePath(), section, load.saved);
}

void UserFiles::loadUserMacros() {
  const Language language = model_.runtime.language;
  const std::string path = model_.runtime.macroFilePath();
  const UserMacroFile::Loaded loaded = macroFile_.load(model_.ini, path, model_.macros, fileTimeStamp());
  // Missing, Damaged and Unreadable each get their own message; a clean Read says nothing.
  if (loaded.read.status == MacroFileStatus::Missing) messages_.showMessage(toQString(kMissingFileMessage));
  if (loaded.read.status == MacroFileStatus::Damaged)
    messages_.showMessage(
        toQString(macroFileDamagedMessage(language, path, loaded.read.skipped, loaded.keptAs, loaded.rewritten)));
  if (loaded.read.status != MacroFileStatus::Unreadable) return;
  // No macro file at all (damaged since the start-up checked it): once it is kept aside, the
  // shipped copy takes its place, as at start-up.
  MacroFileReplacement replacement = loaded.rewritten ? MacroFileReplacement::Emptied : MacroFileReplacement::None;
  const std::string shipped =
      model_.runtime.paths.shippedFolder + "/" + std::string(resources(language).files.userMacros);
  // The shipped copy is written only after the bad file was kept aside, and it counts as Shipped
  // only if reloading it reads cleanly.
  if (!loaded.keptAs.empty() && model_.ini.copyFile(shipped, path) &&
      macroFile_.load(model_.ini, path, model_.macros, fileTimeStamp()).read.status == MacroFileStatus::Read)
    replacement = MacroFileReplacement::Shipped;
  messages_.showMessage(toQString(macroFileUnreadableMessage(language, path, loaded.keptAs, replacement)));
}

// User macros are read first, then the constant macros into the same model_.macros.
void UserFiles::loadMacros() {
  loadUserMacros();
  const std::string path = model_.runtime.paths.constMacroFilePath();
  const MacroFileRead read = readConstMacroFile(model_.ini, path, model_.macros);
  if (read.status == MacroFileStatus::Missing) messages_.showMessage(toQString(kMissingFileMessage));
  if (read.status == MacroFileStatus::Damaged)
    messages_.showMessage(
        toQString(macroFileDamagedMessage(model_.runtime.language, path, read.skipped, std::nullopt, false)));
  if (read.status == MacroFileStatus::Unreadable)  // moved aside at start-up unless it could not be
    messages_.showMessage(
        toQString(macroFileUnreadableMessage(model_.runtime.language, path, {}, MacroFileReplacement::None)));
}

// Set always writes and confirms. Any other reason writes only when macros are unsaved, and
// returns true when there is nothing to write.
bool UserFiles::saveMacros(MacroSave why) {
  const Language language = model_.runtime.language;
  if (why != MacroSave::Set && !macroFile_.unsaved(model_.macros)) return true;
  const WriteCheck saved = macroFile_.save(model_.ini, model_.macros);
  if (saved) {
    if (why == MacroSave::Set) messages_.confirm(toQString(resources(language).texts.macrosSaved));
    return true;
  }
  // The failure is said in one of three ways: as a block on the import, as a message box while the
  // window closes, or as a failure line otherwise.
  if (why == MacroSave::BeforeImport)
    messages_.showMessage(
        toQString(unsavedMacrosBlockMessage(language, BlockedByUnsavedMacros::MacroImport, macroFile_.path())));
  else if (windowClosing_)  // the window goes away: a line in it would not be seen
    messages_.showMessage(toQString(saveFailedMessage(language, UnsavedWork::Macros, 0, saved)));
  else
    reportSaveFailure(UnsavedWork::Macros, macroFile_.path(), 0, saved);
  return false;
}

// Reports a failed save through messages_.reportFailure, using the failing write's reason if it
// has one.
void UserFiles::reportSaveFailure(UnsavedWork what, const std::string& file, int profile, const WriteCheck& failed) {
  // The failing write's own reason; a caller that only heard of the failure gets the file's
  // state as a check finds it now.
  const WriteCheck why = failed.ok() ? checkFileWritable(file) : failed;
  messages_.reportFailure(toQString(saveFailedMessage(model_.runtime.language, what, profile, why)));
}

// Returns nullopt when a backup fails; in that case nothing has been overwritten yet. Otherwise it
// returns whether the settings and the macros were saved.
std::optional<UserFiles::Restored> UserFiles::restoreDefaults() {
  auto& runtime = model_.runtime;
  const Language language = runtime.language;
  const std::string config = runtime.configFilePath();
  (void)saveMacros(MacroSave::Changed);  // the backup below then holds the macros as shown
  // One backup each of the two files about to be overwritten, before anything changes.
  for (const std::string& file : {config, runtime.macroFilePath()}) {
    // A file that does not exist needs no backup and is not an error.
    if (!model_.ini.exists(file)) continue;
    const WriteCheck backedUp = model_.ini.copyFile(file, file + std::string(kRestoreBackupSuffix));
    if (backedUp) continue;
    messages_.showMessage(toQString(restoreNotDoneMessage(language, file, backedUp)));
    return std::nullopt;
  }
  std::vector<SectionCompletion> completed;
  Restored restored;
  // completed collects the sections whose keys had to be filled in; each is said with the backup
  // as the copy kept.
  restored.settingsSaved =
      restoreDefaultSettings(model_.ini, factorySourceOf(runtime), runtime.currentConfig, model_.settings, &completed);
  for (const SectionCompletion& section : completed)
    messages_.showMessage(
        toQString(settingsCompletedMessage(language, config, section.section, section.factoryProfile,
                                           section.missingKeys, config + std::string(kRestoreBackupSuffix))));
  // The language's default macros replace the shown ones; only a missing default file is said, and
  // the result is saved either way.
  if (readUserMacroFile(model_.ini, runtime.paths.defaultMacroFilePath(language), model_.macros).status ==
      MacroFileStatus::Missing)
    messages_.showMessage(toQString(kMissingFileMessage));
  restored.macrosSaved = macroFile_.save(model_.ini, model_.macros);
  return restored;
}

// Kept apart from restoreDefaults() so the caller can choose when the save failures are shown.
void UserFiles::reportRestoreFailures(const Restored& restored) {
  if (!restored.settingsSaved)
    reportSaveFailure(UnsavedWork::FactorySettings, model_.runtime.configFilePath(), 0, restored.settingsSaved);
  if (!restored.macrosSaved) reportSaveFailure(UnsavedWork::Macros, macroFile_.path(), 0, restored.macrosSaved);
}

bool UserFiles::saveMacrosBeforeLanguageSwitch() {
  // Nothing unsaved, or a save that succeeded, lets the language switch go on; a failed save
  // blocks it with a message.
  if (!macroFile_.unsaved(model_.macros) || macroFile_.save(model_.ini, model_.macros)) return true;
  messages_.showMessage(toQString(
      unsavedMacrosBlockMessage(model_.runtime.language, BlockedByUnsavedMacros::LanguageSwitch, macroFile_.path())));
  return false;
}

// The journal lists both files before writes() runs and is ended after it, so the macro file and
// the configuration are recorded together.
void UserFiles::asOneChange(const std::function<void()>& writes) {
  ChangeJournal journal(model_.files, changeJournalPath(model_.runtime.paths.userFolder));
  // Without a journal (a folder that takes no write) the writes go on and say what they met.
  (void)journal.begin({macroFile_.path(), model_.runtime.configFilePath()});
  writes();
  journal.end();
}

void UserFiles::saveConfiguration() {
  const auto& runtime = model_.runtime;
  const int config = runtime.currentConfig;
  if (saveSettings(model_.ini, runtime.configFilePath(), config, model_.settings))
    messages_.confirm(toQString(profileSavedConfirmation(runtime.language, config)));
  else
    reportSaveFailure(UnsavedWork::Profile, runtime.configFilePath(), config);
}

void UserFiles::importSettings(QWidget* parent) {
  const Language language = model_.runtime.language;
  const QString file = QFileDialog::getOpenFileName(
      parent, QString(), QString::fromStdString(model_.runtime.paths.userFolder), profileFilter(language));
  // An empty name means the dialog was cancelled.
  if (file.isEmpty()) return;
  std::string_view refusedKey;
  std::int32_t writtenBy = kUnversionedFile;
  const ImportResult result =
      kov::importSettings(model_.ini, file.toStdString(), model_.settings, &refusedKey, &writtenBy);
  // A file from a newer version is still loaded; the warning comes before the confirmation.
  if (result == ImportResult::Loaded && writtenByNewerVersion(writtenBy))
    messages_.showMessage(toQString(writtenByNewerMessage(language, file.toStdString())));
  if (result == ImportResult::Loaded)
    messages_.confirm(toQString(profileImportedConfirmation(language, QFileInfo(file).fileName().toStdString())));
  else if (result == ImportResult::FileMissing)
    messages_.showMessage(toQString(kMissingFileMessage));
  else
    messages_.showMessage(toQString(importRefusedMessage(language, ImportKind::Profile, result, refusedKey)));
}

void UserFiles::exportSettings(QWidget* parent) {
  QFileDialog dialog(parent, QString(), QString::fromStdString(model_.runtime.paths.userFolder),
                     profileFilter(model_.runtime.language));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setDefaultSuffix(QStringLiteral("ini"));
  // Cancelling, or accepting with no file selected, ends without a message; the ini suffix is
  // added when the name has none.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  const std::string file = dialog.selectedFiles().first().toStdString();
  if (kov::exportSettings(model_.ini, file, model_.settings))
    messages_.confirm(toQString(resources(model_.runtime.language).texts.profileExported));
  else
    reportSaveFailure(UnsavedWork::ExportedProfile, file);
}

}  // namespace kov
