#include "core/settings/startup_files.hpp"

#include <system_error>

#include "core/macros/macro_file.hpp"
#include "core/settings/change_journal.hpp"

namespace kov {

namespace {

// Keeps `file` aside as "<file>.damaged-<stamp>" and puts the shipped copy in its place; the
// name of what is kept, or empty when nothing could be kept (the file then stays as it is and
// nothing replaces it). A regular file is moved aside (the seeding copies the shipped one in).
// A symbolic link leads to the user's real file, kept elsewhere on purpose: its bytes are copied
// aside and the shipped copy written through the link, so the link keeps pointing where it did
// and the file it leads to is the one read from now on. A target that cannot be read cannot be
// kept: the link and its target stay as they are.
std::string keepAside(IniFiles& ini, const std::string& file, const std::string& shipped, const std::string& stamp) {
  const std::string keptAs =
      freeFileName(file + ".damaged-" + stamp, [&ini](const std::string& p) { return ini.exists(p); });
  std::error_code ec;
  if (std::filesystem::is_symlink(std::filesystem::symlink_status(file, ec))) {
    if (!ini.copyFile(file, keptAs)) return {};
    (void)ini.copyFile(shipped, file);  // what it could not write shows in the checks that follow
    return keptAs;
  }
  std::filesystem::rename(file, keptAs, ec);
  return ec ? std::string() : keptAs;
}

}  // namespace

StartupFiles prepareStartupFiles(const DataPaths& paths, FileStore& files, IniFiles& ini, const std::string& stamp,
                                 std::filesystem::file_time_type processStart) {
  StartupFiles result;
  const std::string config = paths.configFilePath();
  SettingsFileCheck check = checkSettingsFile(ini, config);
  result.found = check.state;
  result.messageLanguage = check.language.value_or(Language::English);

  if (const std::error_code made = makeFolders(paths.userFolder)) {
    result.folder = writeCheckOf(made);
    return result;
  }
  const FolderGuard guard = files.guardFolder(paths.userFolder, !paths.portable);
  result.folder.problem = guard.problem;
  result.folder.detail = guard.parent;  // the folder above at fault, when it is not the folder itself
  if (guard.tightened) result.folderModeBefore = guard.modeBefore;
  if (result.folder.problem == WriteProblem::None) result.folder = checkFolderWritable(paths.userFolder);
  if (result.folder.problem != WriteProblem::None) return result;
  result.staleTemporariesRemoved = removeStaleTemporaries(paths.userFolder, processStart);
  // Before anything is judged: the files as the last whole change left them.
  ChangeJournal journal(files, changeJournalPath(paths.userFolder));
  result.changeUndone = journal.recover().restored;
  if (!result.changeUndone.empty()) check = checkSettingsFile(ini, config);

  if (check.damaged()) {
    const std::string keptAs = keepAside(ini, config, paths.shippedFolder + "/config.ini", stamp);
    if (keptAs.empty()) return result;  // never replace what could not be kept: not ready
    result.damagedKeptAs = keptAs;
  }
  // A macro file that is no macro file would read as "no macros", and the next save would make
  // that final: it goes aside like the settings file, and the shipped copy takes its place.
  // One that cannot be moved stays, and its reader keeps it aside before rewriting it.
  for (const auto name : kUserFileNames) {
    if (name == "config.ini") continue;
    const std::string file = paths.userFolder + "/" + std::string(name);
    if (!ini.exists(file) || checkMacroFile(ini, file) != MacroFileStatus::Unreadable) continue;
    std::string keptAs = keepAside(ini, file, paths.shippedFolder + "/" + std::string(name), stamp);
    if (!keptAs.empty()) result.damagedMacroFiles.push_back({file, std::move(keptAs)});
  }
  (void)seedUserFolder(paths, files);  // what it could not copy shows in the check below
  for (auto& kept : result.damagedMacroFiles)
    kept.replaced = ini.exists(kept.file) && checkMacroFile(ini, kept.file) != MacroFileStatus::Unreadable;
  result.ready = checkSettingsFile(ini, config).state == SettingsFileState::Sound;
  return result;
}

}  // namespace kov
