// The skin layout parser: the same bytes stand for every layout file; the loaders never fail and
// never read outside their tables. The language only chooses which file a loader opens, so one
// language's files cover the parsing.

#include <cstdint>
#include <string>

#include "core/common/ini_file.hpp"
#include "fuzz_support.hpp"
#include "core/ui/skin_layout.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  kov::fuzz::MemoryFileStore store;
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  for (const auto file : {kov::SkinLayoutFile::Main, kov::SkinLayoutFile::Colour, kov::SkinLayoutFile::Advanced,
                          kov::SkinLayoutFile::Warning})
    store.files[kov::skinLayoutPath("skins", file, kov::Language::English)] = bytes;
  kov::IniFiles ini(store);

  kov::SkinLayouts layouts;
  const kov::LayoutLoadResult result = kov::loadAllLayouts(ini, "skins", kov::Language::English, layouts);
  kov::fuzz::check(!result.fileMissing, "a layout file that exists reads as missing");
  return 0;
}
