#include "core/settings/settings_store.hpp"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string_view>
#include <utility>
#include <vector>

#include "core/common/text.hpp"
#include "core/settings/language_table.hpp"
#include "core/settings/settings_values.hpp"

namespace kov {

namespace {

constexpr std::string_view kInitSection = "Init";
constexpr std::string_view kCurConfigKey = "CurConfig";
constexpr std::string_view kLanguageKey = "VER_SEL";
constexpr std::string_view kDpiLevelKey = "DPI_LEVEL";
constexpr std::int32_t kFirstProfile = 1;
constexpr std::int32_t kLastProfile = 5;

// Read buffers in characters including the terminator: most values keep 4 characters (so
// "20000" reads as 2000), the DPI keys 9. Kept for files written by other tools.
constexpr std::size_t kShortBuffer = 5;
constexpr std::size_t kDpiBuffer = 10;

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
std::int32_t profileOfSetting(std::int32_t curConfig) { return std::clamp(curConfig, kFirstProfile, kLastProfile); }

// One stored setting: its key, the read buffer, and how its value moves between the file's
// number and the working copy. Every number is taken whole (an enable flag as 1 for any
// nonzero); values are not range-checked here (keepWithinSettableRange moves and says them).
struct SettingField {
  std::string_view key;
  std::size_t buffer;
  std::int32_t (*get)(const MouseSettings&);
  void (*set)(MouseSettings&, std::int32_t);
};

template <int Slot>
constexpr SettingField slotField(std::string_view key) {
  return {key, kShortBuffer, [](const MouseSettings& s) -> std::int32_t { return s.buttonFunction[Slot]; },
          [](MouseSettings& s, std::int32_t v) { s.buttonFunction[Slot] = v; }};
}
template <int Level>
constexpr SettingField dpiStepField(std::string_view key) {
  return {key, kDpiBuffer, [](const MouseSettings& s) -> std::int32_t { return s.dpiStep[Level]; },
          [](MouseSettings& s, std::int32_t v) { s.dpiStep[Level] = v; }};
}
template <int Level>
constexpr SettingField dpiEnabledField(std::string_view key) {
  return {key, kDpiBuffer, [](const MouseSettings& s) -> std::int32_t { return s.dpiLevelEnabled[Level] ? 1 : 0; },
          [](MouseSettings& s, std::int32_t v) { s.dpiLevelEnabled[Level] = v != 0 ? 1 : 0; }};
}

// Every key of a configuration section, once, in the order a section is written. A new setting
// is one line here (and its field in MouseSettings).
constexpr std::array kSettingFields{
    slotField<0>("K0"),
    slotField<1>("K1"),
    slotField<2>("K2"),
    slotField<3>("K3"),
    slotField<4>("K4"),
    slotField<5>("K5"),
    SettingField{kDpiLevelKey, kShortBuffer, [](const MouseSettings& s) -> std::int32_t { return s.dpiLevel; },
                 [](MouseSettings& s, std::int32_t v) { s.dpiLevel = v; }},
    SettingField{"WHEEL_STATUS", kShortBuffer, [](const MouseSettings& s) { return s.wheelStatus; },
                 [](MouseSettings& s, std::int32_t v) { s.wheelStatus = v; }},
    SettingField{"MACRO_MODE2", kShortBuffer, [](const MouseSettings& s) -> std::int32_t { return s.macroLoopMode; },
                 [](MouseSettings& s, std::int32_t v) { s.macroLoopMode = v; }},
    dpiStepField<0>("DPI_SET0"),
    dpiEnabledField<0>("DPI_SET_EN0"),
    dpiStepField<1>("DPI_SET1"),
    dpiEnabledField<1>("DPI_SET_EN1"),
    dpiStepField<2>("DPI_SET2"),
    dpiEnabledField<2>("DPI_SET_EN2"),
    dpiStepField<3>("DPI_SET3"),
    dpiEnabledField<3>("DPI_SET_EN3"),
    SettingField{"LED_STATUS", kShortBuffer, [](const MouseSettings& s) -> std::int32_t { return s.ledMode; },
                 [](MouseSettings& s, std::int32_t v) { s.ledMode = v; }},
    SettingField{"DPI_SPEED", kShortBuffer, [](const MouseSettings& s) -> std::int32_t { return s.pointerSpeed; },
                 [](MouseSettings& s, std::int32_t v) { s.pointerSpeed = v; }},
    SettingField{"WHEEL_SPEED", kShortBuffer, [](const MouseSettings& s) -> std::int32_t { return s.wheelSpeed; },
                 [](MouseSettings& s, std::int32_t v) { s.wheelSpeed = v; }},
    SettingField{"USB_SPEED", kShortBuffer, [](const MouseSettings& s) -> std::int32_t { return s.usbSpeed; },
                 [](MouseSettings& s, std::int32_t v) { s.usbSpeed = v; }},
    SettingField{"FIRE_TIME", kShortBuffer, [](const MouseSettings& s) { return s.fireTime; },
                 [](MouseSettings& s, std::int32_t v) { s.fireTime = v; }},
};
static_assert(kSettingFields.size() == 6 + 3 + 2 * 4 + 5, "a configuration section stores 22 keys");

std::vector<std::pair<std::string, std::string>> settingsEntries(const MouseSettings& s) {
  std::vector<std::pair<std::string, std::string>> entries;
  entries.reserve(kSettingFields.size());
  for (const SettingField& field : kSettingFields) entries.emplace_back(field.key, std::to_string(field.get(s)));
  return entries;
}

void loadSection(const IniDocument& doc, const std::string& section, MouseSettings& s) {
  for (const SettingField& field : kSettingFields) field.set(s, readNumber(doc, section, field.key, field.buffer));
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
                                               const MouseSettings& fallback, MouseSettings& s) {
  std::vector<std::string_view> missing;
  for (const SettingField& field : kSettingFields) {
    if (doc.find(section, field.key)) {
      field.set(s, readNumber(doc, section, field.key, field.buffer));
    } else {
      field.set(s, field.get(fallback));
      missing.push_back(field.key);
    }
  }
  return missing;
}

WriteCheck saveSettings(IniFiles& ini, const std::string& file, std::int32_t n, const MouseSettings& s) {
  return ini.setStrings(file, configSectionName(n), settingsEntries(s));
}

WriteCheck saveAppliedSettings(IniFiles& ini, const std::string& file, std::int32_t n, const MouseSettings& s,
                               Language language) {
  const auto entries = settingsEntries(s);
  return ini.edit(file, [&](IniDocument& doc) {
    if (!doc.set(kInitSection, kCurConfigKey, std::to_string(n))) return false;
    if (!doc.set(kInitSection, kLanguageKey, settingOfLanguage(language))) return false;
    for (const std::string& section : {configSectionName(kAppliedConfig), configSectionName(n)})
      for (const auto& [key, value] : entries)
        if (!doc.set(section, key, value)) return false;
    return true;
  });
}

WriteCheck saveDpiLevel(IniFiles& ini, const std::string& file, std::int32_t n, const DeviceThreadSettings& s) {
  return ini.setString(file, configSectionName(n), kDpiLevelKey, std::to_string(s.dpiLevel.load()));
}

ImportResult importSettings(const IniFiles& ini, const std::string& file, MouseSettings& s,
                            std::string_view* refusedKey) {
  const ImportedFile imported = readImportedFile(ini, file);
  if (imported.result != ImportResult::Loaded) return imported.result;
  const std::string section = configSectionName(kTransferConfig);
  std::size_t found = 0;
  for (const SettingField& field : kSettingFields) found += imported.doc.find(section, field.key).has_value() ? 1 : 0;
  if (found == 0) return ImportResult::NoContent;
  if (found < kSettingFields.size()) return ImportResult::Incomplete;
  MouseSettings read;
  loadSection(imported.doc, section, read);
  const std::vector<std::string_view> outside = keepWithinSettableRange(read, {});
  if (!outside.empty()) {
    if (refusedKey != nullptr) *refusedKey = outside.front();
    return ImportResult::OutOfRange;
  }
  loadSection(imported.doc, section, s);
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
