// The settings file as the tool reads it at start-up (CurConfig, VER_SEL, a configuration, the
// factory sections restore defaults reads): never fails, whatever the bytes; and what it loaded
// is saved and loaded again unchanged.

#include <cstdint>
#include <string>

#include "core/common/ini_file.hpp"
#include "fuzz_support.hpp"
#include "core/settings/settings_store.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  kov::fuzz::MemoryFileStore store;
  const std::string path = "config.ini";
  store.files[path] = std::string(reinterpret_cast<const char*>(data), size);
  kov::IniFiles ini(store);

  const std::int32_t current = kov::readCurrentConfig(ini, path);
  const kov::Language language = kov::readLanguage(ini, path);
  // The user's configuration or its factory section, by the input's length: each run loads one,
  // and the mutations that change the length reach both.
  const bool factory = size % 2 == 1;
  kov::MouseSettings loaded;
  kov::loadSettings(ini, path, current, factory, language, loaded);
  // Configuration 6 is what the apply step writes: save there and read it back.
  if (!kov::saveSettings(ini, path, kov::kAppliedConfig, loaded)) return 0;
  kov::MouseSettings again;
  kov::loadSettings(ini, path, kov::kAppliedConfig, false, language, again);
  kov::fuzz::check(kov::fuzz::storedFields(loaded) == kov::fuzz::storedFields(again),
                   "saved settings load back differently");
  return 0;
}
