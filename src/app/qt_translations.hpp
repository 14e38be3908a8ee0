#pragma once
// Qt's own dialogs (file dialogs, message boxes, a line edit's menu) in the interface language:
// the translations of Qt's base module for the language's locale, read from where Qt keeps
// them (Debian: qt6-translations-l10n). Qt's own texts are English without them.

#include <QString>
#include <QTranslator>
#include <memory>

#include "core/settings/language.hpp"

namespace kov {

class QtTranslations {
 public:
  QtTranslations() = default;
  ~QtTranslations();
  QtTranslations(const QtTranslations&) = delete;
  QtTranslations& operator=(const QtTranslations&) = delete;

  // Qt's texts from now on in `language`; a missing translation is said once on stderr, and
  // Qt's texts then stay English. Returns whether the translation is installed.
  bool use(Language language);

 private:
  void remove();

  std::unique_ptr<QTranslator> translator_;
  QString locale_;  // the locale in use
  bool toldMissing_ = false;
};

}  // namespace kov
