#pragma once
// Macro playback: the key and button state the tool holds on the mouse, the step and release
// reports that carry it, and the timing of a pass.
//
// Timing: a pass runs against absolute deadlines on the steady clock from its start. Step k+1
// is due at the due time of step k plus max(delay k, kMinStepDelay), so the time a report
// takes does not add up over a long macro; and it never goes out less than kMinStepDelay
// after the previous report came back (a late send eats into a longer delay, never into the
// floor). The end of a pass releases everything: kReleaseWait after the last step's delay the
// button report, kReleaseWait later the key report, under the same floor.

#include <chrono>
#include <cstdint>

#include "core/device/command_channel.hpp"
#include "core/device/playback_signals.hpp"
#include "core/macros/macro_record.hpp"

namespace kov {

constexpr std::chrono::milliseconds kMinStepDelay{10};
constexpr std::chrono::milliseconds kReleaseWait{10};
// Passes of a user macro while the loop mode is on: it plays while the button is held.
constexpr int kLoopModePasses = 10000;

// Due times of the reports of one pass.
class StepSchedule {
 public:
  explicit StepSchedule(SteadyClock::time_point start) : due_(start), earliest_(start) {}
  // When the next report may go out: its due time, but not inside the floor after the last send.
  [[nodiscard]] SteadyClock::time_point next() const { return due_ > earliest_ ? due_ : earliest_; }
  // The last report came back at `at`.
  void sent(SteadyClock::time_point at) { earliest_ = at + kMinStepDelay; }
  // The next report is due `wait` after the current one.
  void advance(SteadyClock::duration wait) { due_ += wait; }
  // Drops what was still due (shutdown): the next report only keeps the floor.
  void restart(SteadyClock::time_point now) { due_ = now; }

 private:
  SteadyClock::time_point due_;
  SteadyClock::time_point earliest_;
};

enum class PlayEnd {
  Done,      // every pass played (or none was asked for)
  Stopped,   // a stop request ended it after a pass
  Shutdown,  // the tool is exiting: ended mid-pass, after releasing what it held
};

// Lives on the executor thread; not shared.
class MacroPlayer {
 public:
  MacroPlayer(CommandChannel& channel, PlaybackSignals& signals) : channel_(channel), signals_(signals) {}

  // One step: a keyboard code (below 240) goes into or out of heldKeys and the key report is
  // sent; a mouse-button code (240..242 left, right, middle; 243.. no button) clears or sets its
  // bit and the button report is sent. A type other than kStepDown / kStepUp changes nothing
  // but still sends. A seventh key is not added.
  void sendStep(KeyCode code, std::uint8_t type);
  // Takes the first occurrence of the code out of heldKeys; later keys move forward.
  void removeHeldKey(KeyCode code);
  // Waits kReleaseWait, sends all buttons up, waits kReleaseWait, sends no keys held.
  void releaseAll();

  // Plays `passes` passes of `record`, which lives in `store` (its mutex is held for each read
  // of the record, so the window may edit it meanwhile: playback follows the current content
  // step by step). stepCount is read once. A stop request is looked at between passes only,
  // so a pass always runs to its end; shutdown ends the pass at once, releases, and returns.
  PlayEnd playMacro(const MacroStore& store, const MacroRecord& record, int passes);

  [[nodiscard]] const HeldKeys& heldKeys() const noexcept { return heldKeys_; }
  [[nodiscard]] std::uint8_t mouseButtonState() const noexcept { return mouseButtonState_; }

 private:
  struct Step {
    KeyCode code;
    std::uint8_t type;
    std::uint16_t delay;
  };
  void releaseAll(StepSchedule& schedule);

  CommandChannel& channel_;
  PlaybackSignals& signals_;
  HeldKeys heldKeys_{};
  std::uint8_t mouseButtonState_ = kMouseButtonsReleased;
};

}  // namespace kov
