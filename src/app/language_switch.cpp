#include "app/language_switch.hpp"

#include "app/app_model.hpp"
#include "app/user_files.hpp"
#include "core/settings/settings_store.hpp"

namespace kov {

LanguageSwitch::LanguageSwitch(AppModel& model, UserFiles& files, SwitchingWindow& window)
    : model_(model), files_(files), window_(window) {}

void LanguageSwitch::run(Language language) {
  window_.stopMacroRecording();
  auto& runtime = model_.runtime;
  // The other language has its own macro file: what is shown must reach this one first, and
  // with VER_SEL as one change.
  bool macrosSaved = false;
  WriteCheck languageSaved;
  files_.asOneChange([&] {
    macrosSaved = files_.saveMacrosBeforeLanguageSwitch();
    if (macrosSaved) languageSaved = writeLanguage(model_.ini, runtime.configFilePath(), language);
  });
  if (!macrosSaved) return;
  runtime.language = language;
  qtTranslations_.use(language);
  if (!languageSaved) files_.reportSaveFailure(UnsavedWork::Language, runtime.configFilePath(), 0, languageSaved);
  if (!window_.loadLayouts()) return;
  const auto playedBefore = files_.macrosOnButtons();
  files_.loadUserMacros();
  window_.showInLanguage(language);
  // Each language keeps its own macros: buttons on a macro slot may now play another one.
  files_.tellButtonsThatNowPlayOthers(playedBefore);
}

}  // namespace kov
