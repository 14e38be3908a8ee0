#include "core/ui/led_preview.hpp"

#include <limits>
#include <utility>

namespace kov {

PreviewState beginPreview(std::int32_t dpiLevel, bool previewDark) noexcept {
  return {dpiLevel, previewDark, dpiLevel};
}

bool advancePreview(PreviewState& state, std::uint8_t appliedLedMode, std::int32_t dpiLevel) noexcept {
  switch (appliedLedMode) {
    case kLedModeOff:
      state.previewDark = true;
      state.previewLevel = dpiLevel;
      return false;
    case kLedModeSteady:
      state.previewDark = false;
      state.previewLevel = dpiLevel;
      return false;
    default:
      break;
  }
  if (dpiLevel != state.lastLevel) {
    state.previewLevel = dpiLevel;
    state.previewDark = false;
    state.lastLevel = dpiLevel;
    return true;
  }
  if (state.previewDark) {
    state.previewDark = false;  // the level prepared behind the unlit frame comes into view
    return false;
  }
  // The next level's colour is prepared behind an unlit frame. A level outside 0..3 (from a
  // damaged settings file) just counts on; the painter shows its fallback for it.
  state.previewDark = true;
  const bool wraps =
      state.previewLevel == kDpiLevels - 1 || state.previewLevel == std::numeric_limits<std::int32_t>::max();
  state.previewLevel = wraps ? 0 : state.previewLevel + 1;
  return false;
}

void runPreview(const DeviceThreadSettings& settings, PreviewValues& values, PreviewHost& host,
                const PreviewTiming& timing) {
  PreviewState state = beginPreview(settings.dpiLevel.load(), values.previewDark.load());
  values.previewLevel.store(state.previewLevel);
  if (!host.stillOnPage()) return;
  for (;;) {
    const bool held = advancePreview(state, settings.appliedLedMode.load(), settings.dpiLevel.load());
    values.previewLevel.store(state.previewLevel);
    values.previewDark.store(state.previewDark);
    if (held) {
      host.repaint();
      if (!host.wait(timing.hold)) return;
    }
    host.repaint();
    // The mode is read again: an apply during the hold sets this frame's length.
    if (!host.wait(timing.frame(settings.appliedLedMode.load()))) return;
    if (!host.stillOnPage()) return;
  }
}

LedPreview::LedPreview(const DeviceThreadSettings& settings, std::function<bool()> onColourPage,
                       std::function<void()> repaint, PreviewTiming timing)
    : settings_(settings), onColourPage_(std::move(onColourPage)), repaint_(std::move(repaint)), timing_(timing) {}

LedPreview::~LedPreview() { stop(); }

void LedPreview::start() {
  {
    std::lock_guard lock(mutex_);
    if (running_) return;
    running_ = true;
    stopping_ = false;
    pageCheckDue_ = false;
  }
  // A run that ended by itself (page left) has nothing left to do but return from its thread.
  if (thread_.joinable()) thread_.join();
  thread_ = std::thread([this] { runPreview(settings_, values_, *this, timing_); });
}

void LedPreview::pageLeft() {
  {
    std::lock_guard lock(mutex_);
    if (!running_) return;
    pageCheckDue_ = true;
  }
  wake_.notify_all();
}

void LedPreview::stop() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  if (thread_.joinable()) thread_.join();
}

bool LedPreview::running() const {
  std::lock_guard lock(mutex_);
  return running_;
}

// The page check and the clearing of running_ are one step under the lock, so a start() from a
// return to the page either finds the run still going (and it goes on: the page is shown again)
// or finds it over and starts a new one. Never a shown page without an animation.
bool LedPreview::stillOnPage() {
  std::lock_guard lock(mutex_);
  const bool onPage = onColourPage_();
  if (stopping_ || !onPage) return endRun();
  return true;
}

bool LedPreview::wait(std::chrono::milliseconds duration) {
  const auto deadline = std::chrono::steady_clock::now() + duration;
  std::unique_lock lock(mutex_);
  for (;;) {
    if (stopping_) return endRun();
    if (pageCheckDue_) {
      pageCheckDue_ = false;
      // Woken although the page is shown (left and opened again): the frame goes on.
      if (!onColourPage_()) return endRun();
    }
    if (!wake_.wait_until(lock, deadline, [this] { return stopping_ || pageCheckDue_; })) return true;
  }
}

void LedPreview::repaint() {
  if (repaint_) repaint_();
}

bool LedPreview::endRun() {
  running_ = false;
  return false;
}

}  // namespace kov
