#pragma once
// The faces of the skin, one per language (a monospaced face for English, a Chinese face). The
// Windows names ("Consolas", "宋体") do not exist here; each language's list of families
// (resources(language).font) is resolved once to the first one installed (DejaVu Sans Mono,
// WenQuanYi Zen Hei), since asking for an absent family costs time.

#include <QColor>
#include <QFont>
#include <QRect>
#include <QString>
#include <array>
#include <string_view>

#include "core/settings/language.hpp"

class QPainter;

namespace kov {

class SkinFonts {
 public:
  SkinFonts();
  // The face for the language at a point size (10, 9, 7.5).
  [[nodiscard]] QFont font(Language language, qreal pointSize) const;
  // Lets go of the loaded faces and their glyph caches (the Chinese face alone keeps a few MB
  // of its file resident, even in English for the language button); the next text drawn
  // loads what it needs again.
  static void releaseLoadedFaces();

 private:
  std::array<QString, kLanguageCount> families_;
};

// Texts of the layouts, the model and the fixed messages are UTF-8.
[[nodiscard]] inline QString toQString(std::string_view utf8) {
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

// Draws text with the painter's font, centred in r by its measured extent (halves truncated), as
// every skinned window places its captions. A '\n' breaks the text into lines, each centred,
// stacked one font height apart and centred together.
void drawCentredText(QPainter& p, const QRect& r, const QString& text, const QColor& colour);

// text as it fits in width pixels of font: itself when it fits, else cut with "…" at the end.
[[nodiscard]] QString fitToWidth(const QString& text, const QFont& font, int width);

}  // namespace kov
