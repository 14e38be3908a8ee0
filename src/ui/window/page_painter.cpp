/*
 * Paints one page of the main window. pageImages names a page's normal, over and down images, and
 * stateImageRects lists the rectangles cropped from the over and down images. paint lays down the
 * normal image, then the hovered element, the page's own overlay and the common strip, all copied
 * without blending. After that it switches to blending for the default-speed mark, the texts, the
 * desktop notes and the recording hint. The free helpers shared with the window give a slot's
 * label, the DPI shown for a device code, and the full label behind a slot that is drawn cut short
 * (used for the tooltip).
 */
#include "ui/window/page_painter.hpp"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>

#include "core/settings/language_table.hpp"
#include "core/ui/pointer/control_kinds.hpp"
#include "core/ui/skin_elements.hpp"
#include "ui/window/skin_fonts.hpp"

namespace kov {

namespace {

// COLORREF values of the skin's texts, as colours.
const QColor kWhite(255, 255, 255);
// Red marks a hovered text or an enabled DPI level, yellow the model caption and notes, grey a
// disabled level or control.
const QColor kRed(255, 0, 0);
const QColor kYellow(255, 255, 0);
const QColor kGrey(128, 128, 128);

// Texts drawn per page: the common strip's on every page, then the page's own. The main page
// draws its captions up to the DPI levels' (the selectors and stops above them carry none).
constexpr int kCommonTextCount = static_cast<int>(MainElement::LastCommon) + 1;
// The static_assert pins the three counts, so a change to the element enums that shifts them fails
// to compile instead of drawing the wrong captions.
constexpr int kMainTextCount = static_cast<int>(dpiCaptionElement(kDpiLevels - 1)) + 1;
constexpr int kAdvancedTextCount = kCommonTextCount + static_cast<int>(kAdvancedElementCount);
constexpr int kColourTextCount = kCommonTextCount + static_cast<int>(kColourElementCount);
static_assert(kMainTextCount == 54 && kAdvancedTextCount == 71 && kColourTextCount == 33);
constexpr int kNoteHeight = 22;  // the line under a speed row, clear of the next heading
constexpr int kHintHeight = 34;  // two lines, clear of the panel's lower edge
// Centred both ways and wrapped between words, for the two-line hint rectangle.
constexpr int kRecordingHintFlags = Qt::AlignCenter | Qt::TextWordWrap;

// Any index outside the table, negative or too large, gives an empty rectangle, so a stale or
// out-of-range index copies nothing.
template <std::size_t N>
QRect rectAt(const std::array<ElementRect, N>& rects, int index) {
  if (index < 0 || index >= static_cast<int>(N)) return {};
  const auto& r = rects[static_cast<std::size_t>(index)];
  return {r.x, r.y, r.width, r.height};
}

QRect toQRect(const ElementRect& r) { return {r.x, r.y, r.width, r.height}; }

// For typed elements: the rectangle is looked up through elementRect rather than by a raw table
// index.
template <class E>
QRect rectOf(const SkinLayouts& layouts, E element) {
  const ElementRect& r = elementRect(layouts, element);
  return {r.x, r.y, r.width, r.height};
}

}  // namespace

// The default branch covers the buttons-and-DPI page and any other page value.
PageImages pageImages(Page page) {
  switch (page) {
    case Page::MacrosAndSpeed:
      return {"advanced_normal.jpg", "advanced_over.jpg", "advanced_down.jpg"};
    case Page::Lighting:
      return {"color_normal_pink.jpg", "color_over_red.jpg", "color_down_purple.jpg"};
    default:
      return {"main_normal.jpg", "main_over.jpg", "main_down.jpg"};
  }
}

// Codes above 40 are user macros counted from 0: code 41 is macro 0 and code 45 is macro 4, and a
// macro that does not exist gives an empty label. Codes 1 to kFunctionNameCount index
// functionNames from 0. Code 0, negative codes and codes from kFunctionNameCount + 1 to 40 give an
// empty label.
std::string slotLabel(std::int32_t code, const SkinLayouts& layouts, const MacroStore& macros) {
  if (code > 40) {
    const MacroRecord* macro = macros.userMacro(code - 41);
    return macro ? macro->nameUtf8() : std::string();
  }
  if (code >= 1 && code <= static_cast<std::int32_t>(kFunctionNameCount))
    return layouts.functionNames[static_cast<std::size_t>(code - 1)];
  return {};
}

// Any code not listed, 0 included, shows as 800.
int dpiForDeviceCode(std::uint8_t code) {
  switch (code) {
    case 13:
      return 3200;
    case 11:
      return 2400;
    case 9:
      return 2000;
    case 7:
      return 1600;
    case 6:
      return 1200;
    default:
      return 800;
  }
}

// The main page takes its whole main table, which already holds the common strip. The other pages
// add the strip's first kCommonTextCount main rectangles and the Applications element after their
// own table. Only these rectangles are kept from the over and down images.
QList<QRect> stateImageRects(Page page, const SkinLayouts& layouts) {
  QList<QRect> rects;
  const auto add = [&rects](const auto& table, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) rects.append(rectAt(table, static_cast<int>(i)));
  };
  switch (page) {
    case Page::ButtonsAndDpi:
      add(layouts.mainElementRects, kMainElementCount);
      break;
    case Page::MacrosAndSpeed:
      add(layouts.advancedElementRects, kAdvancedElementCount);
      break;
    default:
      add(layouts.colourElementRects, kColourElementCount);
      break;
  }
  if (page != Page::ButtonsAndDpi) {  // the common strip
    add(layouts.mainElementRects, static_cast<std::size_t>(kCommonTextCount));
    rects.append(rectOf(layouts, MainElement::Applications));
  }
  return rects;
}

void PagePainter::compose(QImage& canvas, const PaintInputs& in) {
  QPainter p(&canvas);
  // The device-independent size makes a high-DPI canvas paint in logical pixels, like the window.
  paint(p, canvas.deviceIndependentSize().toSize(), in);
}

void PagePainter::paint(QPainter& p, QSize size, const PaintInputs& in) {
  const PageImages names = pageImages(in.pointer.currentPage);
  const QList<QRect> stateRects = stateImageRects(in.pointer.currentPage, in.layouts);
  const QImage normal = images_.image(names.normal);
  // The over image lights only what the pointer is on (and one frame of the colour preview): a
  // page nobody points at, the first frame among them, is drawn without decoding it.
  const auto& at = in.pointer;
  // lit covers every case below that copies from the over crops: a hovered main element on any
  // page, a hovered colour or advanced element on its page, and preview level 2 on the lighting
  // page. The down crops are always built, because the current profile, tab and language are
  // always drawn pressed.
  const bool lit = at.mainHover != kNoElement || (at.currentPage == Page::Lighting && at.colourHover != kNoElement) ||
                   (at.currentPage == Page::MacrosAndSpeed && at.advancedHover != kNoElement) ||
                   (at.currentPage == Page::Lighting && !in.previewDark && in.previewLevel == 2);
  const ImageCrops over = lit ? images_.crops(names.over, stateRects) : ImageCrops();
  const ImageCrops down = images_.crops(names.down, stateRects);

  // Source mode makes each copied crop replace the pixels beneath it rather than blend with them;
  // blending returns only for the texts and marks.
  p.setCompositionMode(QPainter::CompositionMode_Source);
  // A missing normal image leaves a black page rather than stale pixels.
  if (normal.isNull())
    p.fillRect(QRect(QPoint(0, 0), size), Qt::black);
  else
    p.drawImage(QPointF(0, 0), normal);

  // Hovered element of the page, lit or pressed.
  const auto& pointer = in.pointer;
  const auto& layouts = in.layouts;
  // A disabled Applications element is never lit, even when hovered.
  if (pointer.currentPage == Page::ButtonsAndDpi && pointer.mainHover != kNoElement &&
      (in.applicationsEnabled || pointer.mainHover != elementIndex(MainElement::Applications)))
    images_.copyElement(p, rectAt(layouts.mainElementRects, pointer.mainHover), pointer.pressed ? down : over);
  if (pointer.currentPage == Page::Lighting && pointer.colourHover != kNoElement)
    images_.copyElement(p, rectAt(layouts.colourElementRects, pointer.colourHover), pointer.pressed ? down : over);
  if (pointer.currentPage == Page::MacrosAndSpeed && pointer.advancedHover != kNoElement &&
      !(pointer.pressed && pointer.advancedHover == elementIndex(AdvancedElement::FireBar)))  // never drawn pressed
    images_.copyElement(p, rectAt(layouts.advancedElementRects, pointer.advancedHover), pointer.pressed ? down : over);

  switch (pointer.currentPage) {
    case Page::ButtonsAndDpi:
      mainOverlay(p, in, over, down);
      break;
    case Page::MacrosAndSpeed:
      advancedOverlay(p, in, down);
      break;
    default:
      colourOverlay(p, in, over, down);
      break;
  }
  // The strip comes after the page overlay so its states sit on top.
  commonStrip(p, in, over, down);
  p.setCompositionMode(QPainter::CompositionMode_SourceOver);
  // Where the desktop lets the tool set no speed, its note takes that place instead.
  if (pointer.currentPage == Page::MacrosAndSpeed && in.desktop.speedSettable) defaultSpeedMark(p, in);
  // Texts are drawn after every image copy so no crop covers them.
  texts(p, in);
  if (pointer.currentPage == Page::MacrosAndSpeed) {
    desktopNotes(p, in);
    recordingHint(p, in);
  }
}

void PagePainter::mainOverlay(QPainter& p, const PaintInputs& in, const ImageCrops& over, const ImageCrops& down) {
  const auto& s = in.settings;
  const auto& layouts = in.layouts;
  // Stored values reach elements through rectAt, which draws nothing past the table.
  const auto& rects = layouts.mainElementRects;
  images_.copyElement(p, rectAt(rects, runIndex(MainElement::FirstDpiMarker, s.dpiLevel.load())), down);
  controlStates(p, in, ControlTable::Main, down);
  // The hovered slot lights its button on the mouse drawing too.
  const int slot = positionInRun(in.pointer.mainHover, MainElement::FirstSlot, kButtonSlots);
  if (slot >= 0) images_.copyElement(p, rectOf(layouts, slotLightElement(slot)), over);
}

// What the settings choose on the page's controls, as their kinds' rows say: the chosen one of a
// row of choices pressed (or the knob on it), a box that is on pressed. Level by level, row by row
// in the order of the rows.
void PagePainter::controlStates(QPainter& p, const PaintInputs& in, ControlTable table, const ImageCrops& down) {
  const MouseSettings& s = in.settings;
  QImage knob;
  // The knob image is decoded at most once per call, and only when a row with a knob actually
  // draws.
  for (const ControlDescriptor& kind : controlKinds()) {
    if (kind.table != table) continue;
    const ControlChoices& choices = kind.choices;
    for (int n = 0; n < kind.instances; ++n) {
      // A kind with no choices skips straight to its toggle box.
      if (choices.count > 0) {
        // A stored value past the run lands on a later element, as it always has (runIndex).
        const QRect chosen = toQRect(elementRectIn(in.layouts, table, choices.element(n, choices.chosen(s, n))));
        if (!choices.knob) {
          images_.copyElement(p, chosen, down);
        } else {
          if (knob.isNull()) knob = images_.image(QStringLiteral("dpi_slider.jpg"));
          images_.copyFromOrigin(p, chosen, knob);
        }
      }
      if (kind.toggle != nullptr && kind.on(s, n))
        images_.copyElement(p, toQRect(elementRectIn(in.layouts, table, kind.toggle(n))), down);
    }
  }
}

void PagePainter::advancedOverlay(QPainter& p, const PaintInputs& in, const ImageCrops& down) {
  const auto& s = in.settings;
  const auto& layouts = in.layouts;
  if (in.recorder.recording) images_.copyElement(p, rectOf(layouts, AdvancedElement::Record), down);
  controlStates(p, in, ControlTable::Advanced, down);
  const QRect bar = rectOf(layouts, AdvancedElement::FireBar);
  // The clamped fire time is scaled against 300 in unsigned arithmetic, and a negative bar width
  // counts as 0. For example, a fire time of 150 on a 120-pixel bar lights 150 * 120 / 300 = 60
  // pixels from the bar's left edge.
  const auto fire = static_cast<std::uint32_t>(std::clamp(s.fireTime, 0, kMaxFireTime));
  const auto lit = static_cast<int>(fire * static_cast<std::uint32_t>(std::max(bar.width(), 0)) / 300u);
  images_.copyElement(p, QRect(bar.x(), bar.y(), lit, bar.height()), down);
  if (s.macroLoopMode.load() != 0) images_.copyElement(p, rectOf(layouts, AdvancedElement::LoopMode), down);
  // With no current macro nothing is drawn; repeat mode 1 shows RepeatMode pressed.
  const MacroRecord* current = in.macros.userMacro(in.macros.currentMacroIndex);
  if (current && current->repeatMode() == 1) images_.copyElement(p, rectOf(layouts, AdvancedElement::RepeatMode), down);
}

// Under a row of choices the desktop does not let the tool set: a plain line saying so, in the gap
// between the row and the next heading, as wide as the row.
void PagePainter::desktopNotes(QPainter& p, const PaintInputs& in) {
  const Language language = in.runtime.language.load();
  const QString text = toQString(resources(language).texts.notSettableHere);
  p.setFont(fonts_.font(language, 9));
  const auto note = [&](AdvancedElement first, AdvancedElement last) {
    // The note spans the whole row from its first step to its last and starts 3 pixels below the
    // row.
    const QRect row = rectOf(in.layouts, first).united(rectOf(in.layouts, last));
    drawCentredText(p, QRect(row.x(), row.bottom() + 3, row.width(), kNoteHeight), text, kYellow);
  };
  if (!in.desktop.speedSettable) note(pointerSpeedElement(0), pointerSpeedElement(kSpeedSteps - 1));
  if (!in.desktop.wheelSettable) note(wheelLinesElement(0), wheelLinesElement(kSpeedSteps - 1));
}

QRect recordingHintRect(const SkinLayouts& layouts) {
  const QRect commands =
      rectOf(layouts, AdvancedElement::ImportMacros).united(rectOf(layouts, AdvancedElement::ExportMacros));
  // The hint starts 5 pixels under the Import and Export commands.
  return {commands.x(), commands.bottom() + 5, commands.width(), kHintHeight};
}

void PagePainter::recordingHint(QPainter& p, const PaintInputs& in) {
  // The hint appears only while a recording runs.
  if (!in.recorder.recording) return;
  const Language language = in.runtime.language.load();
  p.setFont(fonts_.font(language, kRecordingHintPoints));
  p.setPen(kYellow);
  p.drawText(recordingHintRect(in.layouts), kRecordingHintFlags, toQString(resources(language).texts.recordingHint));
}

void PagePainter::defaultSpeedMark(QPainter& p, const PaintInputs& in) {
  // A small white arrow under the pointer speed that is the desktop's own, whichever is chosen.
  const QRect step = rectOf(in.layouts, pointerSpeedElement(defaultPointerSpeedStep()));
  // An empty step rectangle draws no mark.
  if (step.isEmpty()) return;
  // The tip sits centred 2 pixels under the step, and the other two corners lie 6 pixels lower,
  // making a 10-pixel-wide triangle that points up at the step.
  const QPointF tip(step.x() + step.width() / 2.0, step.y() + step.height() + 2);
  // save and restore keep the antialiasing, the empty pen and the white brush from reaching the
  // texts drawn next.
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(kWhite);
  p.drawPolygon(QPolygonF({tip, tip + QPointF(-5, 6), tip + QPointF(5, 6)}));
  p.restore();
}

void PagePainter::colourOverlay(QPainter& p, const PaintInputs& in, const ImageCrops& over, const ImageCrops& down) {
  controlStates(p, in, ControlTable::Colour, down);
  const QRect preview = rectOf(in.layouts, ColourElement::Preview);
  // A dark preview shows grey whatever the level is.
  if (in.previewDark) {
    images_.copyElement(p, preview, images_.crops(QStringLiteral("color_normal_gray.jpg"), {preview}));
    return;
  }
  // Levels 0 and 3 and the fallback use one-rectangle crops made on this paint; level 2 reuses the
  // page's over crops. Any level not listed draws nothing, like level 1.
  switch (in.previewLevel) {
    case 0:
      images_.copyElement(p, preview, images_.crops(QStringLiteral("color_over_blue.jpg"), {preview}));
      break;
    case 2:
      images_.copyElement(p, preview, over);
      break;
    case 3:
      images_.copyElement(p, preview, down);
      break;
    default:
      break;  // level 1: the page's own pink shows
  }
}

void PagePainter::commonStrip(QPainter& p, const PaintInputs& in, const ImageCrops& over, const ImageCrops& down) {
  const auto& pointer = in.pointer;
  const MainElement tab = pointer.currentPage == Page::ButtonsAndDpi       ? MainElement::TabMain
                          : pointer.currentPage == Page::MacrosAndSpeed ? MainElement::TabAdvanced
                                                                  : MainElement::TabColour;
  const MainElement currentLanguage = languageButton(in.runtime.language.load());
  // currentConfig counts from 1, so configuration 1 lands on FirstProfile.
  const int currentProfile = runIndex(MainElement::FirstProfile, in.runtime.currentConfig.load() - 1);
  const auto is = [](int i, MainElement e) { return i == static_cast<int>(e); };
  for (int i = 0; i < kCommonTextCount; ++i) {
    const QRect r = rectAt(in.layouts.mainElementRects, i);
    // The order sets precedence: the current profile stays pressed even when hovered, a hovered
    // element comes next, and the current tab and language come last.
    if (i == currentProfile)
      images_.copyElement(p, r, down);
    else if (i == pointer.mainHover)
      images_.copyElement(p, r, pointer.pressed ? down : over);
    else if (is(i, tab) || is(i, currentLanguage))
      images_.copyElement(p, r, down);
  }
  // The strip's member past its run (the main page lit it with its own elements).
  if (pointer.currentPage != Page::ButtonsAndDpi && in.applicationsEnabled && is(pointer.mainHover, MainElement::Applications))
    images_.copyElement(p, rectOf(in.layouts, MainElement::Applications), pointer.pressed ? down : over);
}

void PagePainter::texts(QPainter& p, const PaintInputs& in) {
  const auto& layouts = in.layouts;
  const auto& pointer = in.pointer;
  const Language language = in.runtime.language.load();
  const LanguageResources& resource = resources(language);
  const QFont normalFont = fonts_.font(language, kSlotLabelPoints);
  p.setFont(normalFont);
  // The main page draws its main texts up to the last DPI caption; the other pages draw the common
  // strip's texts and then their own table's.
  const int count = pointer.currentPage == Page::ButtonsAndDpi       ? kMainTextCount
                    : pointer.currentPage == Page::MacrosAndSpeed ? kAdvancedTextCount
                                                            : kColourTextCount;
  const auto is = [](int k, auto e) { return k == static_cast<int>(e); };
  for (int i = 0; i < count; ++i) {
    const QColor defaultColour = is(i, MainElement::Model) ? kYellow : kWhite;
    const int slot = positionInRun(i, MainElement::FirstSlot, kButtonSlots);
    const int level = positionInRun(i, MainElement::FirstDpiCaption, kDpiLevels);
    if (pointer.currentPage == Page::ButtonsAndDpi && slot >= 0) {
      const QRect r = rectAt(layouts.mainElementRects, i);
      // Each slot's label is its assigned function name or macro name, not the layout's fixed
      // text.
      const QString label = toQString(slotLabel(in.settings.buttonFunction[slot].load(), layouts, in.macros));
      const QFontMetrics m(p.font());
      const ElementRect room = slotLabelRoom(layouts.mainElementRects[static_cast<std::size_t>(i)]);
      p.setPen(i == pointer.mainHover ? kRed : kWhite);
      // The baseline centres the font's line height in the element: with height 20, line height 14
      // and ascent 11, it lands at y + 3 + 11. The x position comes from the label's room, not
      // from the element.
      p.drawText(QPoint(room.x, r.y() + (r.height() - m.height()) / 2 + m.ascent()),
                 fitToWidth(label, p.font(), room.width));
    } else if (pointer.currentPage == Page::ButtonsAndDpi || i < kCommonTextCount) {
      QColor colour = defaultColour;
      if (pointer.currentPage == Page::ButtonsAndDpi && level >= 0) {
        p.setFont(fonts_.font(language, resource.font.dpiCaptionPoints));
        // Only a stored value of exactly 1 counts as enabled.
        colour = in.settings.dpiLevelEnabled[level] == 1 ? kRed : kGrey;
      }
      drawCentredText(p, rectAt(layouts.mainElementRects, i), toQString(layouts.mainElementTexts[i]), colour);
      // The normal font is restored every time, since a DPI caption may have changed it.
      p.setFont(normalFont);
    } else if (pointer.currentPage == Page::Lighting) {
      // k indexes the colour tables from 0 at the first entry after the common strip.
      const int k = i - kCommonTextCount;
      QString text = toQString(layouts.colourElementTexts[k]);
      if (is(k, ColourElement::DpiValue)) {
        // The level is clamped so an out-of-range stored level still reads an entry of
        // appliedDpiCode.
        const int current = std::clamp(in.settings.dpiLevel.load(), 0, kDpiLevels - 1);
        text = QString::number(dpiForDeviceCode(in.settings.appliedDpiCode[current]));
      }
      drawCentredText(p, rectAt(layouts.colourElementRects, k), text, kWhite);
    } else {
      const int k = i - kCommonTextCount;
      QString text = toQString(layouts.advancedElementTexts[k]);
      if (is(k, AdvancedElement::Record))
        text = toQString(in.recorder.recording ? resource.texts.stop : resource.texts.record);
      if (is(k, AdvancedElement::FireValue)) text = QString::number(in.settings.fireTime) + QStringLiteral("ms");
      if (is(k, AdvancedElement::PressCounter)) text = QStringLiteral("[↓]") + QString::number(in.recorder.downSteps);
      if (is(k, AdvancedElement::ReleaseCounter)) text = QStringLiteral("[↑]") + QString::number(in.recorder.upSteps);
      drawCentredText(p, rectAt(layouts.advancedElementRects, k), text, k == pointer.advancedHover ? kRed : kWhite);
    }
  }
  // Applications sits past the counted runs, so its text is drawn once after the loop, grey while
  // disabled.
  drawCentredText(p, rectOf(layouts, MainElement::Applications),
                  toQString(elementText(layouts, MainElement::Applications)), in.applicationsEnabled ? kWhite : kGrey);
}

// The first slot containing pos decides the result. A label that fits returns empty and leaves
// area unchanged, as does a point outside every slot. Because fitToWidth is the same call the page
// draws with, a tooltip appears exactly when the label is shown cut.
QString cutSlotLabelAt(QPoint pos, const SkinLayouts& layouts, const MouseSettings& settings, const MacroStore& macros,
                       const QFont& font, QRect& area) {
  for (int slot = 0; slot < kButtonSlots; ++slot) {
    const ElementRect& r = elementRect(layouts, slotElement(slot));
    if (!r.contains(pos.x(), pos.y())) continue;
    const QString label =
        toQString(slotLabel(settings.buttonFunction[static_cast<std::size_t>(slot)].load(), layouts, macros));
    if (fitToWidth(label, font, slotLabelRoom(r).width) == label) return {};
    area = QRect(r.x, r.y, r.width, r.height);
    return label;
  }
  return {};
}

}  // namespace kov
