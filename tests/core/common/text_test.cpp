/*
 * Tests text helpers. parseDecimal reads stored numbers with leading blanks and a sign, stops at
 * the first non-digit and clamps at the int32 limits. fillIn substitutes numbered values,
 * firstChars truncates by UTF-8 characters, UTF-8/UTF-16 conversion replaces invalid input, the
 * validity checks spot malformed text, and case folding touches ASCII only.
 */
#include "core/common/text.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace kov {
namespace {

TEST(ParseDecimal, FollowsTheStoredNumberRules) {
  const struct {
    const char* text;
    std::int32_t value;
  } cases[] = {
      {"", 0},
      {"12", 12},
      {"  -7", -7},
      {"+5", 5},
      {"12abc", 12},
      {"abc", 0},
      {"-", 0},
      {" \t42 ", 42},
      {"007", 7},
      {"-01", -1},
      {"1 2", 1},
      {"2147483647", 2147483647},
      {"99999999999999999999", 2147483647},
      {"-2147483648", INT32_MIN},
      {"-99999999999999999999", INT32_MIN},
  };
  // For example, "99999999999999999999" clamps to 2147483647 rather than wrapping, "1 2" stops at
  // the space, and "-" alone gives 0.
  for (const auto& c : cases) EXPECT_EQ(parseDecimal(c.text), c.value) << '"' << c.text << '"';
}

TEST(FillIn, PutsEachValueWhereItsNumberStands) {
  const struct {
    const char* pattern;
    std::string expected;
  } cases[] = {
      {"Profile %1 saved", "Profile a%1 saved"},
      {"%2, then %1", "b%2, then a%1"},  // values in any order, and never searched themselves
      {"%1%1", "a%1a%1"},
      {"100% sure, %3 and %0 stay", "100% sure, %3 and %0 stay"},  // no such value
      {"ends with %", "ends with %"},
      {"配置 %1 已保存", "配置 a%1 已保存"},
  };
  // Values are {"a%1", "b%2"}. An inserted value is never scanned again, so its own "%1" stays
  // literal, and %0, %3 and a trailing '%' are left as written.
  for (const auto& c : cases) EXPECT_EQ(fillIn(c.pattern, {"a%1", "b%2"}), c.expected) << c.pattern;
  // Checked at compile time: a pattern takes n values only when each of %1..%n appears and no
  // higher number does.
  static_assert(takesValues("%1: %2", 2) && takesValues("none", 0));
  static_assert(!takesValues("%1 only", 2) && !takesValues("%1 and %2", 1) && !takesValues("%2 alone", 2));
}

TEST(FirstChars, CountsCharactersNotBytes) {
  // Counts characters, not bytes: "中文字符串" cut to 2 keeps six bytes.
  EXPECT_EQ(firstChars("20000", 4), "2000");
  EXPECT_EQ(firstChars("ab", 4), "ab");
  EXPECT_EQ(firstChars("中文字符串", 2), "中文");
  // Garbage: a lone continuation byte and a truncated sequence count as single characters.
  EXPECT_EQ(firstChars("\x80\x80x", 2), "\x80\x80");
  EXPECT_EQ(firstChars("\xE4\xB8", 1), "\xE4");
  EXPECT_EQ(firstChars("abc", 0), "");
}

TEST(Utf, RoundTripsAndReplacesInvalidInput) {
  const std::string text = "M1 宏 \xF0\x9F\x8E\xAE";
  EXPECT_EQ(utf16ToUtf8(utf8ToUtf16(text)), text);
  // Invalid input becomes U+FFFD in each direction, and a lone high surrogate becomes its three
  // UTF-8 bytes.
  EXPECT_EQ(utf8ToUtf16("\xFF"), u"\uFFFD");
  EXPECT_EQ(utf16ToUtf8(std::u16string(1, char16_t(0xD800))), "\xEF\xBF\xBD");
}

TEST(Utf, TellsWellFormedTextFromGarbage) {
  const struct {
    std::string utf8;
    bool valid;
  } cases[] = {
      {"", true},
      {"[Init]\r\n", true},
      {"宏 \xF0\x9F\x8E\xAE", true},
      {"\xEF\xBF\xBD", true},  // U+FFFD itself
      {"\xFF", false},
      {"\xC0\xAF", false},      // overlong '/'
      {"\xED\xA0\x80", false},  // a surrogate
      {"\xE4\xB8", false},      // cut short
  };
  // The well-formedness checks reject overlong forms, encoded surrogates and truncated sequences,
  // and accept U+FFFD itself.
  for (const auto& c : cases) EXPECT_EQ(isValidUtf8(c.utf8), c.valid) << c.utf8;
  EXPECT_TRUE(isValidUtf16(u"a\xD83C\xDFAE"));
  EXPECT_FALSE(isValidUtf16(u"a\xD83C"));
  // A high surrogate with no low one after it, or a low surrogate first, makes UTF-16 invalid.
  EXPECT_FALSE(isValidUtf16(std::u16string{char16_t(0xDFAE), u'a'}));
}

TEST(EqualsIgnoreCase, FoldsAsciiOnly) {
  EXPECT_TRUE(equalsIgnoreCase("Config1", "CONFIG1"));
  EXPECT_FALSE(equalsIgnoreCase("Config1", "Config12"));
  // Only ASCII letters fold: the two-byte forms of é and É stay different.
  EXPECT_FALSE(equalsIgnoreCase("\xC3\xA9", "\xC3\x89"));  // é vs É: names are ASCII
}

}  // namespace
}  // namespace kov
