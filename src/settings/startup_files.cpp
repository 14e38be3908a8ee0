#include "settings/startup_files.hpp"

#include <system_error>

namespace kov {

StartupFiles prepareStartupFiles(const DataPaths& paths, FileStore& files, IniFiles& ini, const std::string& stamp,
                                 std::filesystem::file_time_type processStart) {
  StartupFiles result;
  const std::string config = paths.configFilePath();
  SettingsFileCheck check = checkSettingsFile(ini, config);
  result.found = check.state;
  result.messageLanguage = check.language.value_or(Language::English);

  std::error_code made;
  if (std::filesystem::create_directories(paths.userFolder, made))
    std::filesystem::permissions(paths.userFolder, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::replace, made);
  if (made) {
    result.folder = writeCheckOf(made);
    return result;
  }
  const FolderGuard guard = files.guardFolder(paths.userFolder, !paths.portable);
  result.folder.problem = guard.problem;
  if (guard.tightened) result.folderModeBefore = guard.modeBefore;
  if (result.folder.problem == WriteProblem::None) result.folder = checkFolderWritable(paths.userFolder);
  if (result.folder.problem != WriteProblem::None) return result;
  result.staleTemporariesRemoved = removeStaleTemporaries(paths.userFolder, processStart);

  if (check.damaged()) {
    const std::string keptAs =
        freeFileName(config + ".damaged-" + stamp, [&ini](const std::string& p) { return ini.exists(p); });
    std::error_code ec;
    std::filesystem::rename(config, keptAs, ec);
    if (ec) return result;  // never replace what could not be kept: not ready
    result.damagedKeptAs = keptAs;
  }
  (void)seedUserFolder(paths, files);  // what it could not copy shows in the check below
  result.ready = checkSettingsFile(ini, config).state == SettingsFileState::Sound;
  return result;
}

}  // namespace kov
