#include "core/macros/macro_file.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "core/common/text.hpp"

namespace kov {

namespace {

constexpr std::size_t kStepFieldsStart = kStepsOffset;  // fields 44 + 4k onwards are step slots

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
    case 0:
      return {kStepsOffset + 2 * k, true};
    case 1:
      return {kStepsOffset + 2 * k + 1, false};
    case 2:
      return {kDelaysOffset + 2 * k, false};
    default:
      return {kDelaysOffset + 2 * k + 1, false};
  }
}

// Every record byte is the target of exactly one field.
consteval bool fieldsCoverTheRecord() {
  std::array<int, kMacroRecordSize> hits{};
  for (std::size_t f = 0; f < kMacroRecordSize; ++f) ++hits[fieldTarget(f).offset];
  return std::all_of(hits.begin(), hits.end(), [](int h) { return h == 1; });
}
static_assert(fieldsCoverTheRecord());

void appendField(std::string& out, std::uint8_t value) {
  out += static_cast<char>('0' + value / 100);
  out += static_cast<char>('0' + value / 10 % 10);
  out += static_cast<char>('0' + value % 10);
}

std::string macroKey(int i) { return std::to_string(i); }

// A record that cannot be read: its key is missing, or its value is shorter than a record's
// kMacroValueChars characters (a file cut short) or is not text (binary data). Odd fields in a
// whole, textual value are no damage: decodeMacroValue reads them leniently.
bool readableValue(std::optional<std::string_view> value) {
  if (!value || !isValidUtf8(*value)) return false;
  if (std::any_of(value->begin(), value->end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; }))
    return false;
  return utf8ToUtf16(*value).size() >= kMacroValueChars;
}

struct ParsedFile {
  MacroFileRead read;
  std::vector<MacroRecord> records;  // the readable ones, in file order
};

// Stands in for an unreadable record that readable ones follow: buttons name macros by their
// slot, so the macros after it must keep theirs. It has no steps, and a name, so it is never
// a blank row.
MacroRecord damagedPlaceholder() {
  MacroRecord record;
  record.setNameUtf8("(damaged)");
  return record;
}

// The count a file claims, read through its short buffer; nothing when the key is missing or
// its value does not start with a digit (a sign included: no count is negative).
std::optional<std::int32_t> macroCount(const IniDocument& doc) {
  if (!doc.find(kMacroSection, kMacroCountKey)) return std::nullopt;
  const std::string buffered = doc.get(kMacroSection, kMacroCountKey, kMacroCountBufferChars);
  const std::string_view count = trimBlanks(buffered);
  if (count.empty() || count.front() < '0' || count.front() > '9') return std::nullopt;
  return parseDecimal(count);
}

ParsedFile unreadableFile() { return {{MacroFileStatus::Unreadable, 0}, {}}; }

// Reads the records a file claims; `slots` is the room in the target table. A macroNum above
// it would index outside the table, so it is clamped to it. Unreadable records at the end
// are left out; one that readable records follow keeps its slot as an empty, named macro.
ParsedFile parseMacroDocument(const IniDocument& doc, int slots) {
  ParsedFile parsed;
  const std::optional<std::int32_t> macroNum = macroCount(doc);
  if (!macroNum) return unreadableFile();
  const int count = std::clamp<std::int32_t>(*macroNum, 0, slots);
  parsed.records.reserve(static_cast<std::size_t>(count));
  int pendingGaps = 0;
  for (int i = 0; i < count; ++i) {
    const auto value = doc.find(kMacroSection, macroKey(i));
    if (readableValue(value)) {
      parsed.records.insert(parsed.records.end(), static_cast<std::size_t>(pendingGaps), damagedPlaceholder());
      pendingGaps = 0;
      parsed.records.push_back(decodeMacroValue(*value));
    } else {
      ++parsed.read.skipped;
      ++pendingGaps;
    }
  }
  if (parsed.read.skipped > 0) parsed.read.status = MacroFileStatus::Damaged;
  return parsed;
}

ParsedFile parseMacroFile(const IniFiles& ini, const std::string& path, int slots) {
  const IniFiles::CheckedRead file = ini.readChecked(path);
  switch (file.status) {
    case ReadStatus::Ok:
      return parseMacroDocument(file.doc, slots);
    case ReadStatus::Missing:
      return {{MacroFileStatus::Missing, 0}, {}};
    case ReadStatus::TooLarge:
    case ReadStatus::Error:
      break;
  }
  return unreadableFile();  // nothing of it could be read
}

void setUserMacros(MacroStore& store, const std::vector<MacroRecord>& records) {
  std::lock_guard lock(store.mutex);
  for (std::size_t i = 0; i < records.size(); ++i) store.userMacros[i] = records[i];
  const int count = static_cast<int>(records.size());
  store.userMacroCount = static_cast<std::int16_t>(count);
  store.currentMacroIndex = count > 0 ? count - 1 : 0;
}

}  // namespace

std::string encodeMacroValue(const MacroRecord& record) {
  std::string out;
  out.reserve(kMacroValueChars);
  for (std::size_t f = 0; f < kMacroRecordSize; ++f) {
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
  if (units.size() > kMacroValueChars) units.resize(kMacroValueChars);

  MacroRecord record;
  for (std::size_t f = 0; f < kMacroRecordSize; ++f) {
    const std::size_t start = f * kMacroFieldDigits;
    std::array<char, kMacroFieldDigits> field{};
    std::size_t length = 0;
    for (; length < kMacroFieldDigits && start + length < units.size(); ++length) {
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

MacroFileRead readUserMacroFile(const IniFiles& ini, const std::string& path, MacroStore& store) {
  const ParsedFile parsed = parseMacroFile(ini, path, kMaxUserMacros);
  setUserMacros(store, parsed.records);
  return parsed.read;
}

MacroFileRead readConstMacroFile(const IniFiles& ini, const std::string& path, MacroStore& store) {
  const ParsedFile parsed = parseMacroFile(ini, path, kMaxConstMacros);
  std::lock_guard lock(store.mutex);
  for (std::size_t i = 0; i < parsed.records.size(); ++i) store.constMacros[i] = parsed.records[i];
  store.constMacroCount = static_cast<int>(parsed.records.size());
  return parsed.read;
}

MacroFileStatus checkMacroFile(const IniFiles& ini, const std::string& path) {
  return parseMacroFile(ini, path, kMaxUserMacros).read.status;
}

ImportResult importMacroFile(const IniFiles& ini, const std::string& path, MacroStore& store) {
  const ImportedFile imported = readImportedFile(ini, path);
  if (imported.result != ImportResult::Loaded) return imported.result;
  if (!macroCount(imported.doc)) return ImportResult::NoContent;
  const ParsedFile parsed = parseMacroDocument(imported.doc, kMaxUserMacros);
  if (parsed.read.status != MacroFileStatus::Read) return ImportResult::Incomplete;
  setUserMacros(store, parsed.records);
  return ImportResult::Loaded;
}

WriteCheck writeUserMacroFile(IniFiles& ini, const std::string& path, const MacroStore& store, bool fromScratch) {
  std::vector<std::pair<std::string, std::string>> entries;
  {
    std::lock_guard lock(store.mutex);
    const int count = std::clamp<int>(store.userMacroCount, 0, kMaxUserMacros);
    entries.reserve(static_cast<std::size_t>(count) + 1);
    entries.emplace_back(kMacroCountKey, std::to_string(count));
    for (int i = 0; i < count; ++i)
      entries.emplace_back(macroKey(i), encodeMacroValue(store.userMacros[static_cast<std::size_t>(i)]));
  }
  return ini.edit(
      path,
      [&entries](IniDocument& doc) {
        for (const auto& [key, value] : entries)
          if (!doc.set(kMacroSection, key, value)) return false;
        return true;
      },
      fromScratch);
}

}  // namespace kov
