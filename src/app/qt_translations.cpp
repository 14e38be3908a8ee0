/*
 * Installs one application-wide translator for Qt's own base-module texts and swaps or removes it
 * when the language changes. use() looks up the language's Qt locale and keeps the installed
 * translator if that locale is already in use. Otherwise it removes the old translator and loads
 * the new file from Qt's translations folder. The destructor removes the translator, so Qt never
 * keeps a pointer to one that has been freed.
 */
#include "app/qt_translations.hpp"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>

#include "app/logging.hpp"
#include "core/settings/language_table.hpp"

namespace kov {

QtTranslations::~QtTranslations() { remove(); }

void QtTranslations::remove() {
  if (translator_) QCoreApplication::removeTranslator(translator_.get());
  translator_.reset();
}

bool QtTranslations::use(Language language) {
  const QString locale = QString::fromUtf8(resources(language).qtLocale.data(),
                                           static_cast<qsizetype>(resources(language).qtLocale.size()));
  // A failed load leaves translator_ empty, so the same locale is tried again on the next call;
  // toldMissing_ keeps the warning from repeating.
  if (locale == locale_ && translator_) return true;
  remove();
  locale_ = locale;
  const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
  auto translator = std::make_unique<QTranslator>();
  if (!translator->load(QLocale(locale), QStringLiteral("qtbase"), QStringLiteral("_"), folder)) {
    // Qt's texts are English by themselves: only another language misses its file.
    if (language != Language::English && !toldMissing_) {
      reportToUser(
          "Qt's translations for %s are not installed in %s (Debian: qt6-translations-l10n); "
          "file dialogs and message boxes stay in English",
          qPrintable(locale), qPrintable(folder));
      toldMissing_ = true;
    }
    return false;
  }
  QCoreApplication::installTranslator(translator.get());
  translator_ = std::move(translator);
  return true;
}

}  // namespace kov
