#include "core/settings/settings_store.hpp"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string_view>
#include <utility>
#include <vector>

#include "core/common/text.hpp"
#include "core/settings/language_table.hpp"
#include "core/settings/settings_table.hpp"
#include "core/settings/settings_range.hpp"

namespace kov {

namespace {

constexpr std::string_view kInitSection = "Init";
constexpr std::string_view kCurConfigKey = "CurConfig";
constexpr std::string_view kLanguageKey = "VER_SEL";

std::int32_t readNumber(const IniDocument& doc, std::string_view section, std::string_view key,
                        std::size_t buffer = kShortBuffer) {
  return parseDecimal(doc.get(section, key, buffer));
}

// VER_SEL and the language, both ways: the one place that knows how the file stores it. The
// number is read whole: one that names no language takes the nearest that does (so 256 reads as
// English, as 2 does, and never as the 0 of its low byte).
Language languageOfSetting(std::int32_t verSel) {
  const Language* nearest = nullptr;
  std::int64_t distance = 0;
  for (const Language& language : kLanguages) {
    const std::int64_t d = std::abs(std::int64_t{verSel} - resources(language).settingValue);
    if (nearest == nullptr || d < distance) {
      nearest = &language;
      distance = d;
    }
  }
  return nearest != nullptr ? *nearest : Language::English;
}
std::int32_t settingOfLanguageValue(Language language) { return resources(language).settingValue; }
std::string settingOfLanguage(Language language) { return std::to_string(settingOfLanguageValue(language)); }

// CurConfig names one of the user's configurations 1..5; any other number (the applied copy 6,
// the transfer section 7, 0, a negative one) takes the nearest of them, whatever sections the
// file has: a Save profile must never write into [Config6] or [Config-1].
std::int32_t profileOfSetting(std::int32_t curConfig) { return std::clamp(curConfig, 1, kUserProfileCount); }

std::vector<std::pair<std::string, std::string>> settingsEntries(const MouseSettings& s) {
  std::vector<std::pair<std::string, std::string>> entries;
  entries.reserve(kStoredKeys.size());
  for (const StoredKey& row : kStoredKeys) entries.emplace_back(row.key, std::to_string(row.get(s)));
  return entries;
}

// The file says which version wrote it; a file that names none, or one below the first, was
// written before versions were kept.
std::int32_t versionOf(const IniDocument& doc) {
  if (!doc.find(kToolSection, kFileVersionKey)) return kUnversionedFile;
  return std::max(readNumber(doc, kToolSection, kFileVersionKey), kUnversionedFile);
}

// Whether a section of doc should hold the key: a key newer than the file is not missing.
bool expected(const StoredKey& row, std::int32_t fileVersion) { return row.since <= fileVersion; }

// The section's keys and the version that writes them. A file of an older version is brought to
// this one first: every configuration section it holds takes the defaults of the keys newer than
// the file, so that none of them reads as cut short under the new number. A file of a newer
// version keeps its own number, so that the newer tool still finds the keys it wrote as its own
// (they stay, as every key this version does not know does).
bool writeSection(IniDocument& doc, std::string_view section,
                  const std::vector<std::pair<std::string, std::string>>& entries) {
  // A write that changes nothing leaves the file as it is, its version too: a file later found
  // damaged is kept aside exactly as the user had it.
  const bool changesNothing = std::all_of(entries.begin(), entries.end(), [&](const auto& entry) {
    const auto current = doc.find(section, entry.first);
    return current && *current == entry.second;
  });
  if (changesNothing) return true;
  const std::int32_t version = versionOf(doc);
  if (version < kSettingsFileVersion) {
    for (std::int32_t n = 1; n <= kTransferConfig; ++n) {
      const std::string other = configSectionName(n);
      if (!doc.hasSection(other)) continue;
      for (const StoredKey& row : kStoredKeys)
        if (!expected(row, version) && !doc.find(other, row.key) &&
            !doc.set(other, row.key, std::to_string(row.defaultValue)))
          return false;
    }
  }
  for (const auto& [key, value] : entries)
    if (!doc.set(section, key, value)) return false;
  // A number that is not one (a hand-edited "abc") is written over; a newer one stays.
  const bool newerOrOurs =
      doc.find(kToolSection, kFileVersionKey) && readNumber(doc, kToolSection, kFileVersionKey) >= kSettingsFileVersion;
  if (newerOrOurs) return true;
  return doc.set(kToolSection, kFileVersionKey, std::to_string(kSettingsFileVersion));
}

// Every key of the section; one the section lacks reads as 0, or as its default when the file
// is older than the key.
void loadSection(const IniDocument& doc, const std::string& section, MouseSettings& s) {
  const std::int32_t version = versionOf(doc);
  for (const StoredKey& row : kStoredKeys) {
    if (!doc.find(section, row.key) && !expected(row, version))
      row.set(s, row.defaultValue);
    else
      row.set(s, readNumber(doc, section, row.key, row.buffer));
  }
}

}  // namespace

std::string configSectionName(std::int32_t n) { return "Config" + std::to_string(n); }

std::string configSectionName(std::int32_t n, bool fromFactory, Language language) {
  if (!fromFactory) return configSectionName(n);
  if (n == 5) return std::string(resources(language).factoryProfile5Section);
  return "CfgReset" + std::to_string(n);
}

std::int32_t readCurrentConfig(const IniFiles& ini, const std::string& file) {
  return profileOfSetting(parseDecimal(ini.getString(file, kInitSection, kCurConfigKey, kShortBuffer)));
}

WriteCheck writeCurrentConfig(IniFiles& ini, const std::string& file, std::int32_t n) {
  return ini.setString(file, kInitSection, kCurConfigKey, std::to_string(n));
}

Language readLanguage(const IniFiles& ini, const std::string& file) {
  return languageOfSetting(parseDecimal(ini.getString(file, kInitSection, kLanguageKey, kShortBuffer)));
}

InitChoices readInitChoices(const IniFiles& ini, const std::string& file) {
  const IniDocument doc = ini.read(file);
  InitChoices choices;
  const auto held = [&](std::string_view key, std::int32_t used) {
    const auto value = doc.find(kInitSection, key);
    if (!value) return;
    const std::string read = doc.get(kInitSection, key, kShortBuffer);
    if (parseDecimal(read) != used) choices.kept.push_back({key, read, used});
  };
  choices.currentConfig = profileOfSetting(readNumber(doc, kInitSection, kCurConfigKey));
  held(kCurConfigKey, choices.currentConfig);
  choices.language = languageOfSetting(readNumber(doc, kInitSection, kLanguageKey));
  held(kLanguageKey, settingOfLanguageValue(choices.language));
  return choices;
}

WriteCheck writeLanguage(IniFiles& ini, const std::string& file, Language language) {
  return ini.setString(file, kInitSection, kLanguageKey, settingOfLanguage(language));
}

void loadSettings(const IniFiles& ini, const std::string& file, std::int32_t n, bool fromFactory, Language language,
                  MouseSettings& s) {
  loadSection(ini.read(file), configSectionName(n, fromFactory, language), s);
}

void loadSettings(const IniFiles& ini, const std::string& file, std::int32_t n, MouseSettings& s) {
  loadSection(ini.read(file), configSectionName(n), s);
}

std::vector<std::string_view> loadSettingsOver(const IniDocument& doc, std::string_view section,
                                               const MouseSettings& fallback, MouseSettings& s, SectionKind kind) {
  const std::int32_t version = kind == SectionKind::Factory ? kUnversionedFile : versionOf(doc);
  std::vector<std::string_view> missing;
  for (const StoredKey& row : kStoredKeys) {
    if (doc.find(section, row.key)) {
      row.set(s, readNumber(doc, section, row.key, row.buffer));
    } else if (expected(row, version)) {
      row.set(s, row.get(fallback));
      missing.push_back(row.key);
    } else {
      row.set(s, kind == SectionKind::Factory ? row.get(fallback) : row.defaultValue);
    }
  }
  return missing;
}

std::int32_t fileVersion(const IniDocument& doc) { return versionOf(doc); }

WriteCheck saveSettings(IniFiles& ini, const std::string& file, std::int32_t n, const MouseSettings& s) {
  const auto entries = settingsEntries(s);
  return ini.edit(file, [&](IniDocument& doc) { return writeSection(doc, configSectionName(n), entries); });
}

WriteCheck saveAppliedSettings(IniFiles& ini, const std::string& file, std::int32_t n, const MouseSettings& s,
                               Language language) {
  const auto entries = settingsEntries(s);
  return ini.edit(file, [&](IniDocument& doc) {
    if (!doc.set(kInitSection, kCurConfigKey, std::to_string(n))) return false;
    if (!doc.set(kInitSection, kLanguageKey, settingOfLanguage(language))) return false;
    for (const std::string& section : {configSectionName(kAppliedConfig), configSectionName(n)})
      if (!writeSection(doc, section, entries)) return false;
    return true;
  });
}

WriteCheck saveDpiLevel(IniFiles& ini, const std::string& file, std::int32_t n, const DeviceThreadSettings& s) {
  return ini.setString(file, configSectionName(n), kDpiLevelKey, std::to_string(s.dpiLevel.load()));
}

ImportResult importSettings(const IniFiles& ini, const std::string& file, MouseSettings& s,
                            std::string_view* refusedKey, std::int32_t* writtenBy) {
  const ImportedFile imported = readImportedFile(ini, file);
  if (imported.result != ImportResult::Loaded) return imported.result;
  const std::string section = configSectionName(kTransferConfig);
  const std::int32_t version = versionOf(imported.doc);
  bool anyFound = false;
  bool whole = true;
  for (const StoredKey& row : kStoredKeys) {
    const bool found = imported.doc.find(section, row.key).has_value();
    anyFound = anyFound || found;
    whole = whole && (found || !expected(row, version));
  }
  if (!anyFound) return ImportResult::NoContent;
  if (!whole) return ImportResult::Incomplete;
  MouseSettings read;
  loadSection(imported.doc, section, read);
  const std::vector<std::string_view> outside = keepWithinSettableRange(read, {});
  if (!outside.empty()) {
    if (refusedKey != nullptr) *refusedKey = outside.front();
    return ImportResult::OutOfRange;
  }
  loadSection(imported.doc, section, s);
  if (writtenBy != nullptr) *writtenBy = version;
  return ImportResult::Loaded;
}

SettingsFileCheck checkSettingsFile(const IniFiles& ini, const std::string& file) {
  const IniFiles::CheckedRead read = ini.readChecked(file);
  SettingsFileCheck check;
  switch (read.status) {
    case ReadStatus::Missing:
      check.state = SettingsFileState::Missing;
      return check;
    case ReadStatus::TooLarge:
      check.state = SettingsFileState::TooLarge;
      return check;
    case ReadStatus::Error:
      check.state = SettingsFileState::Unreadable;
      return check;
    case ReadStatus::Ok:
      break;
  }
  if (!read.text) {
    check.state = SettingsFileState::NotText;
    return check;
  }
  if (!read.doc.hasSection(kInitSection)) {
    check.state = SettingsFileState::NoInit;
    return check;
  }
  check.language = languageOfSetting(readNumber(read.doc, kInitSection, kLanguageKey));
  const std::int32_t current = profileOfSetting(readNumber(read.doc, kInitSection, kCurConfigKey));
  check.state = read.doc.find(kInitSection, kCurConfigKey) && read.doc.hasSection(configSectionName(current))
                    ? SettingsFileState::Sound
                    : SettingsFileState::NoConfigSection;
  return check;
}

WriteCheck exportSettings(IniFiles& ini, const std::string& file, const MouseSettings& s) {
  return saveSettings(ini, file, kTransferConfig, s);
}

}  // namespace kov
