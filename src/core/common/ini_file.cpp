/*
 * Parses INI bytes into an IniDocument of lines that each keep their own text and line ending, so
 * a file rewritten after set or remove changes only where edited. A UTF-16 LE file is decoded to
 * UTF-8 on reading and is written back as UTF-8; a UTF-8 BOM is kept. The document indexes its
 * section headers in headers_, which remove and set shift to match each line they erase or insert.
 * IniFiles does all file access through the FileStore under one mutex; update reads, edits and
 * replaces the whole file, and refuses to write when an existing file could not be read.
 */
#include "core/common/ini_file.hpp"

#include <system_error>

#include "core/common/text.hpp"

namespace kov {

namespace {

// Stripped by fromBytes and recorded in utf8Bom_, then written back by toBytes.
constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

// Pairs bytes little-endian into code units; the i + 1 bound drops an odd last byte. For example,
// bytes 41 00 42 give the single unit U+0041.
std::string decodeUtf16Le(std::string_view bytes) {
  std::u16string units;
  units.reserve(bytes.size() / 2);
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
    units +=
        static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) | (static_cast<unsigned char>(bytes[i + 1]) << 8));
  return utf16ToUtf8(units);
}

// "[name]" (leading blanks allowed) gives name; anything else is not a section header.
std::optional<std::string_view> sectionName(std::string_view line) {
  // Text after the first ']' is ignored, so "[Macros] ; note" names Macros; "[]" gives an empty
  // name and "[a" is no header.
  line = trimBlanks(line);
  if (line.empty() || line.front() != '[') return std::nullopt;
  const auto close = line.find(']');
  if (close == std::string_view::npos) return std::nullopt;
  return trimBlanks(line.substr(1, close - 1));
}

bool isComment(std::string_view line) {
  line = trimBlanks(line);
  return !line.empty() && (line.front() == ';' || line.front() == '#');
}

bool hasLineBreak(std::string_view text) { return text.find_first_of("\r\n") != std::string_view::npos; }

// A key line that would read as a comment, or as a section header once its value holds a ']',
// could never be found again.
bool readsAsOtherLine(std::string_view key) {
  key = trimBlanks(key);
  return isComment(key) || (!key.empty() && key.front() == '[');
}

}  // namespace

// A header is tested before an entry, so "[a=b]" is a section named a=b, and a line starting with
// ';' or '#' is Other even when it holds '='. The name is stored as an offset and length into
// text_; an Other line gets an empty span at 0.
void IniDocument::Line::classify() {
  const std::string_view line = text_;
  std::string_view name;
  if (const auto section = sectionName(line)) {
    kind_ = Kind::SectionHeader;
    name = *section;
  } else if (const auto eq = line.find('='); eq != std::string_view::npos && !isComment(line)) {
    kind_ = Kind::Entry;
    name = trimBlanks(line.substr(0, eq));
  } else {
    kind_ = Kind::Other;
    name = line.substr(0, 0);
  }
  nameStart_ = static_cast<std::size_t>(name.data() - line.data());
  nameLength_ = name.size();
}

IniDocument IniDocument::fromBytes(std::string_view bytes) {
  IniDocument doc;
  std::string decoded;
  // After an FF FE mark the rest is decoded to UTF-8 and utf8Bom_ stays false, so toBytes writes
  // the file back as UTF-8 without a mark.
  if (bytes.size() >= 2 && bytes[0] == '\xFF' && bytes[1] == '\xFE') {
    decoded = decodeUtf16Le(bytes.substr(2));
    bytes = decoded;
  } else if (bytes.substr(0, kUtf8Bom.size()) == kUtf8Bom) {
    doc.utf8Bom_ = true;
    bytes.remove_prefix(kUtf8Bom.size());
  }

  // Only the first LF decides: without a CR before it, crlf_ is cleared, and an unterminated last
  // line then gets LF. Every other line keeps the ending it had.
  const auto firstBreak = bytes.find('\n');
  if (firstBreak != std::string_view::npos && (firstBreak == 0 || bytes[firstBreak - 1] != '\r')) doc.crlf_ = false;

  std::size_t start = 0;
  // Input ending in LF gives no empty last line: "a\nb\n" yields "a" and "b", both with LF, and
  // stops once start reaches 4.
  while (start < bytes.size()) {
    auto end = bytes.find('\n', start);
    const bool terminated = end != std::string_view::npos;
    if (!terminated) end = bytes.size();
    auto line = bytes.substr(start, end - start);
    // Only the one CR of a CR LF belongs to the line ending; further CRs are text. A last line
    // without LF but ending in CR is taken as ended by CR LF.
    const bool crlf = !line.empty() && line.back() == '\r';
    if (crlf) line.remove_suffix(1);
    doc.lines_.emplace_back(std::string(line), crlf || (!terminated && doc.crlf_));
    // Header indices are recorded in file order, which findSection relies on to end a span at the
    // next header.
    if (doc.lines_.back().isSectionHeader()) doc.headers_.push_back(doc.lines_.size() - 1);
    start = end + 1;
  }
  return doc;
}

// An odd byte count after FF FE cannot be whole UTF-16 units; a NUL in either encoding marks the
// data as binary.
bool IniDocument::isText(std::string_view bytes) {
  if (bytes.size() >= 2 && bytes[0] == '\xFF' && bytes[1] == '\xFE') {
    bytes.remove_prefix(2);
    if (bytes.size() % 2 != 0) return false;
    std::u16string units;
    units.reserve(bytes.size() / 2);
    for (std::size_t i = 0; i < bytes.size(); i += 2)
      units +=
          static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) | (static_cast<unsigned char>(bytes[i + 1]) << 8));
    return units.find(u'\0') == std::u16string::npos && isValidUtf16(units);
  }
  return bytes.find('\0') == std::string_view::npos && isValidUtf8(bytes);
}

// Names match ignoring case; with duplicate headers only the first counts. The span runs to the
// next header or the end of lines_.
std::optional<IniDocument::SectionSpan> IniDocument::findSection(std::string_view section) const {
  for (std::size_t h = 0; h < headers_.size(); ++h) {
    const std::size_t i = headers_[h];
    if (!equalsIgnoreCase(lines_[i].name(), section)) continue;
    return SectionSpan{i, h + 1 < headers_.size() ? headers_[h + 1] : lines_.size()};
  }
  return std::nullopt;
}

// Only lines between the header and the span end are searched; the first matching key wins.
std::optional<std::size_t> IniDocument::findKeyLine(const SectionSpan& span, std::string_view key) const {
  for (std::size_t i = span.header + 1; i < span.end; ++i) {
    if (lines_[i].hasKey() && equalsIgnoreCase(lines_[i].name(), key)) return i;
  }
  return std::nullopt;
}

bool IniDocument::hasSection(std::string_view section) const { return findSection(section).has_value(); }

std::optional<std::string_view> IniDocument::find(std::string_view section, std::string_view key) const {
  const auto span = findSection(section);
  if (!span) return std::nullopt;
  const auto line = findKeyLine(*span, key);
  if (!line) return std::nullopt;
  const std::string_view text = lines_[*line].text();
  // The value is everything after the first '=', trimmed, so "k = a=b" gives "a=b".
  return trimBlanks(text.substr(text.find('=') + 1));
}

std::string IniDocument::get(std::string_view section, std::string_view key, std::size_t bufferChars) const {
  const auto value = find(section, key);
  // At most bufferChars - 1 characters are kept, and a size of zero gives an empty string.
  if (!value || bufferChars == 0) return {};
  return std::string(firstChars(*value, bufferChars - 1));
}

// The views point into the document's lines, so a later set or remove can leave them dangling.
std::vector<std::pair<std::string_view, std::string_view>> IniDocument::entries(std::string_view section) const {
  std::vector<std::pair<std::string_view, std::string_view>> found;
  const auto span = findSection(section);
  if (!span) return found;
  for (std::size_t i = span->header + 1; i < span->end; ++i) {
    if (!lines_[i].hasKey()) continue;
    const std::string_view text = lines_[i].text();
    found.emplace_back(lines_[i].name(), trimBlanks(text.substr(text.find('=') + 1)));
  }
  return found;
}

bool IniDocument::remove(std::string_view section, std::string_view key) {
  const auto span = findSection(section);
  if (!span) return false;
  const auto line = findKeyLine(*span, key);
  if (!line) return false;
  // Only the first matching line goes; headers after it move down one so they still index their
  // lines.
  lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(*line));
  for (auto& header : headers_)
    if (header > *line) --header;
  return true;
}

// Refuses what would not read back as written: a line break would split the line, ']' in a section
// name would end its header early, '=' in a key would move the split, and a blank key or one read
// as a comment or header could never be found.
bool IniDocument::set(std::string_view section, std::string_view key, std::string_view value) {
  if (hasLineBreak(section) || hasLineBreak(key) || hasLineBreak(value) ||
      section.find(']') != std::string_view::npos || key.find('=') != std::string_view::npos ||
      trimBlanks(key).empty() || readsAsOtherLine(key))
    return false;

  std::string entry;
  entry.append(key).append("=").append(value);
  const auto span = findSection(section);
  // A missing section is appended at the end, behind one blank line unless the document is empty.
  if (!span) {
    // Drop trailing empty lines so the new section gets exactly one blank line before it.
    while (!lines_.empty() && trimBlanks(lines_.back().text()).empty()) lines_.pop_back();
    if (!lines_.empty()) lines_.push_back(newLine({}));
    // Pushed before the header line, so it holds that line's index.
    headers_.push_back(lines_.size());
    lines_.push_back(newLine("[" + std::string(section) + "]"));
    lines_.push_back(newLine(std::move(entry)));
    return true;
  }
  if (const auto line = findKeyLine(*span, key)) {
    Line& found = lines_[*line];
    // Rebuilt from the stored name: the key keeps the file's own case (the lookup ignores case),
    // but blanks around '=' are dropped, so "Key = 1" set to 2 becomes "Key=2".
    found.setText(std::string(found.name()).append("=").append(value));
    return true;
  }
  // After the last non-blank line of the section, so blank separators stay in front of the
  // next section.
  std::size_t insertAt = span->end;
  while (insertAt > span->header + 1 && trimBlanks(lines_[insertAt - 1].text()).empty()) --insertAt;
  lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(insertAt), newLine(std::move(entry)));
  // For example, a header at 0, then "a=1", a blank line and a header at 3: insertAt walks back to
  // 2, and the header at 3 becomes 4. The section's own header lies before insertAt and stays.
  for (auto& header : headers_)
    if (header >= insertAt) ++header;
  return true;
}

std::string IniDocument::toBytes() const {
  std::string out;
  // Text that itself begins with U+FEFF (a UTF-16 file with a doubled BOM) gets a BOM in front,
  // or the next read would take its first character for one.
  const bool textStartsWithBom = !lines_.empty() && lines_.front().text().starts_with(kUtf8Bom);
  if (utf8Bom_ || textStartsWithBom) out += kUtf8Bom;
  // Each line, the last included, gets its own ending, so a non-empty document always ends with a
  // line break.
  for (const auto& line : lines_) out.append(line.text()).append(line.crlf ? "\r\n" : "\n");
  return out;
}

std::string IniFiles::getString(const std::string& path, std::string_view section, std::string_view key,
                                std::size_t bufferChars) const {
  // Reads and parses the file anew on every call.
  return read(path).get(section, key, bufferChars);
}

IniDocument IniFiles::read(const std::string& path) const {
  std::lock_guard lock(mutex_);
  const auto content = store_.read(path, kMaxFileBytes);
  // Any failed read, missing or not, gives an empty document, so lookups then find nothing.
  if (content.status != ReadStatus::Ok) return {};
  return IniDocument::fromBytes(content.bytes);
}

IniFiles::CheckedRead IniFiles::readChecked(const std::string& path, std::size_t maxBytes) const {
  std::lock_guard lock(mutex_);
  const auto content = store_.read(path, maxBytes);
  CheckedRead result;
  result.status = content.status;
  if (content.status != ReadStatus::Ok) return result;
  result.text = IniDocument::isText(content.bytes);
  // The bytes are parsed even when they fail the text check; the caller decides from text.
  result.doc = IniDocument::fromBytes(content.bytes);
  return result;
}

namespace {

// Why a file that had to be read before a write could not be: too large, or a cause the read
// does not name (no words rather than misleading ones).
WriteCheck unreadable(ReadStatus status) {
  // file_too_large matches none of the problems writeCheckOf names, so it comes back as Other with
  // the system's message.
  if (status == ReadStatus::TooLarge) return writeCheckOf(std::make_error_code(std::errc::file_too_large));
  return {WriteProblem::Other, {}};
}

// A change the document refused (a key or value it cannot hold): no system error to name.
WriteCheck refusedChange() { return {WriteProblem::Other, {}}; }

}  // namespace

FileContent IniFiles::readBytes(const std::string& path) const {
  std::lock_guard lock(mutex_);
  return store_.read(path, kMaxFileBytes);
}

WriteCheck IniFiles::copyFile(const std::string& from, const std::string& to) {
  std::lock_guard lock(mutex_);
  const auto content = store_.read(from, kMaxFileBytes);
  // A missing source also lands here, as Other with no detail.
  if (content.status != ReadStatus::Ok) return unreadable(content.status);
  return store_.replace(to, content.bytes);
}

bool IniFiles::exists(const std::string& path) const {
  std::lock_guard lock(mutex_);
  return store_.exists(path);
}

WriteCheck IniFiles::setString(const std::string& path, std::string_view section, std::string_view key,
                               std::string_view value) {
  return update(path, [&](IniDocument& doc) { return doc.set(section, key, value); });
}

WriteCheck IniFiles::setStrings(const std::string& path, std::string_view section,
                                const std::vector<std::pair<std::string, std::string>>& entries) {
  // Stops at the first refused entry and writes nothing, not even the entries already set in the
  // document.
  return update(path, [&](IniDocument& doc) {
    for (const auto& [key, value] : entries)
      if (!doc.set(section, key, value)) return false;
    return true;
  });
}

WriteCheck IniFiles::removeString(const std::string& path, std::string_view section, std::string_view key) {
  return update(path, [&](IniDocument& doc) {
    (void)doc.remove(section, key);  // absent already: the file is rewritten as it was
    return true;
  });
}

WriteCheck IniFiles::edit(const std::string& path, const std::function<bool(IniDocument&)>& change, bool fromScratch) {
  return update(path, change, fromScratch);
}

WriteCheck IniFiles::update(const std::string& path, const std::function<bool(IniDocument&)>& edit, bool fromScratch) {
  // The lock covers read, edit and replace, so two updates through this object cannot lose each
  // other's change.
  std::lock_guard lock(mutex_);
  IniDocument doc;
  if (fromScratch) {
    // From scratch, the old file is neither read nor kept.
    if (!edit(doc)) return refusedChange();
    return store_.replace(path, doc.toBytes());
  }
  const auto content = store_.read(path, kMaxFileBytes);
  // A missing file starts as an empty document, so the edit creates it.
  if (content.status == ReadStatus::Ok) {
    doc = IniDocument::fromBytes(content.bytes);
  } else if (content.status != ReadStatus::Missing) {
    return unreadable(content.status);  // never replace a file we could not read: its content would be lost
  }
  if (!edit(doc)) return refusedChange();
  return store_.replace(path, doc.toBytes());
}

}  // namespace kov
