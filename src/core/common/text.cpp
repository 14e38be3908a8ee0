/*
 * Implements the shared text helpers on top of one UTF-8 decoder, sequenceLength, which
 * firstChars, isValidUtf8 and utf8ToUtf16 all step through text with; appendUtf8 is its encoder
 * and serves utf16ToUtf8. The decoder never reads past the view and turns each bad byte into a
 * one-byte U+FFFD, so every walk advances by at least one byte and ends. The other helpers
 * (decimal parsing, trimming, ASCII folding, hex and pattern filling) are independent byte loops.
 */
#include "core/common/text.hpp"

#include <limits>

namespace kov {

namespace {

bool isSpace(char c) noexcept { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// Only A to Z fold; bytes 0x80 and up, the parts of multi-byte UTF-8, stay as they are, so
// non-ASCII names compare byte for byte.
char foldAscii(char c) noexcept { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Length of the UTF-8 sequence that starts at text[i], or 1 for an invalid byte.
std::size_t sequenceLength(std::string_view text, std::size_t i, char32_t* out) noexcept {
  const auto b0 = static_cast<unsigned char>(text[i]);
  std::size_t len = 0;
  char32_t cp = 0;
  char32_t min = 0;
  if (b0 < 0x80) {
    if (out) *out = b0;
    return 1;
  } else if ((b0 & 0xE0) == 0xC0) {
    // The lead byte's low bits start the code point; min is the smallest value that needs this
    // length, so an overlong form is caught below.
    len = 2, cp = b0 & 0x1F, min = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    len = 3, cp = b0 & 0x0F, min = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    len = 4, cp = b0 & 0x07, min = 0x10000;
  } else {
    // A continuation byte (10xxxxxx) or 0xF8 to 0xFF cannot start a sequence.
    if (out) *out = 0xFFFD;
    return 1;
  }
  // A sequence cut off by the end of the text consumes only its lead byte, so the caller resumes
  // at the next byte.
  if (i + len > text.size()) {
    if (out) *out = 0xFFFD;
    return 1;
  }
  for (std::size_t k = 1; k < len; ++k) {
    const auto b = static_cast<unsigned char>(text[i + k]);
    // Only the lead byte is consumed, so the byte that broke the sequence is decoded on its own
    // next.
    if ((b & 0xC0) != 0x80) {
      if (out) *out = 0xFFFD;
      return 1;
    }
    cp = (cp << 6) | (b & 0x3F);
  }
  // Example: C0 80 decodes to 0, below min 0x80, so it becomes U+FFFD yet still consumes two
  // bytes; isValidUtf8 tells it apart from a real U+FFFD by its bytes.
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
  if (out) *out = cp;
  return len;
}

void appendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

}  // namespace

std::int32_t parseDecimal(std::string_view text) noexcept {
  std::size_t i = 0;
  while (i < text.size() && isSpace(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  // limit is 2^31, so the accumulator stops one past INT32_MAX and value * 10 stays well within
  // int64.
  constexpr std::int64_t limit = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
  std::int64_t value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = value * 10 + (text[i] - '0');
    if (value > limit) value = limit;
  }
  // 2^31 negated is exactly INT32_MIN, so "-99999999999" gives -2147483648, while "3000000000"
  // saturates to 2147483647.
  if (negative) return static_cast<std::int32_t>(-value);
  return static_cast<std::int32_t>(value >= limit ? limit - 1 : value);
}

// Only spaces and tabs; line breaks and other white space stay.
std::string_view trimBlanks(std::string_view text) noexcept {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

bool equalsIgnoreCase(std::string_view a, std::string_view b) noexcept {
  // Folding never changes a byte's count, so views of different lengths can never match.
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (foldAscii(a[i]) != foldAscii(b[i])) return false;
  return true;
}

std::string_view firstChars(std::string_view utf8, std::size_t maxChars) noexcept {
  std::size_t i = 0;
  // Each step advances at least one byte, so the loop ends; maxChars 0 gives an empty view.
  // Example: "h\xC3\xA9llo" with 2 gives "h\xC3\xA9".
  for (std::size_t n = 0; n < maxChars && i < utf8.size(); ++n) i += sequenceLength(utf8, i, nullptr);
  return utf8.substr(0, i);
}

bool isValidUtf8(std::string_view text) noexcept {
  for (std::size_t i = 0; i < text.size();) {
    char32_t cp = 0;
    const std::size_t len = sequenceLength(text, i, &cp);
    // U+FFFD stands for every invalid sequence; only its own three bytes are valid.
    if (cp == 0xFFFD && text.substr(i, len) != "\xEF\xBF\xBD") return false;
    i += len;
  }
  return true;
}

bool isValidUtf16(std::u16string_view text) noexcept {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t u = text[i];
    if (u >= 0xDC00 && u <= 0xDFFF) return false;  // a low surrogate without its high one
    if (u >= 0xD800 && u <= 0xDBFF) {
      // A high surrogate is valid only with a low one right after it; the pair is consumed
      // together.
      if (i + 1 >= text.size() || text[i + 1] < 0xDC00 || text[i + 1] > 0xDFFF) return false;
      ++i;
    }
  }
  return true;
}

std::u16string utf8ToUtf16(std::string_view utf8) {
  std::u16string out;
  // Each code point takes one or two UTF-16 units but one to four UTF-8 bytes, so the byte count
  // is enough.
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    char32_t cp = 0;
    i += sequenceLength(utf8, i, &cp);
    // Example: U+1F600 less 0x10000 is 0xF600, giving 0xD83D then 0xDE00.
    if (cp >= 0x10000) {
      cp -= 0x10000;
      out += static_cast<char16_t>(0xD800 + (cp >> 10));
      out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
    } else {
      out += static_cast<char16_t>(cp);
    }
  }
  return out;
}

std::string utf16ToUtf8(std::u16string_view utf16) {
  std::string out;
  out.reserve(utf16.size());
  for (std::size_t i = 0; i < utf16.size(); ++i) {
    char32_t cp = utf16[i];
    // A high surrogate followed by a low one combines into one code point; either one alone
    // becomes U+FFFD.
    if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 && utf16[i + 1] <= 0xDFFF) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (utf16[i + 1] - 0xDC00);
      ++i;
    } else if (cp >= 0xD800 && cp <= 0xDFFF) {
      cp = 0xFFFD;
    }
    appendUtf8(out, cp);
  }
  return out;
}

std::string hexBytes(std::span<const std::uint8_t> bytes) {
  constexpr char digits[] = "0123456789ABCDEF";
  std::string out;
  // Three characters per byte covers the two digits and a separator, with one to spare.
  out.reserve(bytes.size() * 3);
  for (const std::uint8_t byte : bytes) {
    // The separator goes only between bytes; no bytes give an empty string.
    if (!out.empty()) out += ' ';
    out += digits[byte >> 4];
    out += digits[byte & 0x0F];
  }
  return out;
}

std::string fillIn(std::string_view pattern, std::initializer_list<std::string_view> values) {
  std::string out;
  out.reserve(pattern.size());
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    // '\0' past the end makes a trailing '%' copy as it is.
    const char next = i + 1 < pattern.size() ? pattern[i + 1] : '\0';
    // For a non-digit n wraps to a large value, but it is read only after the range check.
    const auto n = static_cast<std::size_t>(next - '0');
    // Example: "%2 of %1" with {"3", "5"} gives "5 of 3"; "%3" with two values stays "%3"; "%10"
    // is the first value followed by "0".
    if (pattern[i] == '%' && next >= '1' && next <= '9' && n <= values.size()) {
      out += *(values.begin() + (n - 1));
      ++i;
    } else {
      out += pattern[i];
    }
  }
  return out;
}

}  // namespace kov
