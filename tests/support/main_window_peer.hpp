#pragma once
// What tests and benchmarks see of the main window beyond what a user sees: the page as the next
// paint composes it, the pointer's state, the window's shape, the lighting preview's values and
// the skinned questions while they are open. The window keeps all of it private; this peer is its
// one friend.

#include <QImage>
#include <QRegion>
#include <utility>

#include "app/main_window.hpp"
#include "ui/pickers/app_list_popup.hpp"
#include "ui/pickers/skinned_question.hpp"

namespace kov {

class MainWindowPeer {
 public:
  explicit MainWindowPeer(MainWindow& window) : window_(window) {}

  [[nodiscard]] QImage composePage() { return window_.composePage(); }
  [[nodiscard]] const PointerState& pointerState() const { return window_.pointerState_; }
  [[nodiscard]] const QRegion& windowShape() const { return window_.windowShape_; }
  // Where a hover on the advanced page redraws: the window less the macro page's controls.
  [[nodiscard]] const QRegion& repaintRegion() const { return window_.repaintRegion_; }
  // The lighting preview's values as the colour page shows them.
  [[nodiscard]] int previewLevel() const { return window_.previewLevel(); }
  [[nodiscard]] bool previewDark() const { return window_.previewDark(); }
  // The macro page's step counters as drawn: presses, releases.
  [[nodiscard]] std::pair<int, int> macroPageCounters() const {
    if (!window_.macroPage_) return {0, 0};
    const RecorderView view = window_.macroPage_->recorderView();
    return {view.downSteps, view.upSteps};
  }
  // The questions, while they are open: restore defaults, a macro import, changes not applied.
  [[nodiscard]] SkinnedQuestion* restoreQuestion() const { return window_.restoreQuestion_; }
  [[nodiscard]] SkinnedQuestion* importQuestion() const { return window_.importQuestion_; }
  [[nodiscard]] SkinnedQuestion* unappliedQuestion() const { return window_.unappliedQuestion_; }
  // The list of profiles linked to applications, while it is open.
  [[nodiscard]] AppListPopup* appListPopup() const { return window_.appListPopup_; }
  // The about box, as the window's menu opens it (modal: it returns once closed).
  void showAbout() { window_.showAbout(); }

 private:
  MainWindow& window_;
};

}  // namespace kov
