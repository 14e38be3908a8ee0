#include "core/settings/settings_values.hpp"

#include <algorithm>
#include <array>
#include <filesystem>
#include <system_error>

#include "core/settings/data_paths.hpp"

namespace kov {

namespace {

constexpr std::int32_t kFirstFactorySection = 2;
constexpr std::int32_t kLastUserConfig = 5;
constexpr std::int32_t kTopDpiStep = 4;
constexpr std::int32_t kTopLedMode = 3;
constexpr std::int32_t kTopSpeedStep = 9;

// The keys as a section names them (the same names the store reads and writes).
constexpr std::array<std::string_view, kButtonSlots> kSlotKeys{"K0", "K1", "K2", "K3", "K4", "K5"};
constexpr std::array<std::string_view, kDpiLevels> kDpiStepKeys{"DPI_SET0", "DPI_SET1", "DPI_SET2", "DPI_SET3"};
constexpr std::array<std::string_view, kDpiLevels> kDpiEnabledKeys{"DPI_SET_EN0", "DPI_SET_EN1", "DPI_SET_EN2",
                                                                   "DPI_SET_EN3"};

bool hasFactorySection(std::int32_t n) { return n >= kFirstFactorySection && n <= kLastUserConfig; }

bool settableFunction(std::int32_t code) { return functionKind(code) != FunctionKind::None; }

std::vector<std::string_view> loadFactoryFrom(const IniDocument& user, const IniDocument& shipped,
                                              const FactorySource& source, std::int32_t n, MouseSettings& s) {
  restoreBuiltInDefaults(s);
  s.macroLoopMode = 0;
  if (!hasFactorySection(n)) return {};
  const std::string section = configSectionName(n, true, source.language);
  (void)loadSettingsOver(shipped, section, s, s);
  return loadSettingsOver(user, section, s, s);
}

// Sets value to the nearest of lo..hi; returns whether it changed.
template <class T>
bool clampInto(T& value, T lo, T hi) {
  const T kept = std::clamp(value, lo, hi);
  if (kept == value) return false;
  value = kept;
  return true;
}
bool clampAtomic(std::atomic<std::int32_t>& value, std::int32_t lo, std::int32_t hi) {
  std::int32_t v = value.load();
  if (!clampInto(v, lo, hi)) return false;
  value = v;
  return true;
}

// The enabled level nearest to `level` (the lower one of two as near), or -1 when none is.
int nearestEnabledLevel(const MouseSettings& s, int level) {
  for (int distance = 0; distance < kDpiLevels; ++distance) {
    for (const int candidate : {level - distance, level + distance}) {
      if (candidate >= 0 && candidate < kDpiLevels && s.dpiLevelEnabled[candidate] != 0) return candidate;
    }
  }
  return -1;
}

// A copy kept earlier ("<prefix><stamp>") that holds the file's bytes as they are now, or empty.
// A file that cannot be written back (read-only) is found lacking keys at every load: it is
// kept once per content, not once per load.
std::string earlierCopy(const IniFiles& ini, const std::string& file, const std::string& prefix) {
  namespace fs = std::filesystem;
  const FileContent now = ini.readBytes(file);
  if (now.status != ReadStatus::Ok) return {};
  const fs::path folder = fs::path(prefix).parent_path();
  const std::string namePrefix = fs::path(prefix).filename().string();
  std::error_code ec;
  for (fs::directory_iterator it(folder.empty() ? fs::path(".") : folder, ec), end; !ec && it != end;
       it.increment(ec)) {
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
  load.missingKeys = loadSettingsOver(user, configSectionName(section), factory, s);
  if (load.missingKeys.empty()) return load;
  // Never rewrite what could not be kept: the working copy is whole either way.
  const std::string prefix = source.userFile + ".damaged-";
  std::string keptAs = earlierCopy(ini, source.userFile, prefix);
  if (keptAs.empty()) {
    keptAs = freeFileName(prefix + stamp, [&ini](const std::string& path) { return ini.exists(path); });
    if (WriteCheck copied = ini.copyFile(source.userFile, keptAs); !copied) {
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
  for (std::int32_t n = kLastUserConfig; n >= kFirstFactorySection; --n) {
    std::vector<std::string_view> missing = loadFactorySettings(ini, source, n, s);
    if (!missing.empty() && completed != nullptr)
      completed->push_back({configSectionName(n, true, source.language), n, std::move(missing)});
    ok = firstProblem(std::move(ok), saveSettings(ini, source.userFile, n, s));
  }
  // As written; should a write have failed, the factory values rather than what the file holds.
  MouseSettings factory;
  (void)loadFactorySettings(ini, source, currentConfig, factory);
  if (currentConfig == 1) factory.macroLoopMode = loopMode;
  (void)loadSettingsOver(ini.read(source.userFile), configSectionName(currentConfig), factory, s);
  return ok;
}

std::vector<std::string_view> keepWithinSettableRange(MouseSettings& s,
                                                      const std::function<void(MouseSettings&)>& loadFactory) {
  std::vector<std::string_view> changed;
  std::optional<MouseSettings> factory;
  for (int slot = 0; slot < kButtonSlots; ++slot) {
    if (settableFunction(s.buttonFunction[slot].load())) continue;
    if (!factory) {
      factory.emplace();
      restoreBuiltInDefaults(*factory);
      if (loadFactory) loadFactory(*factory);
    }
    const std::int32_t code = factory->buttonFunction[slot].load();
    s.buttonFunction[slot] = settableFunction(code) ? code : defaultButtonFunction[slot];
    changed.push_back(kSlotKeys[slot]);
  }

  std::int32_t level = s.dpiLevel.load();
  const bool levelMoved = clampInto(level, 0, kDpiLevels - 1);
  std::vector<std::string_view> enabledKeys;
  if (nearestEnabledLevel(s, level) < 0) {  // none enabled: the current one stays on
    s.dpiLevelEnabled[level] = 1;
    enabledKeys.push_back(kDpiEnabledKeys[level]);
  }
  const int enabled = nearestEnabledLevel(s, level);
  if (levelMoved || enabled != level) {
    s.dpiLevel = enabled;
    changed.push_back("DPI_LEVEL");
  }
  if (clampInto(s.wheelStatus, 0, 1)) changed.push_back("WHEEL_STATUS");
  if (clampAtomic(s.macroLoopMode, 0, 1)) changed.push_back("MACRO_MODE2");
  for (int l = 0; l < kDpiLevels; ++l) {
    if (clampInto(s.dpiStep[l], 0, kTopDpiStep)) changed.push_back(kDpiStepKeys[l]);
    if (std::find(enabledKeys.begin(), enabledKeys.end(), kDpiEnabledKeys[l]) != enabledKeys.end())
      changed.push_back(kDpiEnabledKeys[l]);
  }
  if (clampInto(s.ledMode, 0, kTopLedMode)) changed.push_back("LED_STATUS");
  if (clampInto(s.pointerSpeed, 0, kTopSpeedStep)) changed.push_back("DPI_SPEED");
  if (clampInto(s.wheelSpeed, 0, kTopSpeedStep)) changed.push_back("WHEEL_SPEED");
  if (clampInto(s.fireTime, 0, kMaxFireTime)) changed.push_back("FIRE_TIME");
  return changed;
}

}  // namespace kov
