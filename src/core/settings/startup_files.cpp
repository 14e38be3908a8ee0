#include "core/settings/startup_files.hpp"

#include <system_error>

#include "core/macros/macro_file.hpp"

namespace kov {

namespace {

// Moves `file` aside as "<file>.damaged-<stamp>"; the name it now has, or empty when it could
// not be moved (it then stays as it is).
std::string moveAside(const IniFiles& ini, const std::string& file, const std::string& stamp) {
  const std::string keptAs =
      freeFileName(file + ".damaged-" + stamp, [&ini](const std::string& p) { return ini.exists(p); });
  std::error_code ec;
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

  if (check.damaged()) {
    const std::string keptAs = moveAside(ini, config, stamp);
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
    std::string keptAs = moveAside(ini, file, stamp);
    if (!keptAs.empty()) result.damagedMacroFiles.push_back({file, std::move(keptAs)});
  }
  (void)seedUserFolder(paths, files);  // what it could not copy shows in the check below
  for (auto& kept : result.damagedMacroFiles) kept.replaced = ini.exists(kept.file);
  result.ready = checkSettingsFile(ini, config).state == SettingsFileState::Sound;
  return result;
}

}  // namespace kov
