/*
 * Records captured key presses and releases into a draft copy of one user macro, and writes the
 * draft into the store's slot only when recording stops. start resets the per-recording state and
 * copies the store's blank macro. Each record call filters repeats and limits, and tracks held
 * keys so that releases pair with recorded presses. It then stamps the pause from the injected
 * clock and appends the step's display lines.
 */
#include "core/macros/recorder.hpp"

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <mutex>
#include <utility>

namespace kov {

std::int64_t systemUtcMilliseconds() {
  // system_clock counts from the Unix epoch in UTC, without leap seconds: days are exactly
  // kMillisecondsPerDay long, which is what the midnight arithmetic assumes.
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

MacroRecorder::MacroRecorder(UtcMillisecondsClock clock) : clock_(std::move(clock)) {}

bool MacroRecorder::start(MacroStore& store, int slot, std::u16string_view name, StepCounters& counters) {
  if (!userMacroInUse(store, slot)) return false;
  heldKeys_.fill(0);
  heldKeyCount_ = 0;
  haveLastEvent_ = false;
  macroIndex_ = slot;
  stepCount_ = 0;
  counters = {};
  {
    std::lock_guard lock(store.mutex);
    draft_ = store.blankMacro;
  }
  draft_.setName(name);
  draft_.setRepeatMode(0);
  draft_.setRepeatCount(1);
  store.currentMacroIndex = slot;
  recording_ = true;
  return true;
}

void MacroRecorder::stop(MacroStore& store) {
  if (!recording_) return;
  recording_ = false;
  // At most kMaxRecordedSteps (216) steps are recorded, so the count fits the 8-bit field.
  draft_.setStepCount(static_cast<std::uint8_t>(stepCount_));
  std::lock_guard lock(store.mutex);
  // If the store gives no record for the index, the draft stays only in the recorder and the slot
  // is unchanged.
  if (MacroRecord* record = store.userMacro(macroIndex_)) *record = draft_;
}

std::uint16_t MacroRecorder::millisecondsSinceLastKeyEvent() {
  const std::int64_t epoch = clock_();
  // C++ % truncates toward zero, so adding a day and taking % again keeps times before the epoch
  // inside 0..day: an epoch of -1 gives 86,399,999.
  const std::int64_t now = ((epoch % kMillisecondsPerDay) + kMillisecondsPerDay) % kMillisecondsPerDay;
  std::int64_t d = now - lastEventTime_;
  lastEventTime_ = now;
  // Example: a previous event at 86,399,900 (23:59:59.900) and now 100 gives -86,399,800, and
  // adding a day gives 200 ms.
  if (d < 0) d += kMillisecondsPerDay;  // midnight was crossed
  return static_cast<std::uint16_t>(std::min<std::int64_t>(d, kMaxRecordedDelay));
}

bool MacroRecorder::releaseHeldKey(std::uint8_t key) {
  const auto held = heldKeys_.begin() + heldKeyCount_;
  const auto it = std::find(heldKeys_.begin(), held, key);
  if (it == held) return false;
  // Shifts the later entries down over the match, so held A,B,C releasing B leaves A,C,0 with
  // count 2. Zeroing the freed slot keeps every entry past the count at 0.
  std::move(it + 1, held, it);
  --heldKeyCount_;
  heldKeys_[static_cast<std::size_t>(heldKeyCount_)] = 0;
  return true;
}

RecordOutcome MacroRecorder::record(const RecorderKeyEvent& event, StepCounters& counters,
                                    std::vector<std::string>& lines, const KeyLabeler& label) {
  if (!recording_) return RecordOutcome::NotRecording;
  if (event.autoRepeat) return RecordOutcome::Skipped;

  const auto noteEvent = [&] {
    haveLastEvent_ = true;
    lastAction_ = event.action;
    lastKey_ = event.virtualKey;
  };
  // This is checked before the step limit. Past the limit the event is still noted, so later
  // identical events are compared against it.
  if (haveLastEvent_ && event.action == lastAction_ && event.virtualKey == lastKey_) return RecordOutcome::Skipped;
  const int s = stepCount_;
  if (s >= kMaxRecordedSteps) {
    noteEvent();
    return RecordOutcome::Skipped;
  }

  const auto key = static_cast<std::uint8_t>(event.virtualKey & 0xFF);
  std::uint8_t type = kStepDown;
  if (event.action == KeyAction::Down) {
    // A refused press is not noted, so the next event is compared with the last one that got
    // through.
    if (counters.down >= kMaxRecordedDowns || heldKeyCount_ >= kRecordHeldKeys) return RecordOutcome::Refused;
    heldKeys_[static_cast<std::size_t>(heldKeyCount_++)] = key;
  } else {
    if (!releaseHeldKey(key)) return RecordOutcome::Refused;  // pressed before the recording started
    type = kStepUp;
  }

  // This is taken for the first step too, though unused there, so the second step's pause is
  // measured from the first event.
  const std::uint16_t pause = millisecondsSinceLastKeyEvent();
  draft_.setStep(s, virtualKeyToKeyCode(key), type);
  if (s > 0) {
    // This delay shows as the list line between this step's key line and the one before, which is
    // why appendStepLines prints delay(s - 1) ahead of the key line.
    draft_.setDelay(s - 1, pause);
    draft_.setDelay(s, kDefaultStepDelay);
  }
  appendStepLines(draft_, s, lines, counters, label);
  stepCount_ = s + 1;
  noteEvent();
  return RecordOutcome::Recorded;
}

}  // namespace kov
