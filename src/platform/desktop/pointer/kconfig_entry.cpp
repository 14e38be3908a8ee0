/*
 * Edits KConfig text as lines: split at newlines, the group found by its trimmed header line, the
 * key's line replaced or a line inserted, then every line joined back ending in a newline.
 * kconfigGroupHeader builds the header that withKConfigEntry looks for.
 */
#include "platform/desktop/pointer/kconfig_entry.hpp"

#include <algorithm>

namespace kov {

namespace {

std::string_view trimmed(std::string_view line) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
  while (!line.empty() && blank(line.front())) line.remove_prefix(1);
  while (!line.empty() && blank(line.back())) line.remove_suffix(1);
  return line;
}

std::vector<std::string> splitLines(std::string_view text) {
  std::vector<std::string> lines;
  while (!text.empty()) {
    const auto end = text.find('\n');
    lines.emplace_back(text.substr(0, end));
    // A trailing newline adds no empty line ("a\n" gives one line), so the output, which ends
    // every line in one, keeps the count.
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

bool isKeyLine(std::string_view line, std::string_view key) {
  line = trimmed(line);
  if (!line.starts_with(key)) return false;
  // Blanks may stand between key and '='; a longer key sharing the prefix, such as "speedX=1" for
  // "speed", fails here.
  return trimmed(line.substr(key.size())).starts_with('=');
}

}  // namespace

std::optional<std::string> kconfigGroupHeader(const std::vector<std::string>& names) {
  std::string header;
  for (const std::string& name : names) {
    const bool plain = !name.empty() && name.front() != ' ' && name.back() != ' ' &&
                       std::none_of(name.begin(), name.end(), [](char c) {
                         return c == '[' || c == ']' || c == '\\' || static_cast<unsigned char>(c) < 0x20;
                       });
    if (!plain) return std::nullopt;
    header += '[' + name + ']';
  }
  return header;
}

std::string withKConfigEntry(std::string_view text, std::string_view header, std::string_view key,
                             std::string_view value) {
  std::vector<std::string> lines = splitLines(text);
  const std::string entry = std::string(key) + '=' + std::string(value);
  const auto start = std::find_if(lines.begin(), lines.end(), [&](const auto& l) { return trimmed(l) == header; });
  if (start == lines.end()) {
    // A blank line separates the new group from a last line that has text.
    if (!lines.empty() && !trimmed(lines.back()).empty()) lines.emplace_back();
    lines.emplace_back(header);
    lines.push_back(entry);
  } else {
    const auto end = std::find_if(start + 1, lines.end(), [](const auto& l) { return trimmed(l).starts_with('['); });
    const auto existing = std::find_if(start + 1, end, [&](const auto& l) { return isKeyLine(l, key); });
    if (existing != end) {
      *existing = entry;
    } else {
      auto last = end;  // after the group's last non-blank line
      while (last - 1 != start && trimmed(*(last - 1)).empty()) --last;
      lines.insert(last, entry);
    }
  }
  std::string out;
  for (const auto& line : lines) out += line + '\n';
  return out;
}

}  // namespace kov
