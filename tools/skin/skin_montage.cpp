/*
 * Builds the documentation montages for one language at a time. A Composer loads the generated
 * skin's layouts and default macros. It then builds four window-sized cells: the three pages and a
 * cell holding the pickers and the warning dialog. Each page starts from its normal image, copies
 * element rectangles from the over and down state images, draws captions with the program's
 * truncating centring, and finally paints every pixel that is light in the page mask in the
 * montage background colour. montage lays the four cells out two by two under captions, and
 * writeMontages saves one PNG per language.
 */
#include "skin_montage.hpp"

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <array>
#include <stdexcept>

#include "core/common/file_store.hpp"
#include "core/common/ini_file.hpp"
#include "core/macros/key_codes.hpp"
#include "core/macros/macro_file.hpp"
#include "core/settings/language_table.hpp"
#include "skin_description.hpp"
#include "core/ui/skin_elements.hpp"
#include "core/ui/skin_layout.hpp"

namespace kov::skin {
namespace {

// The window's text colours (the program's own choice of white, yellow, red and grey).
const QColor kWhite(255, 255, 255);
const QColor kYellow(255, 255, 0);
const QColor kRed(255, 0, 0);
const QColor kGrey(128, 128, 128);
const QColor kMontageBack(36, 39, 46);

// Every loaded or created image gets this resolution because QPainter converts font point sizes to
// pixels using the image's resolution; with another value, the same 10-point caption would come
// out at a different pixel size.
constexpr int kDotsPerMeter96 = 3780;  // 96 dpi: 10 points are 13.3 pixels, as on a usual screen

// What a language's montage uses besides its skin: fonts that are installed where the docs are
// made, the DPI caption size, the captions of the four cells and the file it is written to.
struct MontageLanguage {
  const char* pageFont;
  const char* captionFont;
  double dpiCaptionPoints;
  std::array<const char*, 4> cellCaptions;
  const char* file;
};

// Both languages return from the switch; the throw is reached only when the enum holds some other
// value.
MontageLanguage montageLanguage(Language language) {
  switch (language) {
    case Language::Chinese:
      return {"WenQuanYi Zen Hei",
              "WenQuanYi Zen Hei",
              9,
              {"按键与 DPI", "宏与速度", "灯光效果", "功能选择菜单与左键警告"},
              "skin-cn.png"};
    case Language::English:
      return {"DejaVu Sans Mono",
              "DejaVu Sans",
              7.5,
              {"Buttons & DPI", "Macros & speed", "Lighting", "Function pickers and the left-button warning"},
              "skin-en.png"};
  }
  throw std::logic_error("no montage for this language");
}

// Loads and composes one language's windows.
class Composer {
 public:
  // A missing layout file throws. The macro file's result is ignored, so an unreadable macro file
  // does not stop the montage; the macro fields then show whatever macros_ holds.
  Composer(const std::filesystem::path& resDir, Language language)
      : skins_(resDir / "skins"), language_(language), look_(montageLanguage(language)) {
    StdFileStore store;
    IniFiles ini(store);
    if (loadAllLayouts(ini, skins_.string(), language, layouts_).fileMissing)
      throw std::runtime_error("a skin layout file is missing under " + skins_.string());
    (void)readUserMacroFile(ini, (skins_ / resources(language).files.defaultMacros).string(), macros_);
  }

  [[nodiscard]] QImage mainPage() const;
  [[nodiscard]] QImage advancedPage() const;
  [[nodiscard]] QImage colourPage() const;
  [[nodiscard]] QImage popups() const;

 private:
  // Converting to RGB32 drops alpha and gives every image the same 32-bit format, which the
  // per-pixel pixel and setPixel loops below read and write.
  [[nodiscard]] QImage load(const std::string& name) const {
    QImage img(QString::fromStdString((skins_ / name).string()));
    if (img.isNull()) throw std::runtime_error("cannot read " + (skins_ / name).string());
    img = img.convertToFormat(QImage::Format_RGB32);
    img.setDotsPerMeterX(kDotsPerMeter96);
    img.setDotsPerMeterY(kDotsPerMeter96);
    return img;
  }
  // Always uses the page font; only montage uses the caption font.
  [[nodiscard]] QFont font(double points) const {
    QFont f(look_.pageFont);
    f.setPointSizeF(points);
    return f;
  }
  // Copies an r-sized region of src, taken at from, to r's place in dst. Each call opens its own
  // painter on dst, so callers make all copies before opening their own painter on the same
  // canvas.
  static void copy(QImage& dst, const ElementRect& r, const QImage& src, QPoint from) {
    QPainter p(&dst);
    p.drawImage(QPoint(r.x, r.y), src, QRect(from.x(), from.y(), r.width, r.height));
  }
  // Reads the state image at the element's own place, so the over and down images are read in the
  // page's coordinates.
  static void copy(QImage& dst, const ElementRect& r, const QImage& src) { copy(dst, r, src, QPoint(r.x, r.y)); }

  // The program's text placement: centred by the measured single-line extent, halves cut.
  void centred(QPainter& p, const std::string& text, const ElementRect& r, const QColor& c) const {
    const QString s = QString::fromStdString(text);
    const QFontMetrics fm(p.font());
    const int x = r.x + (r.width - fm.horizontalAdvance(s)) / 2;
    const int y = r.y + (r.height - fm.height()) / 2;
    p.setPen(c);
    p.drawText(x, y + fm.ascent(), s);
  }
  // Same vertical placement as centred, but with the text inset 5 pixels from the left edge.
  void leftAligned(QPainter& p, const std::string& text, const ElementRect& r, const QColor& c) const {
    const QString s = QString::fromStdString(text);
    const QFontMetrics fm(p.font());
    p.setPen(c);
    p.drawText(r.x + 5, r.y + (r.height - fm.height()) / 2 + fm.ascent(), s);
  }

  void commonStrip(QImage& canvas, const QImage& over, const QImage& down, MainElement tab, int hover) const;
  void stripTexts(QPainter& p) const;
  void applyMask(QImage& canvas) const;

  std::filesystem::path skins_;
  Language language_;
  MontageLanguage look_;
  SkinLayouts layouts_;
  MacroStore macros_;
  int currentConfig_ = 1;
};

// The order of the tests sets precedence. The current profile is always shown down, even under the
// pointer. The hovered element is shown over. The page's own tab and the active language chip are
// shown down. All other elements keep the normal image.
void Composer::commonStrip(QImage& canvas, const QImage& over, const QImage& down, MainElement tab, int hover) const {
  const auto is = [](int i, MainElement e) { return i == static_cast<int>(e); };
  for (int i = 0; i <= static_cast<int>(MainElement::LastCommon); ++i) {
    const ElementRect& r = layouts_.mainElementRects[static_cast<std::size_t>(i)];
    if (is(i, profileElement(currentConfig_)))
      copy(canvas, r, down);
    else if (i == hover)
      copy(canvas, r, over);
    else if (is(i, tab) || is(i, languageButton(language_)))
      copy(canvas, r, down);
  }
}

// The common strip's texts, drawn on every page.
void Composer::stripTexts(QPainter& p) const {
  // Model is yellow and the other common elements are white.
  p.setFont(font(10));
  for (std::size_t i = 0; i <= elementIndex(MainElement::LastCommon); ++i)
    centred(p, layouts_.mainElementTexts[i], layouts_.mainElementRects[i],
            i == elementIndex(MainElement::Model) ? kYellow : kWhite);
  const std::size_t applications = elementIndex(MainElement::Applications);
  centred(p, layouts_.mainElementTexts[applications], layouts_.mainElementRects[applications], kWhite);
}

// A mask pixel counts as light only when all three channels exceed 100. For example, (200, 200,
// 200) turns the canvas pixel into the background colour, while (120, 90, 150) leaves it
// unchanged.
void Composer::applyMask(QImage& canvas) const {
  const QImage mask = load("main_mask.jpg");
  for (int y = 0; y < canvas.height(); ++y)
    for (int x = 0; x < canvas.width(); ++x) {
      const QRgb m = mask.pixel(x, y);
      if (qRed(m) > 100 && qGreen(m) > 100 && qBlue(m) > 100) canvas.setPixel(x, y, kMontageBack.rgb());
    }
}

QImage Composer::mainPage() const {
  QImage canvas = load("main_normal.jpg");
  const QImage over = load("main_over.jpg");
  const QImage down = load("main_down.jpg");
  const QImage knob = load("dpi_slider.jpg");
  const auto& rects = layouts_.mainElementRects;
  // A sample state: factory DPI steps, level 0 current, slot 1 under the pointer.
  const int hoverSlot = 0;
  const int hover = static_cast<int>(slotElement(hoverSlot));
  // For each DPI level, the index of the stop that shows the knob: level 0 at its first stop,
  // level 3 at its fifth.
  const int dpiStep[kDpiLevels] = {0, 1, 2, 4};
  // Levels 0 to 2 are enabled. Level 3 keeps its normal check box and gets a grey caption.
  const int dpiEnabled[kDpiLevels] = {1, 1, 1, 0};
  // Function codes per slot are 1-based; code 1 names functionNames[0].
  const int functions[kButtonSlots] = {1, 2, 3, 5, 4, 6};
  copy(canvas, elementRect(layouts_, slotElement(hoverSlot)), over);
  copy(canvas, elementRect(layouts_, dpiMarkerElement(0)), down);
  for (int k = 0; k < kDpiLevels; ++k) {
    // The knob image is read from its top-left corner, in the size of the stop rect.
    copy(canvas, elementRect(layouts_, dpiStopElement(k, dpiStep[k])), knob, QPoint(0, 0));
    if (dpiEnabled[k]) copy(canvas, elementRect(layouts_, dpiEnableElement(k)), down);
  }
  copy(canvas, elementRect(layouts_, MainElement::WheelNormal), down);
  copy(canvas, elementRect(layouts_, slotLightElement(hoverSlot)), over);
  commonStrip(canvas, over, down, MainElement::TabMain, hover);

  QPainter p(&canvas);
  p.setFont(font(10));
  // Walks the element indices up to the last DPI caption. positionInRun gives a negative value
  // outside a run. So each index is drawn either as a slot (its function name, red when hovered),
  // as a DPI caption (red when enabled, grey when not), or as plain text (Model in yellow).
  for (int i = 0; i <= static_cast<int>(dpiCaptionElement(kDpiLevels - 1)); ++i) {
    const auto idx = static_cast<std::size_t>(i);
    const int slot = positionInRun(i, MainElement::FirstSlot, kButtonSlots);
    const int level = positionInRun(i, MainElement::FirstDpiCaption, kDpiLevels);
    if (slot >= 0) {
      const int code = functions[slot];
      leftAligned(p, layouts_.functionNames[static_cast<std::size_t>(code - 1)], rects[idx],
                  i == hover ? kRed : kWhite);
    } else if (level >= 0) {
      // The caption size differs per language, so the 10-point font is restored right after each
      // caption.
      p.setFont(font(look_.dpiCaptionPoints));
      centred(p, layouts_.mainElementTexts[idx], rects[idx], dpiEnabled[level] ? kRed : kGrey);
      p.setFont(font(10));
    } else {
      centred(p, layouts_.mainElementTexts[idx], rects[idx],
              i == static_cast<int>(MainElement::Model) ? kYellow : kWhite);
    }
  }
  // The painter must be ended before applyMask writes pixels into the same canvas directly.
  p.end();
  applyMask(canvas);
  return canvas;
}

QImage Composer::advancedPage() const {
  QImage canvas = load("advanced_normal.jpg");
  const QImage over = load("advanced_over.jpg");
  const QImage down = load("advanced_down.jpg");
  const auto& rects = layouts_.advancedElementRects;
  using A = AdvancedElement;
  const int hover = static_cast<int>(A::AddMacro);  // under the pointer
  const int fireTime = 50;
  copy(canvas, elementRect(layouts_, A::AddMacro), over);
  copy(canvas, elementRect(layouts_, pointerSpeedElement(4)), down);
  copy(canvas, elementRect(layouts_, wheelLinesElement(2)), down);
  ElementRect bar = elementRect(layouts_, A::FireBar);
  // The bar is cut to fireTime/300 of its width in unsigned arithmetic. For example, a 170-pixel
  // bar at 50 ms gives 8500 / 300 = 28 pixels.
  bar.width =
      static_cast<std::int32_t>(static_cast<std::uint32_t>(fireTime) * static_cast<std::uint32_t>(bar.width) / 300u);
  copy(canvas, bar, down);
  copy(canvas, elementRect(layouts_, A::LoopMode), down);
  commonStrip(canvas, load("main_over.jpg"), load("main_down.jpg"), MainElement::TabAdvanced, 255);

  QPainter p(&canvas);
  stripTexts(p);
  for (int k = 0; k < static_cast<int>(kAdvancedElementCount); ++k) {
    const auto idx = static_cast<std::size_t>(k);
    // The layout's texts are replaced where the window shows live values: the language's record
    // caption, the fire interval from fireTime, and zeroed press and release counters.
    std::string text = layouts_.advancedElementTexts[idx];
    if (idx == elementIndex(A::Record)) text = resources(language_).texts.record;
    if (idx == elementIndex(A::FireValue)) text = std::to_string(fireTime) + "ms";
    if (idx == elementIndex(A::PressCounter)) text = "[↓]0";
    if (idx == elementIndex(A::ReleaseCounter)) text = "[↑]0";
    centred(p, text, rects[idx], k == hover ? kRed : kWhite);
  }

  // The child controls: black fields, white text, as the window shows them.
  const auto box = [](const ControlRect& c) { return ElementRect{c.left, c.top, c.right - c.left, c.bottom - c.top}; };
  const ElementRect list = box(layouts_.childControlRects[2]);
  const ElementRect steps = box(layouts_.childControlRects[3]);
  const QFontMetrics fm(p.font());
  // Rows are the font height plus 2 pixels and start 2 pixels below the field's top. The first
  // macro row gets a dark red band.
  const int line = fm.height() + 2;
  for (int i = 0; i < macros_.userMacroCount; ++i) {
    const ElementRect row{list.x, list.y + 2 + i * line, list.width, line};
    if (i == 0) p.fillRect(QRect(row.x + 1, row.y, row.width - 2, row.height), QColor(92, 10, 24));
    leftAligned(p, macros_.userMacro(i)->nameUtf8(), row, kWhite);
  }
  if (const MacroRecord* m = macros_.userMacro(0)) {
    centred(p, m->nameUtf8(), box(layouts_.childControlRects[1]), kWhite);
    // Steps stop once the next row would reach the field's bottom. With a height of 202 and a line
    // of 17, k runs from 0 to 10 (11 × 17 = 187 < 202), and k = 11 stops (204).
    for (int k = 0; k < m->stepCount() && (k + 1) * line < steps.height; ++k) {
      const std::string step = keyCodeName(m->stepCode(k)) + (m->stepType(k) == kStepDown ? " ↓ " : " ↑ ") +
                               std::to_string(m->delay(k)) + "ms";
      leftAligned(p, step, {steps.x, steps.y + 2 + k * line, steps.width, line}, kWhite);
    }
  }
  centred(p, "1", box(layouts_.childControlRects[0]), kWhite);
  p.end();
  applyMask(canvas);
  return canvas;
}

QImage Composer::colourPage() const {
  QImage canvas = load("color_normal_pink.jpg");
  const QImage down = load("color_down_purple.jpg");
  const auto& rects = layouts_.colourElementRects;
  // Lighting mode 0; the preview shows level 1 (pink, the normal image).
  copy(canvas, elementRect(layouts_, lightingModeElement(0)), down);
  commonStrip(canvas, load("main_over.jpg"), load("main_down.jpg"), MainElement::TabColour, 255);
  QPainter p(&canvas);
  stripTexts(p);
  // Only DpiValue is replaced, with a fixed "1600"; every other colour element shows its layout
  // text.
  for (std::size_t idx = 0; idx < kColourElementCount; ++idx) {
    centred(p, idx == elementIndex(ColourElement::DpiValue) ? "1600" : layouts_.colourElementTexts[idx], rects[idx],
            kWhite);
  }
  p.end();
  applyMask(canvas);
  return canvas;
}

QImage Composer::popups() const {
  QImage canvas(kWindowWidth, kWindowHeight, QImage::Format_RGB32);
  canvas.fill(kMontageBack);
  canvas.setDotsPerMeterX(kDotsPerMeter96);
  canvas.setDotsPerMeterY(kDotsPerMeter96);
  QPainter p(&canvas);
  p.setFont(font(10));

  // Main picker with "Media keys" under the pointer, its category picker beside it.
  const int row = 8;
  const int sub = 4;
  QImage menu = load("menu_normal.jpg");
  // The picker image is treated as 10 equal rows. For example, a 300-pixel-high image gives rh 30.
  // Row 8's band, y 210 to 240, is taken from the over image to mark the hovered entry.
  const int rh = menu.height() / 10;
  const int mw = menu.width();
  {
    QPainter mp(&menu);
    mp.drawImage(QPoint(0, (row - 1) * rh), load("menu_over.jpg"), QRect(0, (row - 1) * rh, mw, rh));
  }
  const QPoint menuAt(40, 150);
  // Draws ten rows plus one pixel, whose captions come from functionNames[0] through [9].
  p.drawImage(menuAt, menu, QRect(0, 0, mw, 10 * rh + 1));
  for (int i = 1; i <= 10; ++i)
    centred(p, layouts_.functionNames[static_cast<std::size_t>(i - 1)], {menuAt.x(), menuAt.y() + (i - 1) * rh, mw, rh},
            i == row ? kRed : kWhite);

  QImage cat = load("advanced menu_normal.jpg");
  // This image is treated as 12 rows, but only the first 10 are drawn. Its captions come from
  // functionNames[20] through [29], with row 4 hovered.
  const int ch = cat.height() / 12;
  const int cw = cat.width();
  {
    QPainter cp(&cat);
    cp.drawImage(QPoint(0, (sub - 1) * ch), load("advanced menu_over.jpg"), QRect(0, (sub - 1) * ch, cw, ch));
  }
  // Placed flush to the right of the main picker and raised two main-picker rows above it.
  const QPoint catAt(menuAt.x() + mw, menuAt.y() - 2 * rh);
  p.drawImage(catAt, cat, QRect(0, 0, cw, 10 * ch + 1));
  for (int i = 1; i <= 10; ++i)
    centred(p, layouts_.functionNames[static_cast<std::size_t>(i + 19)], {catAt.x(), catAt.y() + (i - 1) * ch, cw, ch},
            i == sub ? kRed : kWhite);

  // The warning dialog with the confirm area under the pointer, cut to its mask.
  QImage warning = load("warning_normal.jpg");
  copy(warning, elementRect(layouts_, WarningElement::Confirm), load("warning_over.jpg"));
  {
    QPainter wp(&warning);
    wp.setFont(font(10));
    // All three warning texts are drawn in red, including the message.
    for (const WarningElement k : {WarningElement::Confirm, WarningElement::Cancel, WarningElement::Message})
      centred(wp, elementText(layouts_, k), elementRect(layouts_, k), kRed);
  }
  const QImage wmask = load("warning_mask.bmp");
  const QPoint warnAt(360, 400);
  for (int y = 0; y < warning.height(); ++y)
    for (int x = 0; x < warning.width(); ++x) {
      const QRgb m = wmask.pixel(x, y);
      // This test is the inverse of applyMask: a warning pixel is kept where its mask is not
      // light, so the dialog's outline comes from the mask.
      if (!(qRed(m) > 100 && qGreen(m) > 100 && qBlue(m) > 100))
        canvas.setPixel(warnAt + QPoint(x, y), warning.pixel(x, y));
    }
  return canvas;
}

QImage montage(const Composer& c, const MontageLanguage& look) {
  constexpr int kGap = 16;
  constexpr int kLabel = 30;
  const QImage cells[4] = {c.mainPage(), c.advancedPage(), c.colourPage(), c.popups()};
  // Three gaps plus two cells across, and three gaps plus two label-and-window bands down.
  QImage out(kGap * 3 + kWindowWidth * 2, kGap * 3 + (kLabel + kWindowHeight) * 2, QImage::Format_RGB32);
  out.fill(kMontageBack);
  out.setDotsPerMeterX(kDotsPerMeter96);
  out.setDotsPerMeterY(kDotsPerMeter96);
  QPainter p(&out);
  QFont f(look.captionFont);
  f.setPointSizeF(12);
  p.setFont(f);
  for (int i = 0; i < 4; ++i) {
    // Cell i sits in column i % 2 and row i / 2. For example, cell 3 is at x = 16 + width + 16 and
    // y = 16 + height + 30 + 16.
    const int x = kGap + (i % 2) * (kWindowWidth + kGap);
    const int y = kGap + (i / 2) * (kWindowHeight + kLabel + kGap);
    p.setPen(QColor(190, 196, 206));
    // The caption is bottom-aligned in the label band minus 6 pixels, which leaves a 6-pixel gap
    // above the image.
    p.drawText(QRect(x, y, kWindowWidth, kLabel - 6), Qt::AlignLeft | Qt::AlignBottom,
               QString::fromUtf8(look.cellCaptions[static_cast<std::size_t>(i)]));
    p.drawImage(QPoint(x, y + kLabel), cells[i]);
  }
  return out;
}

}  // namespace

std::vector<std::filesystem::path> writeMontages(const std::filesystem::path& resDir,
                                                 const std::filesystem::path& docsDir) {
  std::filesystem::create_directories(docsDir);
  std::vector<std::filesystem::path> written;
  // Each language builds its own Composer, so both layouts and images are reloaded. The returned
  // paths follow this order, English first.
  for (const Language language : {Language::English, Language::Chinese}) {
    const Composer composer(resDir, language);
    const MontageLanguage look = montageLanguage(language);
    const std::filesystem::path file = docsDir / look.file;
    // A failed save throws before the path is added, so the returned list holds only files that
    // were written.
    if (!montage(composer, look).save(QString::fromStdString(file.string()), "png"))
      throw std::runtime_error("cannot write " + file.string());
    written.push_back(file);
  }
  return written;
}

}  // namespace kov::skin
