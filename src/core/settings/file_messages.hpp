#pragma once
// What the user is told about their files, in the language given, from the patterns of
// resources(language).fileMessages: saves that failed, a data folder that takes no write,
// damaged files kept aside, imports refused, and what happens when restore defaults cannot keep
// its backups (its question is resources(language).fileMessages.restoreQuestion). UTF-8.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/common/file_store.hpp"
#include "core/common/import_file.hpp"
#include "core/settings/language.hpp"

namespace kov {

// What a failed save left unsaved.
enum class UnsavedWork {
  Profile,          // Save profile: configuration n
  AppliedSettings,  // Apply (and the apply at start-up or after a resume)
  HiddenDpiLevel,   // hide to the tray
  FactorySettings,  // restore defaults
  DeviceDpiLevel,   // a DPI change made on the mouse
  Language,         // the language switch
  Macros,           // macro work (recording, edits, the macro list, an import)
  ExportedProfile,
  ExportedMacros,
  MacroButtons,  // the buttons of the profiles that follow their macros after a macro change
};

// One short line: what was not saved, and why when that is known ("Profile 3 was not saved:
// the disk is full"). profile: the configuration, for UnsavedWork::Profile.
[[nodiscard]] std::string saveFailedMessage(Language language, UnsavedWork what, int profile, const WriteCheck& why);

// At start-up, when the user's folder takes no write; the tool then ends without applying.
[[nodiscard]] std::string folderNotWritableMessage(Language language, const std::string& folder, const WriteCheck& why);

// At start-up, after a damaged settings file was moved aside and the factory file put in its place.
[[nodiscard]] std::string settingsDamagedMessage(Language language, const std::string& file, const std::string& keptAs);
// At start-up, when no sound settings file could be made: nothing is applied, the tool ends.
[[nodiscard]] std::string settingsUnavailableMessage(Language language, const std::string& file);

// A macro file with records that could not be read (skipped of them were left out). For the
// user macro file, keptAs says where the file as it was is kept (empty when that copy failed)
// and rewritten that the macros that could be read were written back in its place; a file the
// tool only reads (the constant macros) has no keptAs.
[[nodiscard]] std::string macroFileDamagedMessage(Language language, const std::string& file, int skipped,
                                                  const std::optional<std::string>& keptAs, bool rewritten);

// A configuration section of file lacked keys, which took the factory values of factoryProfile.
// keptAs: where the file as it was is kept (empty when that copy failed and the file was left as
// it is; nothing when the caller says it elsewhere).
[[nodiscard]] std::string settingsCompletedMessage(Language language, const std::string& file,
                                                   const std::string& section, int factoryProfile,
                                                   const std::vector<std::string_view>& keys,
                                                   const std::optional<std::string>& keptAs);
// The settings file or an imported profile was written by a newer version of the tool.
[[nodiscard]] std::string writtenByNewerMessage(Language language, const std::string& file);
// An apply sent, for the keys named, the nearest values the window can set instead of the file's.
[[nodiscard]] std::string settingsCorrectedMessage(Language language, int profile,
                                                   const std::vector<std::string_view>& keys);
// A macro file that is no macro file at all: keptAs says where it is kept (empty when it could
// not be copied or moved aside, so it was left as it is), and what took its place.
enum class MacroFileReplacement { None, Shipped, Emptied };
[[nodiscard]] std::string macroFileUnreadableMessage(Language language, const std::string& file,
                                                     const std::string& keptAs, MacroFileReplacement replacement);

enum class ImportKind { Profile, Macros };
// An import refused: nothing was changed. key: the key an OutOfRange refusal names.
[[nodiscard]] std::string importRefusedMessage(Language language, ImportKind kind, ImportResult result,
                                               std::string_view key = {});

// Unsaved macro work that could not be written blocks what would replace it.
enum class BlockedByUnsavedMacros { LanguageSwitch, MacroImport };
[[nodiscard]] std::string unsavedMacrosBlockMessage(Language language, BlockedByUnsavedMacros what,
                                                    const std::string& file);

// [Init] of file held a number that names no profile or language (key=held); used is the value
// taken in its place.
[[nodiscard]] std::string initValueKeptMessage(Language language, const std::string& file, std::string_view key,
                                               std::string_view held, std::int32_t used);
// What an apply that did not wholly succeed did to the mouse and to the settings file, each
// said for what it is: the settings that did not reach the mouse (failedGroups, ApplyGroups
// bits), and whether they were saved. Empty when both went through.
[[nodiscard]] std::string applyFailedMessage(Language language, unsigned failedGroups, const WriteCheck& filesSaved);
// One change to several files was cut short and undone: they are back as they were.
[[nodiscard]] std::string changeUndoneMessage(Language language, const std::vector<std::string>& files);

// Restore defaults could not keep a backup of file, so it changed nothing.
[[nodiscard]] std::string restoreNotDoneMessage(Language language, const std::string& file, const WriteCheck& why);

}  // namespace kov
