#include "ui/window/skin_fonts.hpp"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QPainter>
#include <QStringList>

namespace kov {

namespace {

QString firstInstalled(const QStringList& candidates, QFontDatabase::SystemFont fallback) {
  const QStringList families = QFontDatabase::families();
  for (const QString& name : candidates)
    if (families.contains(name, Qt::CaseInsensitive)) return name;
  return QFontDatabase::systemFont(fallback).family();
}

}  // namespace

SkinFonts::SkinFonts()
    : english_(firstInstalled({"Consolas", "DejaVu Sans Mono", "Liberation Mono", "Noto Sans Mono"},
                              QFontDatabase::FixedFont)),
      chinese_(firstInstalled({"WenQuanYi Zen Hei", "WenQuanYi Micro Hei", "SimSun", "Noto Sans CJK SC"},
                              QFontDatabase::GeneralFont)) {}

QFont SkinFonts::font(int languageEnglish, qreal pointSize) const {
  QFont f(languageEnglish != 0 ? english_ : chinese_);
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

}  // namespace kov
