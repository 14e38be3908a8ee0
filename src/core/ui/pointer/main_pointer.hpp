#pragma once
// How the pointer drives the main window: hover tracking over the element tables, what a press
// and a release do on each page, and window dragging on empty skin. The window has no buttons of
// its own; every clickable thing is an element rectangle of the skin layouts. The decisions are
// made here; the window carries them out through PointerActions. What a click on a control's
// element does (choose, toggle, select, step, open a picker) is its kind's row (control_kinds).

#include <cstdint>

#include "core/settings/mouse_settings.hpp"
#include "core/ui/pointer/control_kinds.hpp"
#include "core/ui/skin_elements.hpp"
#include "core/ui/skin_layout.hpp"

namespace kov {

inline constexpr std::uint8_t kNoElement = 255;

// What the pointer is over and whether the left button is held since a press on an element.
struct PointerState {
  Page currentPage = Page::ButtonsAndDpi;
  std::uint8_t mainHover = kNoElement;
  std::uint8_t colourHover = kNoElement;
  std::uint8_t advancedHover = kNoElement;
  bool pressed = false;
};

// Hit ranges: elements above them are drawn but never hit.
inline constexpr int kMainHitLastMainPage = static_cast<int>(kMainLastHit);
inline constexpr int kMainHitLastOtherPages = static_cast<int>(MainElement::LastCommon);
inline constexpr int kColourHitLast = static_cast<int>(ColourElement::LastHit);
inline constexpr int kAdvancedHitLast = static_cast<int>(AdvancedElement::LastHit);

// The first element 0..last whose rectangle holds the point (right and bottom edges outside),
// or kNoElement.
template <std::size_t N>
[[nodiscard]] std::uint8_t hitTest(const std::array<ElementRect, N>& rects, int last, int x, int y) {
  for (int i = 0; i <= last && i < static_cast<int>(N); ++i)
    if (rects[static_cast<std::size_t>(i)].contains(x, y)) return static_cast<std::uint8_t>(i);
  return kNoElement;
}

// What the macro page's buttons ask of it.
enum class MacroCommand { Import, Export, Add, Delete, Record, CommitRepeatCount, ToggleRepeatMode };

class PointerActions {
 public:
  virtual ~PointerActions() = default;
  // Page changes: the window creates or destroys the advanced page's controls, starts the
  // lighting preview, and repaints.
  virtual void switchPage(Page page) = 0;
  virtual void saveConfiguration() = 0;
  virtual void importSettings() = 0;
  virtual void exportSettings() = 0;
  virtual void openPicker(int slot) = 0;  // slot 0..kButtonSlots-1
  virtual void closePicker() = 0;
  virtual void startWindowMove() = 0;
  virtual void macroCommand(MacroCommand command) = 0;
  virtual void hideToTray() = 0;
  virtual void applySettings() = 0;
  virtual void selectConfiguration(int n) = 0;
  virtual void minimise() = 0;
  virtual void closeToTray() = 0;
  virtual void restoreDefaults() = 0;
  virtual void switchLanguage(Language language) = 0;
  virtual void openWebPage() = 0;
  // The list of profiles linked to applications (or, where no backend sees the application in
  // front, why there is none).
  virtual void openAppList() = 0;
  // The window is drawn again (an update, never a synchronous paint): on the advanced page hover
  // changes redraw around its child controls only.
  virtual void redraw(bool aroundChildControls) = 0;
};

class MainPointer {
 public:
  MainPointer(PointerState& state, const SkinLayouts& layouts, MouseSettings& settings, PointerActions& actions)
      : state_(state), layouts_(layouts), settings_(settings), actions_(actions) {}

  void move(int x, int y);
  void press(int x, int y);
  void release(int x, int y);

 private:
  void pressMain(int x, int y);
  void pressAdvanced(int x, int y);
  void pressColour(int x);
  // A press on an element of a control of `table`: what its kind's row says. Returns whether it
  // was one.
  bool pressControl(ControlTable table, std::uint8_t hover, int x);
  // Save profile, Import and Export of the common strip: the same on every page, for the whole
  // working copy. Returns whether the press was one of them.
  bool pressCommonCommand();

  PointerState& state_;
  const SkinLayouts& layouts_;
  MouseSettings& settings_;
  PointerActions& actions_;
};

}  // namespace kov
