#include "macros/macro_file.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "common/text.hpp"

namespace kov {

namespace {

constexpr std::size_t kStepFieldsStart = STEPS_OFFSET;  // fields 44 + 4k onwards are step slots

// Record offset of the byte that file field f holds (f = 0..1063), and whether it is a step
// code (stored as a virtual key in the file).
struct FieldTarget {
  std::size_t offset;
  bool isCode;
};

constexpr FieldTarget fieldTarget(std::size_t f) {
  if (f < kStepFieldsStart) return {f, false};
  const std::size_t k = (f - kStepFieldsStart) / 4;
  switch ((f - kStepFieldsStart) % 4) {
    case 0: return {STEPS_OFFSET + 2 * k, true};
    case 1: return {STEPS_OFFSET + 2 * k + 1, false};
    case 2: return {DELAYS_OFFSET + 2 * k, false};
    default: return {DELAYS_OFFSET + 2 * k + 1, false};
  }
}

// Every record byte is the target of exactly one field.
consteval bool fieldsCoverTheRecord() {
  std::array<int, MACRO_RECORD_SIZE> hits{};
  for (std::size_t f = 0; f < MACRO_RECORD_SIZE; ++f) ++hits[fieldTarget(f).offset];
  return std::all_of(hits.begin(), hits.end(), [](int h) { return h == 1; });
}
static_assert(fieldsCoverTheRecord());

void appendField(std::string& out, std::uint8_t value) {
  out += static_cast<char>('0' + value / 100);
  out += static_cast<char>('0' + value / 10 % 10);
  out += static_cast<char>('0' + value % 10);
}

std::string macroKey(int i) { return std::to_string(i); }

struct ParsedFile {
  MacroFileStatus status = MacroFileStatus::Read;
  int count = 0;
  std::vector<MacroRecord> records;
};

// Reads count and records; `slots` is the room in the target table. A macroNum outside
// 0..slots would index outside the table, so it is clamped to it.
ParsedFile parseMacroFile(const IniFiles& ini, const std::string& path, int slots) {
  ParsedFile parsed;
  if (!ini.exists(path)) parsed.status = MacroFileStatus::Missing;
  const IniDocument doc = ini.read(path);  // empty for a missing file: every read below is ""
  const std::int32_t macroNum = parseDecimal(doc.get(MACRO_SECTION, MACRO_COUNT_KEY, MACRO_COUNT_BUFFER_CHARS));
  parsed.count = std::clamp<std::int32_t>(macroNum, 0, slots);
  parsed.records.reserve(static_cast<std::size_t>(parsed.count));
  for (int i = 0; i < parsed.count; ++i)
    parsed.records.push_back(decodeMacroValue(doc.get(MACRO_SECTION, macroKey(i), MACRO_VALUE_CHARS + 1)));
  return parsed;
}

}  // namespace

std::string encodeMacroValue(const MacroRecord& record) {
  std::string out;
  out.reserve(MACRO_VALUE_CHARS);
  for (std::size_t f = 0; f < MACRO_RECORD_SIZE; ++f) {
    const auto target = fieldTarget(f);
    const std::uint8_t byte = record.bytes[target.offset];
    appendField(out, target.isCode ? keyCodeToVirtualKey(byte) : byte);
  }
  return out;
}

MacroRecord decodeMacroValue(std::string_view value) {
  // Field positions count characters (UTF-16 units, the unit the format was defined in), not
  // bytes: a stray non-ASCII character takes one position, as it does in the file's text.
  std::u16string units = utf8ToUtf16(value);
  if (units.size() > MACRO_VALUE_CHARS) units.resize(MACRO_VALUE_CHARS);

  MacroRecord record;
  for (std::size_t f = 0; f < MACRO_RECORD_SIZE; ++f) {
    const std::size_t start = f * MACRO_FIELD_DIGITS;
    std::array<char, MACRO_FIELD_DIGITS> field{};
    std::size_t length = 0;
    for (; length < MACRO_FIELD_DIGITS && start + length < units.size(); ++length) {
      const char16_t unit = units[start + length];
      field[length] = unit < 0x80 ? static_cast<char>(unit) : '?';  // not a digit, not a blank
    }
    const std::int32_t number = parseDecimal(std::string_view(field.data(), length));
    const auto byte = static_cast<std::uint8_t>(static_cast<std::uint32_t>(number) & 0xFFu);
    const auto target = fieldTarget(f);
    record.bytes[target.offset] = target.isCode ? virtualKeyToKeyCode(byte) : byte;
  }
  return record;
}

MacroFileStatus readUserMacroFile(const IniFiles& ini, const std::string& path, MacroStore& store) {
  ParsedFile parsed = parseMacroFile(ini, path, MAX_USER_MACROS);
  std::lock_guard lock(store.mutex);
  for (std::size_t i = 0; i < parsed.records.size(); ++i) store.userMacros[i] = parsed.records[i];
  store.userMacroCount = static_cast<std::int16_t>(parsed.count);
  store.currentMacroIndex = parsed.count > 0 ? parsed.count - 1 : 0;
  return parsed.status;
}

MacroFileStatus readConstMacroFile(const IniFiles& ini, const std::string& path, MacroStore& store) {
  ParsedFile parsed = parseMacroFile(ini, path, MAX_CONST_MACROS);
  std::lock_guard lock(store.mutex);
  for (std::size_t i = 0; i < parsed.records.size(); ++i) store.constMacros[i] = parsed.records[i];
  store.constMacroCount = parsed.count;
  return parsed.status;
}

bool writeUserMacroFile(IniFiles& ini, const std::string& path, const MacroStore& store) {
  std::vector<std::pair<std::string, std::string>> entries;
  {
    std::lock_guard lock(store.mutex);
    const int count = std::clamp<int>(store.userMacroCount, 0, MAX_USER_MACROS);
    entries.reserve(static_cast<std::size_t>(count) + 1);
    entries.emplace_back(MACRO_COUNT_KEY, std::to_string(count));
    for (int i = 0; i < count; ++i)
      entries.emplace_back(macroKey(i), encodeMacroValue(store.userMacros[static_cast<std::size_t>(i)]));
  }
  return ini.setStrings(path, MACRO_SECTION, entries);
}

MacroResetResult resetMacrosToDefaults(IniFiles& ini, const std::string& defaultsPath,
                                       const std::string& userFilePath, MacroStore& store) {
  MacroResetResult result;
  result.defaults = readUserMacroFile(ini, defaultsPath, store);
  result.written = writeUserMacroFile(ini, userFilePath, store);
  return result;
}

}  // namespace kov
