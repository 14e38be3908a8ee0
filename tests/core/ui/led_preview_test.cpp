#include "core/ui/led_preview.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace kov {
namespace {

using namespace std::chrono_literals;
using std::chrono::milliseconds;

// ---- The animation on a simulated clock ------------------------------------------------------

struct Frame {
  milliseconds at;
  std::int32_t level;
  bool dark;

  friend bool operator==(const Frame&, const Frame&) = default;
  friend std::ostream& operator<<(std::ostream& os, const Frame& f) {
    return os << "{" << f.at.count() << " ms, level " << f.level << (f.dark ? ", unlit}" : ", lit}");
  }
};

// Something the user or the device changes at a moment of the run; -1 leaves a value alone.
struct Change {
  milliseconds at;
  int dpiLevel = -1;
  int appliedLedMode = -1;
  int editedLedMode = -1;
};

// Waits take no real time: the clock jumps, and the changes due by then happen. Each repaint
// records what the painter would show from then on.
class SimulatedHost : public PreviewHost {
 public:
  SimulatedHost(MouseSettings& settings, const PreviewValues& values, std::vector<Change> changes,
                milliseconds pageLeftAt)
      : settings_(settings), values_(values), changes_(std::move(changes)), pageLeftAt_(pageLeftAt) {}

  bool stillOnPage() override { return now_ < pageLeftAt_; }
  bool wait(milliseconds duration) override {
    now_ += duration;
    for (; next_ < changes_.size() && changes_[next_].at <= now_; ++next_) {
      const Change& c = changes_[next_];
      if (c.dpiLevel >= 0) settings_.dpiLevel = c.dpiLevel;
      if (c.appliedLedMode >= 0) settings_.appliedLedMode = static_cast<std::uint8_t>(c.appliedLedMode);
      if (c.editedLedMode >= 0) settings_.ledMode = static_cast<std::uint8_t>(c.editedLedMode);
    }
    return true;
  }
  void repaint() override { frames.push_back({now_, values_.previewLevel.load(), values_.previewDark.load()}); }

  std::vector<Frame> frames;

 private:
  MouseSettings& settings_;
  const PreviewValues& values_;
  std::vector<Change> changes_;
  std::size_t next_ = 0;
  milliseconds pageLeftAt_;
  milliseconds now_{0};
};

TEST(PreviewAnimation, FramesFollowTheAppliedModeAndTheDpiLevel) {
  struct Case {
    std::string name;
    std::uint8_t appliedLedMode;
    std::int32_t dpiLevel;
    std::vector<Change> changes;
    milliseconds pageLeftAt;
    std::vector<Frame> frames;
  };
  const Case cases[] = {
      {"mode 1, level 3, first run: unlit first, then level 0, 800 ms frames",
       1,
       3,
       {},
       3300ms,
       {{0ms, 0, true}, {800ms, 0, false}, {1600ms, 1, true}, {2400ms, 1, false}, {3200ms, 2, true}}},
      {"mode 0: 1200 ms frames, round the four levels",
       0,
       2,
       {},
       4000ms,
       {{0ms, 3, true}, {1200ms, 3, false}, {2400ms, 0, true}, {3600ms, 0, false}}},
      {"mode 3: unlit throughout, a level change included",
       3,
       1,
       {{1000ms, 2}},
       3000ms,
       {{0ms, 1, true}, {1200ms, 2, true}, {2400ms, 2, true}}},
      {"mode 2: the current level steadily, a change shown at the next frame",
       2,
       0,
       {{500ms, 3}},
       3000ms,
       {{0ms, 0, false}, {1200ms, 3, false}, {2400ms, 3, false}}},
      {"a level change is held 2000 ms plus one frame, then the cycle goes on from it",
       0,
       0,
       {{100ms, 2}},
       6000ms,
       {{0ms, 1, true}, {1200ms, 2, false}, {3200ms, 2, false}, {4400ms, 3, true}, {5600ms, 3, false}}},
      {"a lighting mode edited but not applied changes nothing",
       0,
       0,
       {{500ms, -1, -1, 3}},
       3000ms,
       {{0ms, 1, true}, {1200ms, 1, false}, {2400ms, 2, true}}},
      {"an apply during the run sets the next frame's length",
       0,
       0,
       {{100ms, -1, 1}},
       2500ms,
       {{0ms, 1, true}, {1200ms, 1, false}, {2000ms, 2, true}}},
      {"the page already left: no frame at all", 0, 1, {}, 0ms, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MouseSettings settings;
    settings.appliedLedMode = c.appliedLedMode;
    settings.dpiLevel = c.dpiLevel;
    PreviewValues values;
    SimulatedHost host(settings, values, c.changes, c.pageLeftAt);
    runPreview(settings, values, host, PreviewTiming{});
    EXPECT_EQ(host.frames, c.frames);
  }
}

TEST(PreviewAnimation, NextRunGoesOnFromTheUnlitFrameItEndedOn) {
  MouseSettings settings;
  settings.appliedLedMode = 0;
  settings.dpiLevel = 1;
  PreviewValues values;

  SimulatedHost first(settings, values, {}, 1ms);
  runPreview(settings, values, first, PreviewTiming{});
  EXPECT_EQ(first.frames, (std::vector<Frame>{{0ms, 2, true}}));
  EXPECT_EQ(values.previewLevel, 2);  // kept after the run
  EXPECT_TRUE(values.previewDark);

  // The level restarts at the current one, the unlit frame carries over: lit at once.
  SimulatedHost second(settings, values, {}, 1300ms);
  runPreview(settings, values, second, PreviewTiming{});
  EXPECT_EQ(second.frames, (std::vector<Frame>{{0ms, 1, false}, {1200ms, 2, true}}));
}

// ---- The thread ------------------------------------------------------------------------------

// Frames of an hour: any end of a run seen here came from a wake-up, not from a frame running out.
constexpr PreviewTiming kLongFrames{1h, 1h, 1h};

class LedPreviewThread : public ::testing::Test {
 protected:
  LedPreviewThread() {
    settings.appliedLedMode = 0;
    settings.dpiLevel = 1;
  }

  // What the preview thread calls back, recorded for the test's thread.
  bool pageQuery() {
    const bool shown = onPage.load();
    {
      std::lock_guard lock(mutex_);
      threads_.insert(std::this_thread::get_id());
      if (!shown) ++pageLeftSeen_;
    }
    changed_.notify_all();
    return shown;
  }
  void repainted() {
    {
      std::lock_guard lock(mutex_);
      threads_.insert(std::this_thread::get_id());
      ++repaints_;
    }
    changed_.notify_all();
  }

  // Waits for the recorded state to satisfy `done`. The limit is the frame length: whatever
  // happens before it was caused by the test, not by a frame ending.
  template <class Done>
  bool waitFor(Done done) {
    std::unique_lock lock(mutex_);
    return changed_.wait_until(lock, started_ + kLongFrames.slowFrame, [&] { return done(); });
  }
  int repaints() {
    std::lock_guard lock(mutex_);
    return repaints_;
  }
  std::size_t threadCount() {
    std::lock_guard lock(mutex_);
    return threads_.size();
  }

  MouseSettings settings;
  std::atomic<bool> onPage{true};
  std::mutex mutex_;
  std::condition_variable changed_;
  std::set<std::thread::id> threads_;
  int repaints_ = 0;
  int pageLeftSeen_ = 0;
  const std::chrono::steady_clock::time_point started_ = std::chrono::steady_clock::now();
  LedPreview preview{settings, [this] { return pageQuery(); }, [this] { repainted(); }, kLongFrames};
};

TEST_F(LedPreviewThread, LeavingThePageEndsTheRunWithoutWaitingOutTheFrame) {
  preview.start();
  ASSERT_TRUE(waitFor([&] { return repaints_ == 1; }));
  EXPECT_TRUE(preview.running());

  onPage = false;
  preview.pageLeft();
  ASSERT_TRUE(waitFor([&] { return pageLeftSeen_ == 1; }));
  EXPECT_FALSE(preview.running());  // cleared by the thread itself, nobody joined it
  EXPECT_EQ(preview.previewLevel(), 2);
  EXPECT_TRUE(preview.previewDark());

  // Back on the page: a new run, going on from the unlit frame.
  onPage = true;
  preview.start();
  ASSERT_TRUE(waitFor([&] { return repaints_ == 2; }));
  EXPECT_EQ(preview.previewLevel(), 1);
  EXPECT_FALSE(preview.previewDark());
  // The fixture's end destroys the preview mid-frame: it must end and join the thread.
}

TEST_F(LedPreviewThread, StartingWhileRunningStartsNoSecondThread) {
  preview.start();
  ASSERT_TRUE(waitFor([&] { return repaints_ == 1; }));
  preview.start();
  preview.start();
  EXPECT_TRUE(preview.running());
  preview.stop();  // every thread started has asked for the page by the time it is joined
  EXPECT_FALSE(preview.running());
  EXPECT_EQ(threadCount(), 1u);
  EXPECT_EQ(repaints(), 1);
  preview.stop();  // idempotent
}

TEST_F(LedPreviewThread, ReturningToThePageAlwaysLeavesARunGoing) {
  // Leaving and coming back at once races the woken thread's page check against start(): the
  // run either goes on or has ended and start() begins a new one; never a shown page without one.
  preview.start();
  for (int i = 0; i < 200; ++i) {
    onPage = false;
    preview.pageLeft();
    onPage = true;
    preview.start();
    ASSERT_TRUE(preview.running()) << "round " << i;
  }
}

}  // namespace
}  // namespace kov
