#include "settings/settings_store.hpp"

#include <array>
#include <string_view>
#include <utility>
#include <vector>

#include "common/text.hpp"

namespace kov {

namespace {

constexpr std::string_view kInitSection = "Init";
constexpr std::string_view kCurConfigKey = "CurConfig";
constexpr std::string_view kLanguageKey = "VER_SEL";
constexpr std::string_view kDpiLevelKey = "DPI_LEVEL";

// Read buffers in characters including the terminator: most values keep 4 characters (so
// "20000" reads as 2000), the DPI keys 9. Kept for files written by other tools.
constexpr std::size_t kShortBuffer = 5;
constexpr std::size_t kDpiBuffer = 10;

std::int32_t readNumber(const IniDocument& doc, std::string_view section, std::string_view key,
                        std::size_t buffer = kShortBuffer) {
  return parseDecimal(doc.get(section, key, buffer));
}

std::uint8_t lowByte(std::int32_t value) { return static_cast<std::uint8_t>(value & 0xFF); }

std::string slotKey(int slot) { return "K" + std::to_string(slot); }
std::string dpiStepKey(int level) { return "DPI_SET" + std::to_string(level); }
std::string dpiEnabledKey(int level) { return "DPI_SET_EN" + std::to_string(level); }

// The 22 keys in the order a section is written.
std::vector<std::pair<std::string, std::string>> settingsEntries(const MouseSettings& s) {
  std::vector<std::pair<std::string, std::string>> entries;
  entries.reserve(22);
  const auto add = [&](std::string key, std::int32_t value) { entries.emplace_back(std::move(key), std::to_string(value)); };
  for (int slot = 0; slot < kButtonSlots; ++slot) add(slotKey(slot), s.buttonFunction[slot]);
  add(std::string(kDpiLevelKey), s.dpiLevel);
  add("WHEEL_STATUS", s.wheelStatus);
  add("MACRO_MODE2", s.macroLoopMode);
  for (int level = 0; level < kDpiLevels; ++level) {
    add(dpiStepKey(level), s.dpiStep[level]);
    add(dpiEnabledKey(level), s.dpiLevelEnabled[level] ? 1 : 0);
  }
  add("LED_STATUS", s.ledMode);
  add("DPI_SPEED", s.pointerSpeed);
  add("WHEEL_SPEED", s.wheelSpeed);
  add("USB_SPEED", s.usbSpeed);
  add("FIRE_TIME", s.fireTime);
  return entries;
}

void loadSection(const IniDocument& doc, const std::string& section, MouseSettings& s) {
  for (int slot = 0; slot < kButtonSlots; ++slot) s.buttonFunction[slot] = readNumber(doc, section, slotKey(slot));
  s.wheelStatus = readNumber(doc, section, "WHEEL_STATUS");
  s.macroLoopMode = readNumber(doc, section, "MACRO_MODE2");
  s.dpiLevel = readNumber(doc, section, kDpiLevelKey);
  for (int level = 0; level < kDpiLevels; ++level) {
    s.dpiStep[level] = lowByte(readNumber(doc, section, dpiStepKey(level), kDpiBuffer));
    s.dpiLevelEnabled[level] = readNumber(doc, section, dpiEnabledKey(level), kDpiBuffer) != 0 ? 1 : 0;
  }
  s.ledMode = lowByte(readNumber(doc, section, "LED_STATUS"));
  s.pointerSpeed = lowByte(readNumber(doc, section, "DPI_SPEED"));
  s.wheelSpeed = lowByte(readNumber(doc, section, "WHEEL_SPEED"));
  s.usbSpeed = lowByte(readNumber(doc, section, "USB_SPEED"));
  s.fireTime = readNumber(doc, section, "FIRE_TIME");
}

}  // namespace

std::string configSectionName(std::int32_t n, bool fromFactory, std::int32_t languageEnglish) {
  if (!fromFactory) return "Config" + std::to_string(n);
  if (n == 5 && languageEnglish == 1) return "CfgReset_EN5";
  return "CfgReset" + std::to_string(n);
}

std::int32_t readCurrentConfig(const IniFiles& ini, const std::string& file) {
  return parseDecimal(ini.getString(file, kInitSection, kCurConfigKey, kShortBuffer));
}

bool writeCurrentConfig(IniFiles& ini, const std::string& file, std::int32_t n) {
  return ini.setString(file, kInitSection, kCurConfigKey, std::to_string(n));
}

std::int32_t readLanguage(const IniFiles& ini, const std::string& file) {
  return lowByte(parseDecimal(ini.getString(file, kInitSection, kLanguageKey, kShortBuffer)));
}

bool writeLanguage(IniFiles& ini, const std::string& file, std::int32_t flag) {
  return ini.setString(file, kInitSection, kLanguageKey, flag != 0 ? "1" : "0");
}

void loadSettings(const IniFiles& ini, const std::string& file, std::int32_t n, bool fromFactory,
                  std::int32_t languageEnglish, MouseSettings& s) {
  loadSection(ini.read(file), configSectionName(n, fromFactory, languageEnglish), s);
}

bool saveSettings(IniFiles& ini, const std::string& file, std::int32_t n, const MouseSettings& s) {
  return ini.setStrings(file, configSectionName(n, false, 0), settingsEntries(s));
}

bool saveDpiLevel(IniFiles& ini, const std::string& file, std::int32_t n, const MouseSettings& s) {
  return ini.setString(file, configSectionName(n, false, 0), kDpiLevelKey, std::to_string(s.dpiLevel.load()));
}

ImportResult importSettings(const IniFiles& ini, const std::string& file, MouseSettings& s) {
  const ImportedFile imported = readImportedFile(ini, file);
  if (imported.result != ImportResult::Loaded) return imported.result;
  const std::string section = configSectionName(kTransferConfig, false, 0);
  MouseSettings probe;
  std::size_t found = 0;
  const auto entries = settingsEntries(probe);
  for (const auto& [key, value] : entries) found += imported.doc.find(section, key).has_value() ? 1 : 0;
  if (found == 0) return ImportResult::NoContent;
  if (found < entries.size()) return ImportResult::Incomplete;
  loadSection(imported.doc, section, s);
  return ImportResult::Loaded;
}

SettingsFileCheck checkSettingsFile(const IniFiles& ini, const std::string& file) {
  const IniFiles::CheckedRead read = ini.readChecked(file);
  SettingsFileCheck check;
  switch (read.status) {
    case ReadStatus::Missing: check.state = SettingsFileState::Missing; return check;
    case ReadStatus::TooLarge: check.state = SettingsFileState::TooLarge; return check;
    case ReadStatus::Error: check.state = SettingsFileState::Unreadable; return check;
    case ReadStatus::Ok: break;
  }
  if (!read.text) {
    check.state = SettingsFileState::NotText;
    return check;
  }
  if (!read.doc.hasSection(kInitSection)) {
    check.state = SettingsFileState::NoInit;
    return check;
  }
  check.languageEnglish = lowByte(readNumber(read.doc, kInitSection, kLanguageKey));
  const std::int32_t current = readNumber(read.doc, kInitSection, kCurConfigKey);
  check.state = read.doc.hasSection(configSectionName(current, false, 0)) ? SettingsFileState::Sound
                                                                           : SettingsFileState::NoConfigSection;
  return check;
}

bool exportSettings(IniFiles& ini, const std::string& file, const MouseSettings& s) {
  return saveSettings(ini, file, kTransferConfig, s);
}

bool restoreDefaultSettings(IniFiles& ini, const std::string& configFile, std::int32_t currentConfig,
                            std::int32_t languageEnglish, MouseSettings& s) {
  restoreBuiltInDefaults(s);
  bool ok = saveSettings(ini, configFile, 1, s);
  for (std::int32_t n = 5; n >= 2; --n) {
    loadSettings(ini, configFile, n, true, languageEnglish, s);
    ok = saveSettings(ini, configFile, n, s) && ok;
  }
  loadSettings(ini, configFile, currentConfig, false, languageEnglish, s);
  return ok;
}

}  // namespace kov
