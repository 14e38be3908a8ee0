// The INI reader and writer: whatever the bytes, reading never fails; text the writer wrote
// reads back with the same keys and values and is written again byte for byte; a value set
// reads back as set.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/common/ini_file.hpp"
#include "core/common/text.hpp"
#include "fuzz_support.hpp"

namespace {

using kov::IniDocument;
using kov::fuzz::check;

// Section and key names as a plain reader of the text would see them: enough to probe both
// documents with the same names.
std::vector<std::pair<std::string, std::string>> namesIn(std::string_view text) {
  std::vector<std::pair<std::string, std::string>> names;
  std::string section;
  std::size_t start = 0;
  while (start < text.size() && names.size() < 64) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = kov::trimBlanks(text.substr(start, end - start));
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (!line.empty() && line.front() == '[' && line.find(']') != std::string_view::npos) {
      section = std::string(kov::trimBlanks(line.substr(1, line.find(']') - 1)));
    } else if (const auto eq = line.find('='); eq != std::string_view::npos) {
      names.emplace_back(section, std::string(kov::trimBlanks(line.substr(0, eq))));
    }
    start = end + 1;
  }
  return names;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  IniDocument first = IniDocument::fromBytes(input);
  const std::string written = first.toBytes();

  const IniDocument second = IniDocument::fromBytes(written);
  check(second.toBytes() == written, "written text is not written again byte for byte");
  for (const auto& [section, key] : namesIn(written)) {
    check(first.find(section, key) == second.find(section, key), "a value changed across write and read");
  }

  // Set one value taken from the input itself and read it back.
  const std::size_t cut = size / 3;
  // Names are matched trimmed, as the program's own constant names are written.
  const std::string_view section = kov::trimBlanks(input.substr(0, std::min<std::size_t>(cut, 8)));
  const std::string_view key = kov::trimBlanks(input.substr(cut, std::min<std::size_t>(cut, 8)));
  const std::string_view value = input.substr(2 * cut);
  if (first.set(section, key, value)) {
    const IniDocument reread = IniDocument::fromBytes(first.toBytes());
    const auto found = reread.find(section, key);
    check(found.has_value() && *found == kov::trimBlanks(value), "a value set does not read back");
  }
  return 0;
}
