#pragma once
// Every interface language's resources, and resources(language) to reach them.
//
// Adding a language: its enum value and its place in kLanguages (language.hpp), its instance
// (a copy of languages/english.hpp, translated, with file names of its own), and its entry
// below. The checks here and -Wswitch then name the rest (the language buttons of the skin, the
// window's font table); its skin layout files, default macros and user macro file are data
// (docs/skin.md, "Languages").

#include <array>
#include <cstddef>

#include "core/settings/language.hpp"
#include "core/settings/language_resources.hpp"
#include "core/settings/languages/chinese.hpp"
#include "core/settings/languages/english.hpp"

namespace kov {

// In the order of kLanguages.
inline constexpr std::array kLanguageTable{&kChineseResources, &kEnglishResources};

static_assert(kLanguageTable.size() == kLanguageCount, "one resources instance per language");
static_assert(
    [] {
      for (std::size_t i = 0; i < kLanguageTable.size() && i < kLanguageCount; ++i) {
        if (kLanguageTable[i]->language != kLanguages[i]) return false;
      }
      return true;
    }(),
    "kLanguageTable follows the order of kLanguages");

[[nodiscard]] constexpr const LanguageResources& resources(Language language) {
  return *kLanguageTable[languageIndex(language)];
}

}  // namespace kov
