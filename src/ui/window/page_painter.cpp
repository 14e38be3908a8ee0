#include "ui/window/page_painter.hpp"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>

#include "settings/language_texts.hpp"
#include "ui/window/skin_fonts.hpp"

namespace kov {

namespace {

// COLORREF values of the skin's texts, as colours.
const QColor kWhite(255, 255, 255);
const QColor kRed(255, 0, 0);
const QColor kYellow(255, 255, 0);
const QColor kGrey(128, 128, 128);

constexpr int kMainTextCount = 54;      // main texts 0..19 on every page, 20..53 on the main page
constexpr int kAdvancedTextCount = 71;  // 20 common + 51 advanced
constexpr int kColourTextCount = 33;    // 20 common + 13 colour
constexpr int kNoteHeight = 22;         // the line under a speed row, clear of the next heading

template <std::size_t N>
QRect rectAt(const std::array<ElementRect, N>& rects, int index) {
  if (index < 0 || index >= static_cast<int>(N)) return {};
  const auto& r = rects[static_cast<std::size_t>(index)];
  return {r.x, r.y, r.width, r.height};
}


}  // namespace

PageImages pageImages(std::uint8_t page) {
  switch (page) {
    case AdvancedPage:
      return {"advanced_normal.jpg", "advanced_over.jpg", "advanced_down.jpg"};
    case ColourPage:
      return {"color_normal_pink.jpg", "color_over_red.jpg", "color_down_purple.jpg"};
    default:
      return {"main_normal.jpg", "main_over.jpg", "main_down.jpg"};
  }
}

std::string slotLabel(std::int32_t code, const SkinLayouts& layouts, const MacroStore& macros) {
  if (code > 40) {
    const MacroRecord* macro = macros.userMacro(code - 41);
    return macro ? macro->nameUtf8() : std::string();
  }
  if (code >= 1 && code <= static_cast<std::int32_t>(kFunctionNameCount))
    return layouts.functionNames[static_cast<std::size_t>(code - 1)];
  return {};
}

int dpiForDeviceCode(std::uint8_t code) {
  switch (code) {
    case 13: return 3200;
    case 11: return 2400;
    case 9: return 2000;
    case 7: return 1600;
    case 6: return 1200;
    default: return 800;
  }
}

void PagePainter::compose(QImage& canvas, const PaintInputs& in) {
  const PageImages names = pageImages(in.pointer.currentPage);
  const QImage& normal = images_.image(names.normal);
  const QImage& over = images_.image(names.over);
  const QImage& down = images_.image(names.down);

  QPainter p(&canvas);
  p.setCompositionMode(QPainter::CompositionMode_Source);
  if (normal.isNull())
    p.fillRect(QRect(QPoint(0, 0), canvas.deviceIndependentSize().toSize()), Qt::black);
  else
    p.drawImage(QPointF(0, 0), normal);

  // Hovered element of the page, lit or pressed.
  const auto& pointer = in.pointer;
  const auto& layouts = in.layouts;
  if (pointer.currentPage == MainPage && pointer.mainHover != kNoElement)
    images_.copyElement(p, rectAt(layouts.mainElementRects, pointer.mainHover), pointer.pressed ? down : over);
  if (pointer.currentPage == ColourPage && pointer.colourHover != kNoElement)
    images_.copyElement(p, rectAt(layouts.colourElementRects, pointer.colourHover), pointer.pressed ? down : over);
  if (pointer.currentPage == AdvancedPage && pointer.advancedHover != kNoElement &&
      !(pointer.pressed && pointer.advancedHover == 30))  // the fire bar is never drawn pressed
    images_.copyElement(p, rectAt(layouts.advancedElementRects, pointer.advancedHover),
                        pointer.pressed ? down : over);

  switch (pointer.currentPage) {
    case MainPage: mainOverlay(p, in, over, down); break;
    case AdvancedPage: advancedOverlay(p, in, down); break;
    default: colourOverlay(p, in, over, down); break;
  }
  commonStrip(p, in, over, down);
  p.setCompositionMode(QPainter::CompositionMode_SourceOver);
  // Where the desktop lets the tool set no speed, its note takes that place instead.
  if (pointer.currentPage == AdvancedPage && in.desktop.speedSettable) defaultSpeedMark(p, in);
  texts(p, in);
  if (pointer.currentPage == AdvancedPage) desktopNotes(p, in);
}

void PagePainter::mainOverlay(QPainter& p, const PaintInputs& in, const QImage& over, const QImage& down) {
  const auto& s = in.settings;
  const auto& rects = in.layouts.mainElementRects;
  images_.copyElement(p, rectAt(rects, 80 + s.dpiLevel.load()), down);
  const QImage& knob = images_.image(QStringLiteral("dpi_slider.jpg"));
  for (int level = 0; level < kDpiLevels; ++level) {
    images_.copyFromOrigin(p, rectAt(rects, s.dpiChoiceElement[level]), knob);
    if (s.dpiLevelEnabled[level] == 1) images_.copyElement(p, rectAt(rects, 46 + level), down);
  }
  images_.copyElement(p, rectAt(rects, s.wheelStatus.load() == 0 ? 41 : 42), down);
  const int hover = in.pointer.mainHover;
  if (hover >= 25 && hover <= 30) images_.copyElement(p, rectAt(rects, hover + 65), over);
}

void PagePainter::advancedOverlay(QPainter& p, const PaintInputs& in, const QImage& down) {
  const auto& s = in.settings;
  const auto& rects = in.layouts.advancedElementRects;
  if (in.recorder.recording) images_.copyElement(p, rectAt(rects, 4), down);
  images_.copyElement(p, rectAt(rects, 8 + s.pointerSpeed), down);
  images_.copyElement(p, rectAt(rects, 18 + s.wheelSpeed), down);
  const QRect bar = rectAt(rects, 30);
  const auto fire = static_cast<std::uint32_t>(std::clamp(s.fireTime, 0, MAX_FIRE_TIME));
  const auto lit = static_cast<int>(fire * static_cast<std::uint32_t>(std::max(bar.width(), 0)) / 300u);
  images_.copyElement(p, QRect(bar.x(), bar.y(), lit, bar.height()), down);
  if (s.macroLoopMode.load() != 0) images_.copyElement(p, rectAt(rects, 7), down);
  const MacroRecord* current = in.macros.userMacro(in.macros.currentMacroIndex);
  if (current && current->repeatMode() == 1) images_.copyElement(p, rectAt(rects, 6), down);
}

// Under a row of choices the desktop does not let the tool set: a plain line saying so, in the gap
// between the row and the next heading, as wide as the row.
void PagePainter::desktopNotes(QPainter& p, const PaintInputs& in) {
  const int english = in.runtime.languageEnglish.load();
  const QString text = toQString(notSettableHereText(english));
  p.setFont(fonts_.font(english, 9));
  const auto& rects = in.layouts.advancedElementRects;
  const auto note = [&](int first, int last) {
    const QRect row = rectAt(rects, first).united(rectAt(rects, last));
    drawCentredText(p, QRect(row.x(), row.bottom() + 3, row.width(), kNoteHeight), text, kYellow);
  };
  if (!in.desktop.speedSettable) note(8, 17);
  if (!in.desktop.wheelSettable) note(18, 27);
}

void PagePainter::defaultSpeedMark(QPainter& p, const PaintInputs& in) {
  // A small white arrow under the pointer speed that is the desktop's own, whichever is chosen.
  const QRect step = rectAt(in.layouts.advancedElementRects, 8 + defaultPointerSpeedStep());
  if (step.isEmpty()) return;
  const QPointF tip(step.x() + step.width() / 2.0, step.y() + step.height() + 2);
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(kWhite);
  p.drawPolygon(QPolygonF({tip, tip + QPointF(-5, 6), tip + QPointF(5, 6)}));
  p.restore();
}

void PagePainter::colourOverlay(QPainter& p, const PaintInputs& in, const QImage& over, const QImage& down) {
  const auto& rects = in.layouts.colourElementRects;
  images_.copyElement(p, rectAt(rects, in.settings.ledMode), down);
  const QRect preview = rectAt(rects, 11);
  if (in.previewDark) {
    images_.copyElement(p, preview, images_.image(QStringLiteral("color_normal_gray.jpg")));
    return;
  }
  switch (in.previewLevel) {
    case 0: images_.copyElement(p, preview, images_.image(QStringLiteral("color_over_blue.jpg"))); break;
    case 2: images_.copyElement(p, preview, over); break;
    case 3: images_.copyElement(p, preview, down); break;
    default: break;  // level 1: the page's own pink shows
  }
}

void PagePainter::commonStrip(QPainter& p, const PaintInputs& in, const QImage& over, const QImage& down) {
  const auto& pointer = in.pointer;
  const int tab = pointer.currentPage == MainPage ? 9 : pointer.currentPage == AdvancedPage ? 10 : 11;
  const int english = in.runtime.languageEnglish.load();
  for (int i = 0; i < 20; ++i) {
    const QRect r = rectAt(in.layouts.mainElementRects, i);
    if (i == in.runtime.currentConfig.load() + 3)
      images_.copyElement(p, r, down);
    else if (i == pointer.mainHover)
      images_.copyElement(p, r, pointer.pressed ? down : over);
    else if (i == tab || (i == 17 && english == 0) || (i == 18 && english == 1))
      images_.copyElement(p, r, down);
  }
}

void PagePainter::texts(QPainter& p, const PaintInputs& in) {
  const auto& layouts = in.layouts;
  const auto& pointer = in.pointer;
  const int english = in.runtime.languageEnglish.load();
  const QFont normalFont = fonts_.font(english, 10);
  p.setFont(normalFont);
  const int count = pointer.currentPage == MainPage       ? kMainTextCount
                    : pointer.currentPage == AdvancedPage ? kAdvancedTextCount
                                                          : kColourTextCount;
  for (int i = 0; i < count; ++i) {
    const QColor defaultColour = i == 1 ? kYellow : kWhite;
    if (pointer.currentPage == MainPage && i >= 25 && i <= 30) {
      const QRect r = rectAt(layouts.mainElementRects, i);
      const QString label = toQString(slotLabel(in.settings.buttonFunction[i - 25].load(), layouts, in.macros));
      const QFontMetrics m(p.font());
      p.setPen(i == pointer.mainHover ? kRed : kWhite);
      p.drawText(QPoint(r.x() + 5, r.y() + (r.height() - m.height()) / 2 + m.ascent()), label);
    } else if (pointer.currentPage == MainPage || i < 20) {
      QColor colour = defaultColour;
      if (pointer.currentPage == MainPage && i >= 50 && i <= 53) {
        p.setFont(fonts_.font(english, english != 0 ? 7.5 : 9));
        colour = in.settings.dpiLevelEnabled[i - 50] == 1 ? kRed : kGrey;
      }
      drawCentredText(p, rectAt(layouts.mainElementRects, i), toQString(layouts.mainElementTexts[i]), colour);
      p.setFont(normalFont);
    } else if (pointer.currentPage == ColourPage) {
      const int k = i - 20;
      QString text = toQString(layouts.colourElementTexts[k]);
      if (k == 9) {
        const int level = std::clamp(in.settings.dpiLevel.load(), 0, kDpiLevels - 1);
        text = QString::number(dpiForDeviceCode(in.settings.appliedDpiCode[level]));
      }
      drawCentredText(p, rectAt(layouts.colourElementRects, k), text, kWhite);
    } else {
      const int k = i - 20;
      QString text = toQString(layouts.advancedElementTexts[k]);
      if (k == 4)
        text = english != 0 ? (in.recorder.recording ? QStringLiteral("Stop") : QStringLiteral("Record"))
                            : (in.recorder.recording ? QStringLiteral("停止") : QStringLiteral("录制"));
      if (k == 33) text = QString::number(in.settings.fireTime) + QStringLiteral("ms");
      if (k == 43) text = QStringLiteral("[↓]") + QString::number(in.recorder.downSteps);
      if (k == 44) text = QStringLiteral("[↑]") + QString::number(in.recorder.upSteps);
      drawCentredText(p, rectAt(layouts.advancedElementRects, k), text, k == pointer.advancedHover ? kRed : kWhite);
    }
  }
}

}  // namespace kov
