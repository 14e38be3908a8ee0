// A settings (.ini) or macro (.dat) file the user picks to import: never fails, whatever the
// bytes; what was imported exports and imports again unchanged.

#include <cstdint>
#include <string>

#include "core/common/ini_file.hpp"
#include "fuzz_support.hpp"
#include "core/macros/macro_file.hpp"
#include "core/settings/settings_store.hpp"

// Puts the fuzzer's bytes in one in-memory file and reads them both as settings and as macros. An
// import that succeeds and exports is then read back from the exported file and compared field for
// field (or macro for macro) with what was first read. Any difference aborts through check.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  kov::fuzz::MemoryFileStore store;
  store.files["picked"] = std::string(reinterpret_cast<const char*>(data), size);
  kov::IniFiles ini(store);

  kov::MouseSettings settings;
  if (kov::importSettings(ini, "picked", settings) == kov::ImportResult::Loaded &&
      kov::exportSettings(ini, "exported.ini", settings)) {
    kov::MouseSettings again;
    kov::fuzz::check(kov::importSettings(ini, "exported.ini", again) == kov::ImportResult::Loaded,
                     "an exported file is refused");
    kov::fuzz::check(kov::fuzz::storedFields(again) == kov::fuzz::storedFields(settings),
                     "imported settings export differently");
  }

  // The read's result is ignored, so whatever it left in macros is exported and compared.
  kov::MacroStore macros;
  (void)kov::readUserMacroFile(ini, "picked", macros);
  if (kov::writeUserMacroFile(ini, "exported.dat", macros)) {
    kov::MacroStore again;
    (void)kov::readUserMacroFile(ini, "exported.dat", again);
    for (int i = 0; i < macros.userMacroCount; ++i)
      kov::fuzz::check(*again.userMacro(i) == *macros.userMacro(i), "imported macros export differently");
  }
  return 0;
}
