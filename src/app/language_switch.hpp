#pragma once
// The switch of the interface language (the skin's two language buttons): the macros shown are
// saved to the old language's macro file first, the new language is written to the settings
// file, the layouts and the new language's macros are read, Qt's own dialogs follow, and the
// window shows everything in the new language. Each language keeps its own macros, so buttons on
// a macro slot may now play another one: the user is told.

#include "app/qt_translations.hpp"
#include "core/settings/language.hpp"

namespace kov {

struct AppModel;
class UserFiles;

// What the switch asks of the window, in the order it asks it.
class SwitchingWindow {
 public:
  // A recording writes into the macros in memory, which the switch replaces: it ends first,
  // keeping what it recorded, as leaving the page does.
  virtual void stopMacroRecording() = 0;
  // The skin's layouts of the language in force. False when they could not be read: said, and
  // the exit sequence ran.
  virtual bool loadLayouts() = 0;
  // Everything the window shows in the language in force: the macro page's lists, the tray's
  // menu, the title and the skin, read afresh here rather than in the next paint.
  virtual void showInLanguage(Language language) = 0;

 protected:
  ~SwitchingWindow() = default;
};

class LanguageSwitch {
 public:
  LanguageSwitch(AppModel& model, UserFiles& files, SwitchingWindow& window);

  // Qt's own dialogs in `language` (the start-up, before anything is shown).
  void useQtTranslations(Language language) { qtTranslations_.use(language); }
  // The whole switch; nothing changes when the shown macros could not be saved first.
  void run(Language language);

 private:
  AppModel& model_;
  UserFiles& files_;
  SwitchingWindow& window_;
  QtTranslations qtTranslations_;  // Qt's own dialogs in the interface language
};

}  // namespace kov
