#pragma once
// Composes one page of the main window into an off-screen image: the page at rest, each
// element's state copied from the over or down image, the common strip, then the texts. The
// window shows the result with one copy, so it never flickers through intermediate states.

#include <QImage>
#include <QFont>
#include <QList>
#include <QPoint>
#include <QRect>
#include <cstdint>

#include "core/macros/macro_record.hpp"
#include "core/settings/mouse_settings.hpp"
#include "core/settings/runtime_state.hpp"
#include "core/ui/pointer/main_pointer.hpp"
#include "core/ui/skin_layout.hpp"
#include "ui/window/skin_fonts.hpp"
#include "ui/window/skin_images.hpp"

namespace kov {

// The recorder's part of the advanced page.
struct RecorderView {
  bool recording = false;
  int downSteps = 0;
  int upSteps = 0;
};

// Where the advanced page says how to stop a recording while one runs: under the macro
// commands, as wide as they are, room for two lines (the text wraps between words).
[[nodiscard]] QRect recordingHintRect(const SkinLayouts& layouts);
// The size of that line's text.
inline constexpr qreal kRecordingHintPoints = 9;

// What the desktop lets the tool set; the advanced page says so next to a control it does not.
struct DesktopPointerView {
  bool speedSettable = true;
  bool wheelSettable = true;
};

struct PaintInputs {
  const MouseSettings& settings;
  const RuntimeState& runtime;
  const SkinLayouts& layouts;
  const MacroStore& macros;
  const PointerState& pointer;
  int previewLevel = 0;
  bool previewDark = false;
  RecorderView recorder;
  DesktopPointerView desktop;
  // The Applications control: off (greyed, never lit) where no backend sees the application in
  // front.
  bool applicationsEnabled = true;
};

// Page image names: normal, over, down per page.
struct PageImages {
  const char* normal;
  const char* over;
  const char* down;
};
[[nodiscard]] PageImages pageImages(Page page);
// Where a page draws from its over and down images: its elements and the common strip. Only
// these rectangles of them are kept.
[[nodiscard]] QList<QRect> stateImageRects(Page page, const SkinLayouts& layouts);

// The text of a button slot's label: the function name, or a user macro's name for codes above
// 40; empty for a code that names nothing.
[[nodiscard]] std::string slotLabel(std::int32_t code, const SkinLayouts& layouts, const MacroStore& macros);
// The size of the page's texts, the slot labels among them.
inline constexpr qreal kSlotLabelPoints = 10;
// The whole label of the button slot at pos (window coordinates) when the main page draws it cut
// short in font, with area set to the slot; empty elsewhere. What the slot's tooltip says.
[[nodiscard]] QString cutSlotLabelAt(QPoint pos, const SkinLayouts& layouts, const MouseSettings& settings,
                                     const MacroStore& macros, const QFont& font, QRect& area);
// The DPI shown on the colour page for a device DPI code.
[[nodiscard]] int dpiForDeviceCode(std::uint8_t code);

class PagePainter {
 public:
  PagePainter(SkinImages& images, const SkinFonts& fonts) : images_(images), fonts_(fonts) {}

  // canvas: the window's size in logical pixels, at the images' scale.
  void compose(QImage& canvas, const PaintInputs& in);
  // The same page drawn with p (the window's own backing store), over `size` logical pixels.
  void paint(QPainter& p, QSize size, const PaintInputs& in);

 private:
  void mainOverlay(QPainter& p, const PaintInputs& in, const ImageCrops& over, const ImageCrops& down);
  void controlStates(QPainter& p, const PaintInputs& in, ControlTable table, const ImageCrops& down);
  void advancedOverlay(QPainter& p, const PaintInputs& in, const ImageCrops& down);
  void defaultSpeedMark(QPainter& p, const PaintInputs& in);
  void colourOverlay(QPainter& p, const PaintInputs& in, const ImageCrops& over, const ImageCrops& down);
  void commonStrip(QPainter& p, const PaintInputs& in, const ImageCrops& over, const ImageCrops& down);
  void texts(QPainter& p, const PaintInputs& in);
  void desktopNotes(QPainter& p, const PaintInputs& in);
  void recordingHint(QPainter& p, const PaintInputs& in);

  SkinImages& images_;
  const SkinFonts& fonts_;
};

}  // namespace kov
