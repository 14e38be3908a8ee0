#pragma once
// Small text helpers shared by every file reader: the decimal conversion that all stored
// numbers go through, blank trimming, ASCII case folding for INI names, and UTF-8/UTF-16.

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

namespace kov {

// Leading white space skipped, an optional sign, then decimal digits up to the first
// non-digit; no digit gives 0. Values beyond the int32 range saturate instead of wrapping,
// so that a hostile file can never trigger signed overflow.
[[nodiscard]] std::int32_t parseDecimal(std::string_view text) noexcept;

// Removes spaces and tabs at both ends.
[[nodiscard]] std::string_view trimBlanks(std::string_view text) noexcept;

// ASCII-only case-insensitive comparison: INI section and key names are ASCII.
[[nodiscard]] bool equalsIgnoreCase(std::string_view a, std::string_view b) noexcept;

// The first maxChars characters (code points) of UTF-8 text, the way a fixed character
// buffer of maxChars + 1 cuts a value. Bytes that are not valid UTF-8 count as one
// character each, so garbage never makes the cut run past the end.
[[nodiscard]] std::string_view firstChars(std::string_view utf8, std::size_t maxChars) noexcept;

// Whether text is well-formed UTF-8 / UTF-16 (no invalid byte, overlong form or lone surrogate).
[[nodiscard]] bool isValidUtf8(std::string_view text) noexcept;
[[nodiscard]] bool isValidUtf16(std::u16string_view text) noexcept;

// Conversions between UTF-8 and UTF-16. Invalid input becomes U+FFFD; never throws.
[[nodiscard]] std::u16string utf8ToUtf16(std::string_view utf8);
[[nodiscard]] std::string utf16ToUtf8(std::u16string_view utf16);

// "07 10 01 02": upper-case hex bytes separated by spaces (reports in logs and replies).
[[nodiscard]] std::string hexBytes(std::span<const std::uint8_t> bytes);

// A text pattern with its values put in: "%1" … "%9" stand for the first … ninth value, so that
// each language puts the values where its sentence needs them. A '%' not followed by the number
// of a value given is kept as it is; the values themselves are not searched.
[[nodiscard]] std::string fillIn(std::string_view pattern, std::initializer_list<std::string_view> values);

// Whether a pattern takes exactly `count` values: each of %1 … %count appears, no higher number.
[[nodiscard]] constexpr bool takesValues(std::string_view pattern, int count) {
  std::array<bool, 10> seen{};
  for (std::size_t i = 0; i + 1 < pattern.size(); ++i)
    if (pattern[i] == '%' && pattern[i + 1] >= '1' && pattern[i + 1] <= '9') seen[pattern[i + 1] - '0'] = true;
  for (int n = 1; n < 10; ++n)
    if (seen[n] != (n <= count)) return false;
  return true;
}

}  // namespace kov
