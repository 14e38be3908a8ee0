#pragma once
// The settings file: the start-up choices (current configuration, language), five user
// configurations, the copy of what was last applied, and the factory sections that restore
// defaults copies back. The same section format under configuration 7 is the exported and
// imported settings file. Every operation takes the file path, so one code path serves the
// program's own file and the user's files; nothing is cached between operations.

#include <cstdint>
#include <optional>
#include <string>

#include "common/import_file.hpp"
#include "common/ini_file.hpp"
#include "settings/mouse_settings.hpp"

namespace kov {

// "Config" + n, or the factory section: "CfgReset" + n, except "CfgReset_EN5" for
// configuration 5 when the language flag is exactly 1.
[[nodiscard]] std::string configSectionName(std::int32_t n, bool fromFactory, std::int32_t languageEnglish);

[[nodiscard]] std::int32_t readCurrentConfig(const IniFiles& ini, const std::string& file);
[[nodiscard]] bool writeCurrentConfig(IniFiles& ini, const std::string& file, std::int32_t n);
// The low 8 bits of VER_SEL: 0 is Chinese, anything else English (256 therefore reads as
// Chinese, kept so for files written by other tools).
[[nodiscard]] std::int32_t readLanguage(const IniFiles& ini, const std::string& file);
// Writes 1 for any nonzero flag, else 0.
[[nodiscard]] bool writeLanguage(IniFiles& ini, const std::string& file, std::int32_t flag);

// Reads the 22 keys of one section into the working copy; every field is overwritten, a
// missing key reads as 0. Values are taken as the file holds them (no range check): an int32
// field takes the number, a byte field its low 8 bits, an enable flag 1 for any nonzero.
void loadSettings(const IniFiles& ini, const std::string& file, std::int32_t n, bool fromFactory,
                  std::int32_t languageEnglish, MouseSettings& s);
// Writes the 22 keys into "Config" + n in their fixed order, as one replacement of the file.
[[nodiscard]] bool saveSettings(IniFiles& ini, const std::string& file, std::int32_t n, const MouseSettings& s);
[[nodiscard]] bool saveDpiLevel(IniFiles& ini, const std::string& file, std::int32_t n, const DeviceThreadSettings& s);

// Loads section Config7 of a user's file into the working copy. Anything but Loaded changes
// nothing: a file that is not a readable text file (readImportedFile), a file without that
// section or without any of its keys (NoContent: loading it would give all zeros, which takes
// the left button away from the mouse at the next apply), and one whose section lacks some of
// the 22 keys (Incomplete: a file cut short, whose missing keys would read as 0).
[[nodiscard]] ImportResult importSettings(const IniFiles& ini, const std::string& file, MouseSettings& s);
// Writes the working copy as Config7; other sections of an existing file stay.
[[nodiscard]] bool exportSettings(IniFiles& ini, const std::string& file, const MouseSettings& s);

// The settings file as a whole, checked at start-up before anything of it is applied. It is
// damaged when it cannot be read, is not text in an encoding the reader takes, or lacks [Init]
// or the section of the configuration that CurConfig names. Values inside a sound file are not
// judged here: they are read by the rules of loadSettings.
enum class SettingsFileState { Sound, Missing, Unreadable, TooLarge, NotText, NoInit, NoConfigSection };
struct SettingsFileCheck {
  SettingsFileState state = SettingsFileState::Missing;
  std::optional<std::int32_t> languageEnglish;  // readLanguage's value, when [Init] could be read
  [[nodiscard]] bool damaged() const { return state != SettingsFileState::Sound && state != SettingsFileState::Missing; }
};
[[nodiscard]] SettingsFileCheck checkSettingsFile(const IniFiles& ini, const std::string& file);

// The settings part of restore defaults: configuration 1 gets the built-in defaults, 5, 4, 3
// and 2 (in that order) their factory sections copied through the working copy, then the
// working copy shows configuration currentConfig. Returns false when a write failed.
bool restoreDefaultSettings(IniFiles& ini, const std::string& configFile, std::int32_t currentConfig,
                            std::int32_t languageEnglish, MouseSettings& s);

}  // namespace kov
