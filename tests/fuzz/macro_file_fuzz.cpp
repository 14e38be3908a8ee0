// The macro file reader (user, constant and default macro files): never fails, whatever the
// bytes; macros it read are written and read back record for record.

#include <cstdint>
#include <string>

#include "core/common/ini_file.hpp"
#include "fuzz_support.hpp"
#include "core/macros/macro_file.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  kov::fuzz::MemoryFileStore store;
  store.files["in.dat"] = std::string(reinterpret_cast<const char*>(data), size);
  kov::IniFiles ini(store);

  kov::MacroStore macros;
  (void)kov::readConstMacroFile(ini, "in.dat", macros);
  (void)kov::readUserMacroFile(ini, "in.dat", macros);
  if (!kov::writeUserMacroFile(ini, "out.dat", macros)) return 0;

  kov::MacroStore again;
  (void)kov::readUserMacroFile(ini, "out.dat", again);
  kov::fuzz::check(again.userMacroCount == macros.userMacroCount, "the macro count changed");
  for (int i = 0; i < macros.userMacroCount; ++i)
    kov::fuzz::check(*again.userMacro(i) == *macros.userMacro(i), "a macro changed across write and read");
  return 0;
}
