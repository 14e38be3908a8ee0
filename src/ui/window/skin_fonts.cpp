#include "ui/window/skin_fonts.hpp"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QPainter>
#include <QStringList>
#include <algorithm>

#include "core/settings/language_table.hpp"

namespace kov {

namespace {

// The desktop's face of each language's kind, for a desktop without any of its families.
constexpr std::array kFallbackFaces{QFontDatabase::GeneralFont, QFontDatabase::FixedFont};
static_assert(kFallbackFaces.size() == kLanguageCount, "a fallback face for every language");

QString firstInstalled(Language language) {
  const QStringList installed = QFontDatabase::families();
  for (const std::string_view name : resources(language).font.families) {
    const QString family = toQString(name);
    if (!family.isEmpty() && installed.contains(family, Qt::CaseInsensitive)) return family;
  }
  return QFontDatabase::systemFont(kFallbackFaces[languageIndex(language)]).family();
}

}  // namespace

SkinFonts::SkinFonts() {
  for (const Language language : kLanguages) families_[languageIndex(language)] = firstInstalled(language);
}

QFont SkinFonts::font(Language language, qreal pointSize) const {
  QFont f(families_[languageIndex(language)]);
  f.setPointSizeF(pointSize);
  f.setStyleStrategy(QFont::PreferAntialias);
  return f;
}

void SkinFonts::releaseLoadedFaces() {
  // Drops this thread's font cache: its engines (FreeType faces, mapped font files, glyph
  // caches) go unless a live text layout still uses one. Fonts that outlive it notice the new
  // cache and load their engine again when next drawn.
  QFont::cleanup();
}

void drawCentredText(QPainter& p, const QRect& r, const QString& text, const QColor& colour) {
  if (text.isEmpty()) return;
  const QFontMetrics metrics(p.font());
  const QStringList lines = text.split(QLatin1Char('\n'));
  int y = r.y() + (r.height() - metrics.height() * static_cast<int>(lines.size())) / 2;
  p.setPen(colour);
  for (const QString& line : lines) {
    const int x = r.x() + (r.width() - metrics.horizontalAdvance(line)) / 2;
    p.drawText(QPoint(x, y + metrics.ascent()), line);
    y += metrics.height();
  }
}

QString fitToWidth(const QString& text, const QFont& font, int width) {
  const QFontMetrics metrics(font);
  // Measured the way it is drawn, so that a text that fits is drawn exactly as before.
  if (metrics.horizontalAdvance(text) <= width) return text;
  return metrics.elidedText(text, Qt::ElideRight, std::max(width, 0));
}

}  // namespace kov
