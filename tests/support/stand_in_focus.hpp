#pragma once
// A focus backend a test drives: focus() reports the application in front as a backend would,
// and it lists, names itself and says its state and hint as the test sets them.

#include <string>
#include <utility>
#include <vector>

#include "core/device/focus_watcher.hpp"

namespace kov::test {

class StandInFocus : public FocusWatcher {
 public:
  [[nodiscard]] std::string_view name() const override { return "stand-in"; }
  [[nodiscard]] bool available() const override { return state == FocusState::Ready; }
  [[nodiscard]] std::string_view displayName() const override { return shownAs; }
  [[nodiscard]] FocusState readiness() const override { return state; }
  [[nodiscard]] std::vector<std::string_view> hint(Language language) const override {
    if (hintLines.empty()) return FocusWatcher::hint(language);
    return {hintLines.begin(), hintLines.end()};
  }
  void setListener(Listener listener) override { listener_ = std::move(listener); }
  [[nodiscard]] std::vector<OpenApplication> openApplications() override { return open; }

  // The application in front changed to `ids` (most specific first).
  void focus(std::vector<std::string> ids) {
    if (listener_) listener_(std::move(ids));
  }

  FocusState state = FocusState::Ready;
  std::string shownAs = "Stand-in desktop";
  std::vector<std::string> hintLines;  // none: the seam's own (no backend here)
  std::vector<OpenApplication> open;

 private:
  Listener listener_;
};

}  // namespace kov::test
