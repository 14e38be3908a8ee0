// Nothing the user changed and did not apply is dropped without asking: hiding to the tray (Hide,
// a click on the tray icon), closing the window, choosing another profile and the tray's Exit
// Driver all replace or leave the working copy, and with changes not yet applied each asks first
// (Apply, Discard, Cancel).

#include <QTimer>
#include <chrono>

#include "app/device_link.hpp"
#include "app/main_window.hpp"
#include "core/settings/language_table.hpp"
#include "core/settings/settings_store.hpp"
#include "ui/pickers/skinned_question.hpp"
#include "ui/window/skin_fonts.hpp"

namespace kov {

namespace {

// How long Exit Driver waits for the reports of the apply its question was answered with.
constexpr std::chrono::milliseconds kExitApplyWait{3000};

}  // namespace

void MainWindow::settingsSettled() { settledSettings_ = snapshotOf(model_.settings); }

bool MainWindow::unappliedChanges() const { return snapshotOf(model_.settings) != settledSettings_; }

void MainWindow::askBeforeDropping(std::function<void()> then) {
  if (unappliedQuestion_) return;  // one question at a time; its answer decides
  if (!unappliedChanges() || !images_) {
    then();
    return;
  }
  pointerState_.pressed = false;  // the question takes the release
  unappliedQuestion_ =
      openQuestion(SkinnedQuestion::questionTexts(model_.layouts,
                                                toQString(resources(model_.runtime.language).texts.unappliedQuestion)),
                   WarningAnswers::Three, [this, then = std::move(then)](int result) {
                     if (exit_.done()) return;
                     if (result == SkinnedQuestion::kConfirm) applyToMouse(true);
                     if (result == SkinnedQuestion::kConfirm || result == SkinnedQuestion::kDiscard) then();
                     update();
                   });
}

void MainWindow::selectConfiguration(int n) {
  askBeforeDropping([this, n] { chooseConfiguration(n); });
}

void MainWindow::chooseConfiguration(int n) {
  model_.runtime.currentConfig = n;
  files_.loadConfiguration(n, n);
  settingsSettled();
  update();
}

bool MainWindow::reloadApplied() {
  const std::string config = model_.runtime.configFilePath();
  const bool saved = device_.applied().saveDpiLevel(model_.ini, config, kAppliedConfig).ok();
  files_.loadConfiguration(kAppliedConfig, model_.runtime.currentConfig);
  // The profile the mouse has, as the last apply wrote it: a profile only chosen would take
  // the applied settings in its place at the next Save.
  const std::int32_t applied = readCurrentConfig(model_.ini, config);
  if (applied >= 1) model_.runtime.currentConfig = applied;
  settingsSettled();
  return saved;
}

void MainWindow::hideToTray() {
  askBeforeDropping([this] {
    const bool saved = reloadApplied();
    tray_.sendWindow();
    // Said by the tray icon now.
    if (!saved) files_.reportSaveFailure(UnsavedWork::HiddenDpiLevel, model_.runtime.configFilePath());
    update();
  });
}

void MainWindow::closeToTray() {
  askBeforeDropping([this] {
    // Closed with changes discarded, the window shows what the mouse has when it comes back.
    if (unappliedChanges() && !reloadApplied())
      files_.reportSaveFailure(UnsavedWork::HiddenDpiLevel, model_.runtime.configFilePath());
    tray_.sendWindow();
  });
}

void MainWindow::quitAsking() {
  if (exit_.done()) return;
  // The question is asked on the window: a hidden one comes back for it, and stays if the
  // answer is Cancel.
  if (unappliedChanges() && (isHidden() || isMinimized())) tray_.showWindow();
  askBeforeDropping([this] {
    if (appliesFinished_ >= appliesStarted_) {
      quit(0);
      return;
    }
    // Apply was the answer: its reports are queued, and the exit would let them lapse. It ends
    // once the mouse has them (applyFinished), or after kExitApplyWait from a mouse that does
    // not answer: the settings file holds them for the next start all the same.
    quitWhenApplied_ = true;
    QTimer::singleShot(kExitApplyWait, this, [this] { quit(0); });
  });
}

}  // namespace kov
