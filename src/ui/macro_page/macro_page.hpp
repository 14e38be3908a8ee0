#pragma once
// The macro side of the advanced page: its child controls (repeat count, name, macro list,
// step list), the macro commands of the page's elements, and the keyboard recorder.
// The main window creates one MacroPage and tells it when the page is entered and left.

#include <QObject>
#include <QString>
#include <functional>

#include "common/ini_file.hpp"
#include "macros/macro_record.hpp"
#include "settings/runtime_state.hpp"
#include "ui/pointer/main_pointer.hpp"
#include "ui/skin_layout.hpp"
#include "ui/window/page_painter.hpp"
#include "ui/window/skin_fonts.hpp"

class QWidget;
class QKeyEvent;

namespace kov {

struct MacroPageContext {
  IniFiles& ini;
  RuntimeState& runtime;
  MacroStore& macros;
  const SkinLayouts& layouts;
  const SkinFonts& fonts;
  std::function<void()> repaint;                       // repaint the page around the controls
  std::function<void(const QString&)> showMessage;     // a message box (or stderr in tests)
};

class MacroPage : public QObject {
  Q_OBJECT
 public:
  MacroPage(QWidget& window, MacroPageContext context);
  ~MacroPage() override;

  // The advanced page was entered: create the child controls and fill the macro list.
  void enter();
  // The page was left: destroy the child controls (a recording stops first).
  void leave();
  [[nodiscard]] bool entered() const { return entered_; }
  // The macros changed under the page (import, language switch, restore defaults): refill the
  // lists when the page is shown.
  void refill();
  // Advanced elements 0..6.
  void command(MacroCommand command);

  // The recorder's part of the page, for the painter.
  [[nodiscard]] RecorderView recorderView() const;
  // While recording, key events of the window go to the recorder; returns true when taken.
  bool recordKey(QKeyEvent* event);

 private:
  void importMacros();
  void exportMacros();

  QWidget& window_;
  MacroPageContext context_;
  bool entered_ = false;
};

}  // namespace kov
