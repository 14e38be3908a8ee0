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

}  // namespace kov
