#pragma once
// The macro side of the advanced page: its child controls (repeat count, name, macro list,
// step list), the macro commands of the page's elements, and the keyboard recorder.
// The main window creates one MacroPage and tells it when the page is entered and left.
//
// Every change of the user macros (a recording stopped, a step edit, a macro added or deleted,
// the repeat mode or count, an import) is handed at once to the window's saveMacros, which
// writes the user macro file, so a restart shows what the user last saw.
//
// While a recording runs the keyboard is grabbed for the main window: on X11 no other client
// gets keys (the grab works for X11 windows, XWayland included, never against native Wayland
// clients), and inside the program every key event goes to the window, which hands it to
// recordKey. The user stops the recording with Stop or with the Pause key (Break on some
// keyboards, the same key), which is never recorded: a single key, so no modifier pressed for
// it lands in the macro; no desktop binds it and the X server hands it to the grab like any
// other key; and a macro hardly ever needs it. Every other key is recorded. The macro keeps
// its old steps until the recording stops, so an undo after it brings them back.

#include <QLineEdit>
#include <QListWidget>
#include <QObject>
#include <QPointer>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/common/ini_file.hpp"
#include "core/macros/macro_record.hpp"
#include "core/macros/recorder.hpp"
#include "core/macros/step_editor.hpp"
#include "core/settings/macro_slots.hpp"
#include "core/settings/runtime_state.hpp"
#include "ui/macro_page/editable_list.hpp"
#include "platform/system/recorded_keys.hpp"
#include "core/ui/pointer/main_pointer.hpp"
#include "core/ui/skin_layout.hpp"
#include "ui/window/page_painter.hpp"
#include "ui/window/skin_fonts.hpp"

class QWidget;
class QKeyEvent;

namespace kov {

// The virtual key that ends a recording from the keyboard (VK_PAUSE).
inline constexpr std::uint8_t kStopRecordingKey = 0x13;

// Why the page asks for the user macros to be written.
enum class MacroSave {
  Changed,       // they changed: written when they differ from the file
  Set,           // the Set command: written whatever the file holds
  BeforeImport,  // an import is about to replace them: unsaved work must reach the file first
};

struct MacroPageContext {
  IniFiles& ini;
  RuntimeState& runtime;
  MacroStore& macros;
  const SkinLayouts& layouts;
  const SkinFonts& fonts;
  std::function<void()> repaint;                                        // repaint the page around the controls
  std::function<void(const QString&)> showMessage;                      // a message box (or stderr in tests)
  UtcMillisecondsClock clock = systemUtcMilliseconds;                   // the recorder's time (tests set it)
  std::function<void(const QString&)> confirm = [](const QString&) {};  // a brief "done" in the window
  // Writes the user macros to the user macro file and tells the user how that went; returns
  // whether the file holds them. Must be set.
  std::function<bool(MacroSave)> saveMacros = {};
  // The user macro list changed under the buttons (a macro deleted, a file imported, a delete
  // undone), after the macros were saved: the buttons follow their macros. namesBefore: the
  // macros' names by slot before the change; givenBack: for an undone delete, the buttons it
  // took the macro from; said: what the page says about the change (an import's confirmation),
  // joined in one line with the buttons named, or nothing to say at all (a failure is on the
  // line). Returns the buttons whose macro is gone.
  std::function<std::vector<LostMacro>(const MacroSlotChange&, const std::vector<std::string>& namesBefore,
                                       const std::vector<LostMacro>& givenBack, const std::optional<std::string>& said)>
      macroSlotsChanged = [](const MacroSlotChange&, const std::vector<std::string>&, const std::vector<LostMacro>&,
                             const std::optional<std::string>&) { return std::vector<LostMacro>(); };
  // The window's line for what went wrong or why nothing happened.
  std::function<void(const QString&)> reportFailure = [](const QString&) {};
  // A line on the terminal only, through the program's reporter (nothing the window shows).
  std::function<void(const QString&)> reportToTerminal = [](const QString&) {};
  // Runs the saves of one change to the macro file and the settings file (saveMacros, then
  // macroSlotsChanged) as one change, so that a kill between them leaves neither half.
  std::function<void(const std::function<void()>&)> asOneChange = [](const std::function<void()>& writes) { writes(); };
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
  // Undoes the last recording, step insert, step delete, delay change or macro delete while the
  // page is shown and nothing is being recorded; false when there is nothing to undo. Other
  // macro work (Add, the repeat settings, an import, a language switch) cannot be undone and
  // ends what could be.
  bool undo();

  // The recorder's part of the page, for the painter.
  [[nodiscard]] RecorderView recorderView() const;
  // While recording, key events of the window go to the recorder; returns true when taken. The
  // stop key ends the recording instead.
  bool recordKey(QKeyEvent* event);
  // What the page says while it records: how to stop, in the language in force.
  [[nodiscard]] QString recordingHint() const;
  [[nodiscard]] bool recording() const { return recorder_.recording(); }
  // Ends a recording in progress; what was recorded stays in its macro (in memory, as a Stop
  // leaves it). Before the macros are replaced, so that no key lands in another table.
  void stopRecording();

  // The child controls while the page is shown, else null.
  [[nodiscard]] QLineEdit* repeatCountBox() const { return repeatBox_; }
  [[nodiscard]] QLineEdit* nameBox() const { return nameBox_; }
  [[nodiscard]] QListWidget* macroList() const { return macroList_; }
  [[nodiscard]] EditableList* stepList() const { return stepList_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // macro_page.cpp: controls, macro list and its commands.
  void createControls();
  void destroyControls();
  void applyFont();
  void importMacros();
  void exportMacros();
  void refillMacroList();
  void selectMacro();
  void addMacro();
  void deleteMacro();
  void commitRepeatCount();
  void toggleRepeatMode();
  void showRepeatCount(const MacroRecord* record);
  void selectMacroLine(int line);

  // macro_page_steps.cpp: step list, its menu and edit, recorder.
  void refillStepList(int macroIndex);
  void stepListRightClick(const QPoint& position);
  void stepMenuCommand(int commandId);
  void onStepEditDone(int line);
  void toggleRecording();
  // Tells a screen reader how to stop while a recording runs (nothing once it stopped).
  void sayRecording(bool recording);
  // Keeps the macros as they are now for undo(); after the edit, keepUndoIfChanged drops what
  // an edit that changed nothing kept.
  void rememberForUndo();
  void keepUndoIfChanged();
  void grabKeyboard();
  void releaseKeyboard();

  QWidget& window_;
  MacroPageContext context_;
  bool entered_ = false;
  MacroRecorder recorder_;
  StepCounters counters_;
  StepMenuTarget menuTarget_;
  // The user macro whose steps the step list shows (-1: none): what the step list's commands
  // and its in-place edit change.
  int shownMacro_ = -1;
  // Keys are named as the user's layout prints them, read when the list is refilled or a
  // recording starts.
  std::unique_ptr<LayoutKeyLabels> layoutLabels_ = makeLayoutKeyLabels();
  KeyLabeler keyLabels_ = keyCodeName;
  bool keyboardGrabbed_ = false;

  // The macros before each edit that can be undone, the latest last.
  struct UndoEntry {
    std::array<MacroRecord, kMaxUserMacros> macros{};
    std::int16_t count = 0;
    int current = 0;
    int stepLine = 0;
    std::optional<int> deletedMacro;  // the edit deleted this macro...
    std::vector<LostMacro> lost;      // ...and took it from these buttons
  };
  std::vector<UndoEntry> undo_;

  // Children of the window, alive while the page is shown.
  QPointer<QLineEdit> repeatBox_;
  QPointer<QLineEdit> nameBox_;
  QPointer<QListWidget> macroList_;
  QPointer<EditableList> stepList_;
};

}  // namespace kov
