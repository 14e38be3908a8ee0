#pragma once
// The interface language. Everything that differs between the languages (texts, file names,
// fonts, command ids) hangs off one table instance per language (language_resources.hpp).

#include <array>
#include <cstddef>
#include <cstdint>

namespace kov {

enum class Language : std::uint8_t { Chinese, English };

// Every language, in the order of its enum value: the order of the tables keyed by it.
inline constexpr std::array kLanguages{Language::Chinese, Language::English};
inline constexpr std::size_t kLanguageCount = kLanguages.size();

[[nodiscard]] constexpr std::size_t languageIndex(Language language) { return static_cast<std::size_t>(language); }

// Whether a value is one of the enum's. -Wswitch names this switch when a value is added to the
// enum without its case here.
[[nodiscard]] constexpr bool isLanguage(Language value) {
  switch (value) {
    case Language::Chinese:
    case Language::English:
      return true;
  }
  return false;
}

// Whether kLanguages lists every value of the enum, in order: the value after the last one
// listed must be none.
consteval bool listsEveryLanguage() {
  for (std::size_t i = 0; i < kLanguages.size(); ++i) {
    if (languageIndex(kLanguages[i]) != i) return false;
  }
  return !isLanguage(static_cast<Language>(kLanguages.size()));
}
static_assert(listsEveryLanguage(), "kLanguages lists every Language, in the order of their values");

}  // namespace kov
