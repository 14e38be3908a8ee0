#pragma once
// Which configuration is being edited, the interface language, and where the files are.
// currentConfig and language are atomics. The device threads do not follow currentConfig (a
// profile the window only shows): a DPI change from the mouse goes into the profile on the
// mouse (AppliedFunctions).

#include <atomic>
#include <cstdint>
#include <string>

#include "core/settings/data_paths.hpp"
#include "core/settings/language.hpp"

namespace kov {

struct RuntimeState {
  std::atomic<std::int32_t> currentConfig{0};  // 1..5 once read (0 from an empty file)
  std::atomic<Language> language{Language::Chinese};
  DataPaths paths;

  [[nodiscard]] std::string configFilePath() const { return paths.configFilePath(); }
  [[nodiscard]] std::string skinsFolder() const { return paths.skinsFolder(); }
  // The user macro file of the language in force.
  [[nodiscard]] std::string macroFilePath() const { return paths.userMacroFilePath(language.load()); }
};

}  // namespace kov
