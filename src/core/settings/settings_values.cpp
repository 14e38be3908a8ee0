/*
 * Builds a complete working configuration from the user's settings file. A profile's factory
 * values are layered in three steps: first the built-in defaults, then the shipped file's factory
 * section, then the user's own factory section. Those factory values fill any keys that a
 * configuration section lacks. When keys were missing, loadProfile first makes sure a damaged copy
 * with the file's current bytes exists, reusing an identical earlier copy, and only then writes
 * the completed section back. Restore defaults writes every section and then reloads the current
 * one from the file.
 */
#include "core/settings/settings_values.hpp"

#include <algorithm>
#include <array>
#include <filesystem>
#include <system_error>

#include "core/settings/data_paths.hpp"
#include "core/settings/settings_table.hpp"

namespace kov {

namespace {

// Profiles below 2 have no factory section; hasFactorySection accepts 2 through kUserProfileCount
// inclusive.
constexpr std::int32_t kFirstFactorySection = 2;

bool hasFactorySection(std::int32_t n) { return n >= kFirstFactorySection && n <= kUserProfileCount; }

std::vector<std::string_view> loadFactoryFrom(const IniDocument& user, const IniDocument& shipped,
                                              const FactorySource& source, std::int32_t n, MouseSettings& s) {
  restoreBuiltInDefaults(s);
  s.macroLoopMode = 0;
  // For example, n = 1 yields only the built-in defaults with the loop mode off, and reports no
  // missing keys.
  if (!hasFactorySection(n)) return {};
  const std::string section = configSectionName(n, true, source.language);
  (void)loadSettingsOver(shipped, section, s, s, SectionKind::Factory);
  return loadSettingsOver(user, section, s, s, SectionKind::Factory);
}

// A copy kept earlier ("<prefix><stamp>") that holds the file's bytes as they are now, or empty.
// A file that cannot be written back (read-only) is found lacking keys at every load: it is
// kept once per content, not once per load.
std::string earlierCopy(const IniFiles& ini, const std::string& file, const std::string& prefix) {
  namespace fs = std::filesystem;
  const FileContent now = ini.readBytes(file);
  // An unreadable file matches no copy, so the caller makes a new one.
  if (now.status != ReadStatus::Ok) return {};
  const fs::path folder = fs::path(prefix).parent_path();
  const std::string namePrefix = fs::path(prefix).filename().string();
  std::error_code ec;
  for (fs::directory_iterator it(folder.empty() ? fs::path(".") : folder, ec), end; !ec && it != end;
       it.increment(ec)) {
    // Only entries whose names begin with the prefix are compared byte for byte.
    if (!it->path().filename().string().starts_with(namePrefix)) continue;
    const FileContent copy = ini.readBytes(it->path().string());
    if (copy.status == ReadStatus::Ok && copy.bytes == now.bytes) return it->path().string();
  }
  return {};
}

}  // namespace

FactorySource factorySourceOf(const RuntimeState& runtime) {
  return {runtime.configFilePath(), runtime.paths.shippedFolder + "/config.ini", runtime.language.load()};
}

std::vector<std::string_view> loadFactorySettings(const IniFiles& ini, const FactorySource& source, std::int32_t n,
                                                  MouseSettings& s) {
  // Without a factory section neither file is read, and the result is the built-in defaults.
  const IniDocument user = hasFactorySection(n) ? ini.read(source.userFile) : IniDocument{};
  const IniDocument shipped = hasFactorySection(n) ? ini.read(source.shippedFile) : IniDocument{};
  return loadFactoryFrom(user, shipped, source, n, s);
}

ProfileLoad loadProfile(IniFiles& ini, const FactorySource& source, std::int32_t section, std::int32_t factoryProfile,
                        const std::string& stamp, MouseSettings& s) {
  const IniDocument user = ini.read(source.userFile);
  const IniDocument shipped = hasFactorySection(factoryProfile) ? ini.read(source.shippedFile) : IniDocument{};
  MouseSettings factory;
  (void)loadFactoryFrom(user, shipped, source, factoryProfile, factory);
  ProfileLoad load;
  load.fileVersion = fileVersion(user);
  load.missingKeys = loadSettingsOver(user, configSectionName(section), factory, s);
  // A whole section needs no copy and no write.
  if (load.missingKeys.empty()) return load;
  // Never rewrite what could not be kept: the working copy is whole either way.
  const std::string prefix = source.userFile + ".damaged-";
  std::string keptAs = earlierCopy(ini, source.userFile, prefix);
  if (keptAs.empty()) {
    // The stamped name is adjusted until ini.exists reports it free.
    keptAs = freeFileName(prefix + stamp, [&ini](const std::string& path) { return ini.exists(path); });
    if (WriteCheck copied = ini.copyFile(source.userFile, keptAs); !copied) {
      // Set but empty, unlike nullopt when nothing was missing; the completed section is not
      // written over an uncopied file.
      load.keptAs = std::string();
      load.saved = std::move(copied);
      return load;
    }
  }
  load.keptAs = keptAs;
  load.saved = saveSettings(ini, source.userFile, section, s);
  return load;
}

WriteCheck restoreDefaultSettings(IniFiles& ini, const FactorySource& source, std::int32_t currentConfig,
                                  MouseSettings& s, std::vector<SectionCompletion>* completed) {
  const std::int32_t loopMode = s.macroLoopMode.load();  // kept by the built-in defaults
  restoreBuiltInDefaults(s);
  WriteCheck ok = saveSettings(ini, source.userFile, 1, s);
  // Each pass reloads s with profile n's factory values before saving section n, so s ends holding
  // profile 2's.
  for (std::int32_t n = kUserProfileCount; n >= kFirstFactorySection; --n) {
    std::vector<std::string_view> missing = loadFactorySettings(ini, source, n, s);
    if (!missing.empty() && completed != nullptr)
      completed->push_back({configSectionName(n, true, source.language), n, std::move(missing)});
    // Every write still runs after a failure; ok keeps the first problem.
    ok = firstProblem(std::move(ok), saveSettings(ini, source.userFile, n, s));
  }
  // As written; should a write have failed, the factory values rather than what the file holds.
  MouseSettings factory;
  (void)loadFactorySettings(ini, source, currentConfig, factory);
  // loadFactoryFrom turns the loop mode off, so configuration 1 gets back the mode it had before
  // the restore.
  if (currentConfig == 1) factory.macroLoopMode = loopMode;
  (void)loadSettingsOver(ini.read(source.userFile), configSectionName(currentConfig), factory, s);
  return ok;
}

}  // namespace kov
