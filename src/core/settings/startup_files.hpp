#pragma once
// The user's files made ready at start-up, before anything is read from them or sent to the
// mouse:
//  1. the user's folder must be the user's alone to write in (neither owned by another user
//     nor writable by group or others; one others may read is made 0700), so must the folders
//     above it where the platform can tell (FileStore::guardFolder), and it must take a write
//     (tried, not judged by mode bits);
//  2. temporaries that a killed save left behind are removed, and a change to several files
//     that a kill cut short is undone (ChangeJournal), so they are never found half changed;
//  3. a damaged settings file (checkSettingsFile) is moved aside, never deleted, and so is a
//     macro file that is no macro file at all (checkMacroFile: Unreadable);
//  4. missing files are copied from the shipped data;
//  5. the settings file is checked again: only a sound one may be read and applied.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/settings/data_paths.hpp"
#include "core/common/file_store.hpp"
#include "core/common/ini_file.hpp"
#include "core/settings/settings_store.hpp"

namespace kov {

struct StartupFiles {
  // Not None: the folder cannot be written or is not the user's alone, and nothing else was done.
  // For OthersCanWrite and OtherOwner, detail names the folder above at fault (empty: the folder).
  WriteCheck folder;
  std::optional<unsigned> folderModeBefore;  // the folder was open to others: its mode before 0700
  // The language of the messages about the files: the settings file's, or English when it
  // could not be read.
  Language messageLanguage = Language::English;
  SettingsFileState found = SettingsFileState::Missing;  // the settings file as it was found
  std::string damagedKeptAs;  // where a damaged settings file now is (empty when none was moved)
  bool ready = false;         // the settings file is sound now
  // Macro files moved aside as damaged, in the user's folder order (constant macros, then each
  // language's user macros); the shipped copy took each one's place where it could be copied.
  struct KeptMacroFile {
    std::string file;
    std::string keptAs;
    bool replaced = false;  // the shipped copy is in its place
  };
  std::vector<KeptMacroFile> damagedMacroFiles;
  int staleTemporariesRemoved = 0;
  // The files of a change cut short, put back as they were before it (to be said).
  std::vector<std::string> changeUndone;
};

// stamp: the local date and time, part of the name a damaged file is kept under
// ("config.ini.damaged-<stamp>"). processStart: temporaries written before it are stale.
[[nodiscard]] StartupFiles prepareStartupFiles(const DataPaths& paths, FileStore& files, IniFiles& ini,
                                               const std::string& stamp, std::filesystem::file_time_type processStart);

}  // namespace kov
