/*
 * Runs the start-up in a fixed order. First the user files are prepared, with messages in the
 * language prepareFiles() picks. Then the configuration choice and the language are read, the
 * profile is loaded, the skin, macros and pages are prepared, and the mouse is scanned. Settings
 * are applied only after all of that. Any stop shows a message, runs the exit sequence with status
 * 1 and returns false.
 */
#include "app/start_up.hpp"

#include <QThread>
#include <string>

#include "app/app_model.hpp"
#include "app/device_link.hpp"
#include "app/exit_sequence.hpp"
#include "app/logging.hpp"
#include "app/user_files.hpp"
#include "app/window_messages.hpp"
#include "core/settings/data_paths.hpp"
#include "core/settings/file_messages.hpp"
#include "core/settings/language_texts.hpp"
#include "core/settings/settings_store.hpp"
#include "core/settings/startup_files.hpp"

namespace kov {

// The clock is read when the object is built, before run(), so the start-up compares temporaries
// against this moment.
StartUp::StartUp(const Parts& parts) : parts_(parts), createdAt_(std::filesystem::file_time_type::clock::now()) {}

bool StartUp::run() {
  if (!prepareFiles()) return false;
  AppModel& model = parts_.model;
  DeviceLink& device = parts_.device;
  StartingWindow& window = parts_.window;
  auto& runtime = model.runtime;
  const std::string config = runtime.configFilePath();
  const InitChoices choices = readInitChoices(model.ini, config);
  runtime.currentConfig = choices.currentConfig;
  runtime.language = choices.language;
  // The configured language may differ from the message language prepareFiles() used, so Qt's
  // dialogs are switched again here.
  window.useLanguage(runtime.language);
  // A number that names no profile or language is said; the start-up apply writes the ones used.
  for (const InitChoices::Kept& kept : choices.kept)
    parts_.messages.showMessage(
        toQString(initValueKeptMessage(runtime.language, config, kept.key, kept.held, kept.used)));
  // The current configuration number is passed both as the section to load and as its factory
  // profile.
  parts_.files.loadConfiguration(runtime.currentConfig, runtime.currentConfig);
  // prepareSkin() has already shown its message and run the exit sequence when it fails, so this
  // only returns.
  if (!window.prepareSkin()) return false;
  // Macros are read before preparePages(), which builds the macro page and the tray menu from
  // them.
  parts_.files.loadMacros();
  window.preparePages();

  // Every case either breaks or returns, so only Found reaches the apply below.
  switch (device.scan()) {
    case DeviceLink::ScanResult::Found:
      break;
    case DeviceLink::ScanResult::NoPermission:
      parts_.messages.showMessage(toQString(noPermissionMessage(runtime.language, device.udevRulePath())));
      parts_.exit.run(1);
      return false;
    case DeviceLink::ScanResult::NotFound:
    case DeviceLink::ScanResult::Unusable:
      parts_.messages.showMessage(toQString(plugInPrompt(runtime.language)));
      parts_.exit.run(1);
      return false;
  }
  // The mouse needs a moment after its collections are opened: the apply's reports wait for it
  // on their own thread, the window does not.
  device.pauseSends(std::chrono::milliseconds(5));
  window.applySettings();
  window.startedUp();
  return true;
}

// Seeds and checks the user folder. Any recovery it did is said, and it returns false after the
// exit sequence when the folder takes no write or the configuration could not be made ready.
bool StartUp::prepareFiles() {
  AppModel& model = parts_.model;
  WindowMessages& messages = parts_.messages;
  const DataPaths& paths = model.runtime.paths;
  const StartupFiles files = prepareStartupFiles(paths, model.files, model.ini, fileTimeStamp(), createdAt_);
  const Language language = files.messageLanguage;
  parts_.window.useLanguage(language);  // the message boxes below have Qt's buttons
  // A folder problem stops the start-up before any other file report, since nothing after it could
  // be written.
  if (files.folder.problem != WriteProblem::None) {
    messages.showMessage(toQString(folderNotWritableMessage(language, paths.userFolder, files.folder)));
    parts_.exit.run(1);
    return false;
  }
  if (files.folderModeBefore)
    qCDebug(lcFiles, "%s was open to other users (mode %04o): made 0700, yours alone", paths.userFolder.c_str(),
            *files.folderModeBefore);
  // The remaining reports are each shown and do not stop the start-up; only files.ready decides
  // below.
  if (!files.changeUndone.empty()) messages.showMessage(toQString(changeUndoneMessage(language, files.changeUndone)));
  if (files.staleTemporariesRemoved > 0)
    reportToUser("removed %d temporary file(s) left by an interrupted save", files.staleTemporariesRemoved);
  if (!files.damagedKeptAs.empty())
    messages.showMessage(toQString(settingsDamagedMessage(language, paths.configFilePath(), files.damagedKeptAs)));
  for (const auto& kept : files.damagedMacroFiles)
    messages.showMessage(toQString(macroFileUnreadableMessage(
        language, kept.file, kept.keptAs, kept.replaced ? MacroFileReplacement::Shipped : MacroFileReplacement::None)));
  if (files.ready) return true;
  // Never apply a configuration that was not read.
  messages.showMessage(toQString(settingsUnavailableMessage(language, paths.configFilePath())));
  parts_.exit.run(1);
  return false;
}

}  // namespace kov
