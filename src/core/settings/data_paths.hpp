#pragma once
// Where the program finds its files. Two folders:
//  - the shipped folder, read-only: the skins (layouts, images, default macro sets) and the
//    factory copies of config.ini, constMacro.dat and the two user macro files;
//  - the user's folder, where config.ini and the macro files are read and written.
// The user's folder is the executable's folder when that holds a writable config.ini (a
// portable installation, on every platform: the file beside the program is the marker), else the
// platform's folder for each user's settings (%APPDATA%\kov-glide on Windows), else
// $XDG_CONFIG_HOME/kov-glide (~/.config/kov-glide), or the folder given with --data-dir.
// Paths are UTF-8 strings (see pathOf); they are joined with '/', which every platform takes. It is seeded from the shipped copies before anything reads it, so a
// missing config.ini never turns into a configuration of zeros.

#include <array>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/common/file_store.hpp"
#include "core/common/free_file_name.hpp"
#include "core/settings/language_table.hpp"

namespace kov {

inline constexpr std::string_view kDesktopPointerFileName = "desktop-pointer.ini";

struct DataPaths {
  std::string shippedFolder;
  std::string userFolder;
  // The user's folder is the program's own (portable): its mode is left as it is, since it
  // holds the program others may run too.
  bool portable = false;

  [[nodiscard]] std::string configFilePath() const { return userFolder + "/config.ini"; }
  [[nodiscard]] std::string constMacroFilePath() const { return userFolder + "/constMacro.dat"; }
  // The desktop's own pointer speed, kept while the tool has changed it (restored at exit).
  [[nodiscard]] std::string desktopPointerFilePath() const {
    return userFolder + "/" + std::string(kDesktopPointerFileName);
  }
  [[nodiscard]] std::string userMacroFilePath(Language language) const {
    return userFolder + "/" + std::string(resources(language).files.userMacros);
  }
  [[nodiscard]] std::string skinsFolder() const { return shippedFolder + "/skins"; }
  [[nodiscard]] std::string defaultMacroFilePath(Language language) const {
    return skinsFolder() + "/" + std::string(resources(language).files.defaultMacros);
  }
};

// Restore defaults keeps the settings file and the user macro file it overwrites as one
// backup each, beside them: "config.ini.before-restore", "Macro_EN.dat.before-restore".
inline constexpr std::string_view kRestoreBackupSuffix = ".before-restore";

// The files of the user's folder that are seeded from the shipped folder: the settings file, the
// constant macros and every language's user macros.
inline constexpr auto kUserFileNames = [] {
  std::array<std::string_view, 2 + kLanguageCount> names{"config.ini", "constMacro.dat"};
  for (std::size_t i = 0; i < kLanguageCount; ++i) names[2 + i] = resources(kLanguages[i]).files.userMacros;
  return names;
}();

struct DataPathInputs {
  std::string executableFolder;
  // Shipped folders to try in order; the first that exists is used.
  std::vector<std::string> shippedCandidates;
  std::optional<std::string> dataDirOverride;  // --data-dir
  std::string xdgConfigHome;                   // empty when unset
  std::string home;
  // The folder the platform keeps each user's settings in, where it names one (Windows:
  // %APPDATA%, as the platform's file services give it: userConfigFolder()); empty: the XDG
  // rules above. The core asks no system for it.
  std::string platformConfigFolder;
};

// The questions the resolver asks of the file system, so that the logic stays testable.
struct PathProbe {
  std::function<bool(const std::string&)> isDirectory;
  std::function<bool(const std::string&)> isWritableFile;
};

// <exe>/../share/kov-glide (installed) then <exe>/res (run from the build tree).
[[nodiscard]] std::vector<std::string> defaultShippedCandidates(const std::string& executableFolder);

// The folder of a program file path, by the platform's separators; empty without one.
[[nodiscard]] std::string folderOf(const std::string& filePath);

// Chooses both folders. Without an existing shipped candidate the first one is returned
// (the caller's missing-file handling then reports the first file it cannot find).
[[nodiscard]] DataPaths resolveDataPaths(const DataPathInputs& in, const PathProbe& probe);

// The folder of the single-instance lock and socket and of the virtual mouse's control socket
// when there is no usable $XDG_RUNTIME_DIR: $XDG_STATE_HOME/kov-glide (~/.local/state/kov-glide),
// under the user's own home. Never a shared temporary folder: another user could make the name
// there first and so keep the tool from starting. The state folder rather than the cache, which
// cleaners empty: a lock removed under a running tool would let a second one start.
[[nodiscard]] std::string fallbackRuntimeFolder(std::string_view xdgStateHome, std::string_view home);

// Removes from the user's folder the temporaries that a save killed midway left behind:
// files named like a temporary of one of the files the tool writes there (or of their
// backups) and last
// written before `before`, the start of this process; no other file is touched. Returns how
// many were removed.
int removeStaleTemporaries(const std::string& userFolder, std::filesystem::file_time_type before);

// Creates the user's folder and copies every shipped user file that is missing there.
// Existing files are never touched. Returns false when the folder or a copy could not be made.
[[nodiscard]] bool seedUserFolder(const DataPaths& paths, FileStore& store);

}  // namespace kov
