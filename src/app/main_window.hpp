#pragma once
// The main window: a frameless, shaped window drawn entirely from the skin. This file holds its
// painting, its input and its page state; the start-up (start_up.hpp), the exit sequence
// (exit_sequence.hpp), the user's files (user_files.hpp), the tray (tray.hpp) and the language
// switch (language_switch.hpp) are classes of their own that reach the window through narrow
// interfaces, and the skin's tooltips come from WindowTips (window_tips.hpp). The commands
// behind the skin's elements are in main_window_commands.cpp. Tests reach its inner state
// through MainWindowPeer (tests/support/main_window_peer.hpp).

#include <QIcon>
#include <QImage>
#include <QPointer>
#include <QRegion>
#include <QStringList>
#include <QWidget>
#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/app_model.hpp"
#include "app/exit_sequence.hpp"
#include "app/language_switch.hpp"
#include "app/start_up.hpp"
#include "app/tray.hpp"
#include "app/user_files.hpp"
#include "app/window_tips.hpp"
#include "app/window_messages.hpp"
#include "core/device/apply_settings.hpp"
#include "core/settings/file_messages.hpp"
#include "core/settings/settings_snapshot.hpp"
#include "ui/macro_page/macro_page.hpp"
#include "ui/pickers/skinned_question.hpp"
#include "core/ui/pointer/main_pointer.hpp"
#include "ui/window/page_painter.hpp"
#include "ui/window/skin_fonts.hpp"
#include "ui/window/skin_images.hpp"

namespace kov {

class AppListAccess;
class AppListPopup;
class DeviceLink;
class LedPreview;
class PickerController;
class StatusToast;
class SkinnedQuestion;
class WindowKeyboard;

class MainWindow : public QWidget,
                   private PointerActions,
                   public WindowMessages,
                   private StartingWindow,
                   private ExitingWindow,
                   private TrayWindow,
                   private SwitchingWindow {
  Q_OBJECT
  friend class MainWindowPeer;  // tests

 public:
  MainWindow(AppModel& model, DeviceLink& device, const QIcon& icon, QWidget* parent = nullptr);
  ~MainWindow() override;

  // What the start-up sequence works on (StartUp(window.startUpParts()).run()), with the window
  // not yet shown.
  [[nodiscard]] StartUp::Parts startUpParts();
  [[nodiscard]] int exitCode() const { return exit_.exitCode(); }
  [[nodiscard]] bool exited() const { return exit_.done(); }

  // Shows the window (tray, second start); nothing before the start-up got through.
  void showFromTray() { tray_.showWindow(); }
  // Ends the tool: the exit sequence (exit_sequence.hpp), once. Asks nothing: a log-out or a
  // termination signal has nobody to answer.
  void quit(int exitCode = 0) { exit_.run(exitCode); }
  // Selects configuration n (1..5) and applies it, as a click on its profile control and then
  // on Apply does (kov-glide --profile n). Returns the number of its apply (applyAnswered).
  int applyProfile(int n);
  // Profile n, linked to the application now in front, into the window and onto the mouse;
  // nothing is written (it does not become the user's profile). Not while the window holds
  // changes not yet applied: false then, and the window says why.
  bool takeLinkedProfile(int n);
  // Applies started whose outcome has not come back yet (main_window_app_profiles.cpp).
  [[nodiscard]] int appliesInFlight() const;
  // Which profile is on the mouse and why ("Profile 3 · Steam"): the tray's tip.
  void showOnMouse(const QString& text) { tray_.showOnMouse(text); }
  // What the Applications control lists and changes (nullptr: no backend, the control is off).
  void setAppList(AppListAccess* access);

  // Shows a message box, unless messages go to stderr only (tests). Every message goes to
  // stderr; a box is not opened twice for the same text while the first is still open.
  void showMessage(const QString& text) override;
  // A brief line in the window: a command did what it says, or (reportFailure) what failed.
  void confirm(const QString& text) override;
  void reportFailure(const QString& text) override;
  void setMessagesToStderr(bool toStderr) { messagesToStderr_ = toStderr; }
  // Before StartUp::run: the window will not be shown after the start-up (--hidden).
  void setStartsInTray(bool inTray) { startsInTray_ = inTray; }

  // Applies are numbered 1, 2, … as they start, and finish in that order.
 Q_SIGNALS:
  // An apply is over: failure is what the user was told failed (not sent, not saved), or empty.
  void applyAnswered(int applyNumber, const QString& failure);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  bool event(QEvent* event) override;
  void childEvent(QChildEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void changeEvent(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  bool focusNextPrevChild(bool next) override;

 private:
  // The page as the next paint composes it (also the language switch's fresh read of the skin).
  [[nodiscard]] QImage composePage();
  // The lighting preview's values as the colour page shows them.
  [[nodiscard]] int previewLevel() const;
  [[nodiscard]] bool previewDark() const;
  // Applies the working copy to the mouse (Apply, start-up).
  void applySettings() override;
  // The apply; `announce`: confirm it once the mouse has taken it (failures are always said).
  void applyToMouse(bool announce);
  // What came of an apply's reports (DeviceLink::applyFinished).
  void applyFinished(const ApplyOutcome& outcome, bool announce);
  // The window's own menu (right-click on empty skin, Alt+Space) and its about box.
  void showWindowMenu(const QPoint& globalPos);
  void showAbout();

  // main_window_keyboard.cpp: the window from the keyboard and to assistive technology.
  void startKeyboard();

  // PointerActions (main_window_commands.cpp)
  void switchPage(Page page) override;
  void saveConfiguration() override;
  void importSettings() override;
  void exportSettings() override;
  void openPicker(int slot) override;
  void closePicker() override;
  void startWindowMove() override;
  void macroCommand(MacroCommand command) override;
  void hideToTray() override;
  void selectConfiguration(int n) override;
  void minimise() override;
  void restoreDefaults() override;
  void switchLanguage(Language language) override { language_.run(language); }
  void openWebPage() override;
  void openAppList() override;  // main_window_app_profiles.cpp
  void redraw(bool aroundChildControls) override;
  // Closes the window to the tray (its close button, its menu, the window manager), asking
  // first when changes are not applied (main_window_unapplied.cpp).
  void closeToTray() override;

  // StartingWindow
  void useLanguage(Language language) override;
  bool prepareSkin() override;
  void preparePages() override;
  void startedUp() override;

  // ExitingWindow
  void leavePages() override;
  void hideTrayIcon() override { tray_.hide(); }
  void hideWindow() override { hide(); }

  // TrayWindow (main_window_unapplied.cpp)
  [[nodiscard]] bool mayShow() const override { return started_ && !exit_.done(); }
  // The tray's Exit Driver: with changes not yet applied, first the question Hide asks, on the
  // window (shown for it when it was hidden or minimised); Apply ends once the mouse has them.
  void quitAsking() override;

  // SwitchingWindow
  void stopMacroRecording() override;
  bool loadLayouts() override;
  void showInLanguage(Language language) override;

  // main_window_unapplied.cpp: nothing unapplied is dropped without asking.
  // The working copy as it stands becomes what unapplied changes are told from (loaded, applied).
  void settingsSettled();
  [[nodiscard]] bool unappliedChanges() const;
  // Runs `then` at once without unapplied changes; otherwise after the skinned question: Apply
  // applies them first, Discard goes on without, Cancel (or Escape) runs nothing.
  void askBeforeDropping(std::function<void()> then);
  // Configuration n (1..5) into the working copy, without asking.
  void chooseConfiguration(int n);
  // The working copy back to what the mouse has: configuration 6 (with the mouse's DPI level)
  // and the profile last applied. Returns false when the DPI level was not saved.
  bool reloadApplied();

  // Restore defaults once the user said yes: the files (UserFiles), the macro page, the apply.
  void restoreDefaultsConfirmed();
  // An import replaces every user macro: it asks first.
  void askBeforeMacroImport();
  // Opens a skinned question in the middle of the window, without a nested event loop; `answered`
  // gets its result (SkinnedQuestion::kConfirm, Discard, or a cancel) once it closes.
  SkinnedQuestion* openQuestion(WarningTexts texts, WarningAnswers answers, std::function<void(int)> answered);
  void updateTitle();
  void prepareSkinImages();
  void shapeWindow();
  void startPreview();
  [[nodiscard]] PaintInputs paintInputs() const;
  [[nodiscard]] bool appListEnabled() const;  // main_window_app_profiles.cpp
  // Why the Applications control is off, in the interface language; empty while it is on.
  [[nodiscard]] QString appListOff() const;
  // Hidden, minimised or no longer exposed, the window draws nothing: its decoded images, font
  // caches and backing store go back to the system; the next paint decodes what it draws.
  void releaseSkin();

  AppModel& model_;
  DeviceLink& device_;
  Tray tray_;
  SkinFonts fonts_;
  std::unique_ptr<SkinImages> images_;
  std::unique_ptr<PagePainter> painter_;
  std::optional<Page> paintedPage_;  // the page whose images are decoded; none before the first paint
  PointerState pointerState_;
  // The page as the preview thread may read it.
  std::atomic<Page> shownPage_{Page::ButtonsAndDpi};
  MainPointer mainPointer_;
  std::unique_ptr<LedPreview> preview_;
  std::unique_ptr<MacroPage> macroPage_;
  UserFiles files_;
  ExitSequence exit_;
  LanguageSwitch language_;
  WindowTips tips_;
  PickerController* pickers_ = nullptr;  // made at the first picker; a child of the window
  StatusToast* toast_ = nullptr;         // a child of the window
  WindowKeyboard* keyboard_ = nullptr;   // a child of the window
  QPointer<SkinnedQuestion> restoreQuestion_;
  QPointer<SkinnedQuestion> importQuestion_;
  QPointer<SkinnedQuestion> unappliedQuestion_;
  AppListAccess* appList_ = nullptr;
  QPointer<AppListPopup> appListPopup_;
  SettingsSnapshot settledSettings_;  // the working copy as last loaded or applied
  QStringList openMessages_;          // texts of the message boxes now open
  QRegion windowShape_;
  QRegion repaintRegion_;
  QPoint dragOffset_;
  bool dragging_ = false;
  bool started_ = false;  // the start-up sequence got through
  int appliesStarted_ = 0;
  int appliesFinished_ = 0;
  bool messagesToStderr_ = false;
  bool startsInTray_ = false;
  bool quitWhenApplied_ = false;  // the exit waits for the applies under way
};

}  // namespace kov
