#pragma once
// The keyboard recorder: turns the key presses and releases that the window captures while a
// recording runs into the steps of one user macro, with the real pauses between them as the
// delays.
//
// Rules:
//  - A recording starts over its macro: it fills a blank record that keeps the name, played
//    once with a repeat count of 1. The slot keeps its previous steps (and plays them) until
//    the recording stops; only then does the new record take its place, so playback never sees
//    a half-recorded macro and the page can keep the old one for undo.
//  - An event exactly like the previous one looked at (same action, same key) is a key held
//    down repeating and is skipped. Events the window system marks as auto-repeat never make a
//    step: a repeated press is no new press (also for a key held since before the recording
//    started), and the auto-repeat releases that some systems send between them are no release.
//  - A recording takes at most kMaxRecordedSteps steps, of which at most kMaxRecordedDowns
//    presses (counted by the step list's down counter). Later events are dropped.
//  - A release counts only for a key pressed during this recording; a key held when the
//    recording started leaves no step. Up to kRecordHeldKeys keys are tracked as held: a
//    further press while that many are held is dropped, so every recorded press can be
//    released.
//  - A dropped press or release (limits, unknown key) does not count as "the previous event".
//  - Each recorded event sets the delay of the step before it to the time since the previous
//    recorded event, and its own delay to kDefaultStepDelay until the next event replaces it.
//    Times are milliseconds since midnight UTC: a pause across midnight counts 24 hours more,
//    and a delay is held at 65535.
//  - Each recording starts with no previous event: a key held while Stop was clicked and
//    pressed again as the first key of the next recording is recorded.
//
// Key identities are Windows virtual-key codes (see key_codes.hpp); the window maps its native
// key events to them.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/macros/macro_record.hpp"
#include "core/macros/step_editor.hpp"

namespace kov {

inline constexpr int kMaxRecordedSteps = 216;
inline constexpr int kMaxRecordedDowns = 108;
inline constexpr int kRecordHeldKeys = 9;
inline constexpr std::int64_t kMillisecondsPerDay = 86'400'000;
inline constexpr std::uint16_t kMaxRecordedDelay = 65535;

// Milliseconds since the Unix epoch, UTC. Injectable so that tests can set the time.
using UtcMillisecondsClock = std::function<std::int64_t()>;
[[nodiscard]] std::int64_t systemUtcMilliseconds();

enum class KeyAction : std::uint8_t { Down, Up };

struct RecorderKeyEvent {
  KeyAction action = KeyAction::Down;
  std::uint32_t virtualKey = 0;  // only the low 8 bits count
  bool autoRepeat = false;
};

enum class RecordOutcome {
  Recorded,  // a step was written and its lines appended
  Skipped,   // a repeat of the previous event, an auto-repeat event, or past the step limit
  Refused,   // a press past the limits, or a release of a key not pressed while recording
  NotRecording,
};

class MacroRecorder {
 public:
  explicit MacroRecorder(UtcMillisecondsClock clock = systemUtcMilliseconds);

  // Starts recording for user macro `slot` (in use), which becomes the current macro; the
  // counters start from zero. False, changing nothing, when the slot is not in use.
  bool start(MacroStore& store, int slot, std::u16string_view name, StepCounters& counters);
  // Ends the recording: the recorded macro, with its step count, replaces the slot's.
  void stop(MacroStore& store);
  // The macro being recorded (its step count is written at stop).
  [[nodiscard]] const MacroRecord& recorded() const noexcept { return draft_; }

  // Records one key event. The lines of a recorded step (its delay line first, except for
  // the first step, keys named by `label`) are appended to `lines`, and counted in `counters`.
  RecordOutcome record(const RecorderKeyEvent& event, StepCounters& counters, std::vector<std::string>& lines,
                       const KeyLabeler& label = keyCodeName);

  [[nodiscard]] bool recording() const noexcept { return recording_; }
  [[nodiscard]] int macroIndex() const noexcept { return macroIndex_; }
  [[nodiscard]] int stepCount() const noexcept { return stepCount_; }
  [[nodiscard]] int heldKeyCount() const noexcept { return heldKeyCount_; }

 private:
  std::uint16_t millisecondsSinceLastKeyEvent();
  bool releaseHeldKey(std::uint8_t key);

  UtcMillisecondsClock clock_;
  MacroRecord draft_;
  bool recording_ = false;
  int macroIndex_ = 0;
  int stepCount_ = 0;
  std::array<std::uint8_t, kRecordHeldKeys> heldKeys_{};
  int heldKeyCount_ = 0;
  std::int64_t lastEventTime_ = 0;  // ms since midnight UTC
  bool haveLastEvent_ = false;
  KeyAction lastAction_ = KeyAction::Down;
  std::uint32_t lastKey_ = 0;
};

}  // namespace kov
