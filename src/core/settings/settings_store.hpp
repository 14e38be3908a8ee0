#pragma once
// The settings file: the start-up choices (current configuration, language), five user
// configurations, the copy of what was last applied, and the factory sections that restore
// defaults copies back. The same section format under configuration 7 is the exported and
// imported settings file. Every operation takes the file path, so one code path serves the
// program's own file and the user's files; nothing is cached between operations.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/common/import_file.hpp"
#include "core/common/ini_file.hpp"
#include "core/settings/language.hpp"
#include "core/settings/mouse_settings.hpp"
#include "core/settings/settings_table.hpp"

namespace kov {

// "Config" + n, the user's configuration n in every language.
[[nodiscard]] std::string configSectionName(std::int32_t n);
// The user's section, or the factory one: "CfgReset" + n, except the language's own section
// for configuration 5 ("CfgReset_EN5" in English).
[[nodiscard]] std::string configSectionName(std::int32_t n, bool fromFactory, Language language);

// CurConfig, read whole: only 1..5 names a profile, any other number reads as the nearest of
// them (0 and -1 as 1, 6 and 7 as 5), whatever sections the file has.
[[nodiscard]] std::int32_t readCurrentConfig(const IniFiles& ini, const std::string& file);
[[nodiscard]] WriteCheck writeCurrentConfig(IniFiles& ini, const std::string& file, std::int32_t n);
// VER_SEL, read whole: 0 is Chinese and 1 English; any other number reads as the nearer of them
// (256 as English, -1 as Chinese).
[[nodiscard]] Language readLanguage(const IniFiles& ini, const std::string& file);

// The two start-up choices of [Init] with what the file held for each that names no profile or
// language, so that the user can be told of the value used instead.
struct InitChoices {
  std::int32_t currentConfig = 1;
  Language language = Language::English;
  struct Kept {
    std::string_view key;   // "CurConfig" or "VER_SEL"
    std::string held;       // the value as the file holds it
    std::int32_t used = 0;  // the value used in its place
  };
  std::vector<Kept> kept;  // empty when both named what they are read as
};
[[nodiscard]] InitChoices readInitChoices(const IniFiles& ini, const std::string& file);
// Writes the language's own value: 1 for English, 0 for Chinese.
[[nodiscard]] WriteCheck writeLanguage(IniFiles& ini, const std::string& file, Language language);

// Reads the keys of one section (settings_table.hpp) into the working copy; every field is
// overwritten, a missing key reads as 0 (as its default when the file is older than the key). Values are taken whole as the file holds them (no range check,
// nothing cut to a byte), an enable flag as 1 for any nonzero: keepWithinSettableRange then
// moves what the window cannot set, before anything is sent.
void loadSettings(const IniFiles& ini, const std::string& file, std::int32_t n, bool fromFactory, Language language,
                  MouseSettings& s);
// The same for the user's configuration n ("Config" + n), which is one section in every language.
void loadSettings(const IniFiles& ini, const std::string& file, std::int32_t n, MouseSettings& s);
// The same rules for one section of a parsed file, except that a key the section lacks (or a
// section that is not there at all) takes the value `fallback` holds instead of 0. Returns the
// keys that were missing, in the order a section is written; s may be fallback itself. A key
// introduced after the version that wrote the file is not missing: a configuration takes the
// key's default without a word (as a write of the file gives it, writeSection). A factory
// section is never written by the tool, so it is as old as the file it came with: every key
// newer than the first version takes fallback's value without a word.
enum class SectionKind : std::uint8_t { Configuration, Factory };
std::vector<std::string_view> loadSettingsOver(const IniDocument& doc, std::string_view section,
                                               const MouseSettings& fallback, MouseSettings& s,
                                               SectionKind kind = SectionKind::Configuration);
// The version that wrote the file (kFileVersionKey of kToolSection), kUnversionedFile when it
// names none.
[[nodiscard]] std::int32_t fileVersion(const IniDocument& doc);
[[nodiscard]] inline bool writtenByNewerVersion(std::int32_t version) { return version > kSettingsFileVersion; }
// Writes the keys into "Config" + n in their fixed order, as one replacement of the file, and
// the version that wrote them (a newer version's number stays). A file of an older version is
// brought to this one: its other configuration sections take the defaults of the keys newer
// than the file.
[[nodiscard]] WriteCheck saveSettings(IniFiles& ini, const std::string& file, std::int32_t n, const MouseSettings& s);
// What an apply leaves in the file, as one replacement (one write, one sync): CurConfig := n,
// VER_SEL := the language in force (so that a language switch whose own write failed is saved by
// the next apply that gets through), and the working copy as configuration 6 (what the mouse was
// sent) and as configuration n.
[[nodiscard]] WriteCheck saveAppliedSettings(IniFiles& ini, const std::string& file, std::int32_t n,
                                             const MouseSettings& s, Language language);
[[nodiscard]] WriteCheck saveDpiLevel(IniFiles& ini, const std::string& file, std::int32_t n,
                                      const DeviceThreadSettings& s);

// Loads section Config7 of a user's file into the working copy. Anything but Loaded changes
// nothing: a file that is not a readable text file (readImportedFile), a file without that
// section or without any of its keys (NoContent: loading it would give all zeros, which takes
// the left button away from the mouse at the next apply), and one whose section lacks some of
// the keys its version wrote (Incomplete: a file cut short, whose missing keys would read as 0),
// and one holding a value the window cannot set (OutOfRange; *refusedKey names the first such
// key). Keys newer than the file take their defaults. *writtenBy: the file's version (Loaded).
[[nodiscard]] ImportResult importSettings(const IniFiles& ini, const std::string& file, MouseSettings& s,
                                          std::string_view* refusedKey = nullptr, std::int32_t* writtenBy = nullptr);
// Writes the working copy as Config7 with the version; other sections of an existing file stay.
[[nodiscard]] WriteCheck exportSettings(IniFiles& ini, const std::string& file, const MouseSettings& s);

// The settings file as a whole, checked at start-up before anything of it is applied. It is
// damaged when it cannot be read, is not text in an encoding the reader takes, or lacks [Init]
// or the section of the configuration that CurConfig names (a CurConfig outside 1..5 names the
// nearest of them; a file without the key names none). Values inside a sound file are not
// judged here: a section that lacks keys is completed when it is loaded (loadProfile), and values
// the window cannot set are moved before an apply (keepWithinSettableRange).
enum class SettingsFileState { Sound, Missing, Unreadable, TooLarge, NotText, NoInit, NoConfigSection };
struct SettingsFileCheck {
  SettingsFileState state = SettingsFileState::Missing;
  std::optional<Language> language;  // readLanguage's value, when [Init] could be read
  [[nodiscard]] bool damaged() const {
    return state != SettingsFileState::Sound && state != SettingsFileState::Missing;
  }
};
[[nodiscard]] SettingsFileCheck checkSettingsFile(const IniFiles& ini, const std::string& file);

}  // namespace kov
