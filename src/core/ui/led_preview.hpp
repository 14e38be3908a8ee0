#pragma once
// The colour page's lighting preview: while the page is shown, a thread animates a small image of
// the mouse after the lighting mode last applied to the mouse (not the one being edited):
//   mode 3      unlit, steadily;
//   mode 2      the current DPI level's colour, steadily;
//   otherwise   unlit frame, next level's colour, unlit frame, the level after, ... round the
//               four levels, one frame every 800 ms in mode 1 and 1200 ms otherwise.
// A DPI level change in modes 0 and 1 shows the new level's colour for 2000 ms plus one frame,
// and the cycle goes on from it. The thread only sets previewLevel and previewDark and asks for
// repaints; the painter draws the preview from them.
//
// The animation (runPreview) is apart from its thread: it gets time, the page check and
// repaints from a PreviewHost, so that its frames can be run on a simulated clock.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

#include "core/settings/mouse_settings.hpp"

namespace kov {

inline constexpr std::chrono::milliseconds kPreviewFastFrame{800};   // lighting mode 1
inline constexpr std::chrono::milliseconds kPreviewSlowFrame{1200};  // every other mode
inline constexpr std::chrono::milliseconds kPreviewHold{2000};       // after a DPI level change

inline constexpr std::uint8_t kLedModeFastCycle = 1;
inline constexpr std::uint8_t kLedModeSteady = 2;
inline constexpr std::uint8_t kLedModeOff = 3;

struct PreviewTiming {
  std::chrono::milliseconds fastFrame = kPreviewFastFrame;
  std::chrono::milliseconds slowFrame = kPreviewSlowFrame;
  std::chrono::milliseconds hold = kPreviewHold;

  [[nodiscard]] std::chrono::milliseconds frame(std::uint8_t appliedLedMode) const noexcept {
    return appliedLedMode == kLedModeFastCycle ? fastFrame : slowFrame;
  }
};

// What the painter reads. Both keep their values when a run ends, and the next run goes on from
// previewDark (previewLevel restarts at the current DPI level).
struct PreviewValues {
  std::atomic<std::int32_t> previewLevel{0};  // DPI level 0..3 whose colour is shown
  std::atomic<bool> previewDark{false};       // the unlit image is shown, whatever previewLevel holds
};

// The animation between frames. The level whose colour the last frame prepared or showed is
// previewLevel itself, so the cycle needs no other record of it.
struct PreviewState {
  std::int32_t previewLevel = 0;
  bool previewDark = false;
  std::int32_t lastLevel = 0;  // the DPI level last seen by the cycling modes
};

// The start of a run: previewLevel and lastLevel at the current level, previewDark as left.
[[nodiscard]] PreviewState beginPreview(std::int32_t dpiLevel, bool previewDark) noexcept;

// One frame, from the applied lighting mode and the DPI level read for this frame. Returns true
// when the frame shows a newly chosen level, which is held on screen (PreviewTiming::hold, with
// a repaint before) ahead of the frame's own wait.
[[nodiscard]] bool advancePreview(PreviewState& state, std::uint8_t appliedLedMode, std::int32_t dpiLevel) noexcept;

class PreviewHost {
 public:
  virtual ~PreviewHost() = default;
  // Whether the colour page is still shown: asked at the start of a run and after each frame.
  [[nodiscard]] virtual bool stillOnPage() = 0;
  // Waits `duration`. False: the run must end now (the page was left, or shutdown).
  [[nodiscard]] virtual bool wait(std::chrono::milliseconds duration) = 0;
  virtual void repaint() = 0;
};

// One run of the animation, until the host ends it. Reads settings.appliedLedMode and
// settings.dpiLevel afresh on every frame; writes only `values`.
void runPreview(const DeviceThreadSettings& settings, PreviewValues& values, PreviewHost& host,
                const PreviewTiming& timing);

// The preview thread. start(), pageLeft(), stop() and the destructor belong to the window's
// thread. The callbacks run on the preview thread:
//  - onColourPage: whether the colour page is still shown. Called with the preview's lock held:
//    it must only read (an atomic page number, say) and never call back into the preview.
//  - repaint: ask the window for a repaint, without waiting for the window's thread (post it):
//    stop() waits for the preview thread, so a repaint that waits for the window would deadlock.
class LedPreview : private PreviewHost {
 public:
  LedPreview(const DeviceThreadSettings& settings, std::function<bool()> onColourPage, std::function<void()> repaint,
             PreviewTiming timing = {});
  ~LedPreview() override;  // stop()
  LedPreview(const LedPreview&) = delete;
  LedPreview& operator=(const LedPreview&) = delete;

  // The colour page was opened: starts a run unless one is running (then nothing happens).
  void start();
  // The page was left (onColourPage already answers false): the running thread wakes from its
  // wait and ends now instead of at the end of its frame. It is not waited for.
  void pageLeft();
  // Ends a run and waits for its thread. Idempotent; start() may begin a new run afterwards.
  void stop();

  // previewRunning: set by start(), cleared by the thread as it ends.
  [[nodiscard]] bool running() const;
  [[nodiscard]] std::int32_t previewLevel() const noexcept { return values_.previewLevel.load(); }
  [[nodiscard]] bool previewDark() const noexcept { return values_.previewDark.load(); }

 private:
  bool stillOnPage() override;
  bool wait(std::chrono::milliseconds duration) override;
  void repaint() override;
  bool endRun();  // with mutex_ held

  const DeviceThreadSettings& settings_;
  std::function<bool()> onColourPage_;
  std::function<void()> repaint_;
  PreviewTiming timing_;
  PreviewValues values_;

  mutable std::mutex mutex_;
  std::condition_variable wake_;
  bool running_ = false;
  bool stopping_ = false;
  bool pageCheckDue_ = false;
  // Last member: joined before anything it uses goes away.
  std::thread thread_;
};

}  // namespace kov
