/*
 * Turns macro records into the step list's text lines, maps list lines and pixel positions to
 * steps, and carries out the step list's and macro list's commands on the shared MacroStore. The
 * menu commands first check that the target is a user macro in use, then hand the change to
 * insertStep, deleteStep or setDelay. They then move the StepMenuTarget's selection so the
 * refilled list points at the same step. The macro list commands change the store's slots, count
 * and current index directly, taking its mutex around the record changes. Typed delays and repeat
 * counts are read by one saturating number parser.
 */
#include "core/macros/step_editor.hpp"

#include <algorithm>
#include <cstddef>
#include <mutex>

namespace kov {

namespace {

bool isBlank(char c) noexcept { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// The leading decimal number of a text, as the C library's atoi reads it (blanks, then an
// optional sign, then digits up to the first non-digit; no digit gives 0), but saturating
// instead of overflowing: a long run of digits is only ever "large".
long long leadingNumber(std::string_view text) noexcept {
  // Once the value reaches 1e9 it stays there. value * 10 + 9 is then about 1e10, far inside long
  // long, so the min runs before any overflow. For example, "  -12ab" reads -12 and a twelve-digit
  // run reads 1,000,000,000.
  constexpr long long kCeiling = 1'000'000'000;
  std::size_t i = 0;
  while (i < text.size() && isBlank(text[i])) ++i;
  bool negative = false;
  // Only one sign is taken: "+-5" stops at the second sign and gives 0.
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  long long value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
    value = std::min(kCeiling, value * 10 + (text[i] - '0'));
  return negative ? -value : value;
}

}  // namespace

std::string keyLineText(KeyCode code, std::uint8_t type, const KeyLabeler& label) {
  const std::string name = label(code);
  if (type == kStepDown) return std::string(kStepDownMark) + name;
  if (type == kStepUp) return std::string(kStepUpMark) + name;
  // Any type other than press or release shows the key name alone.
  return name;
}

std::string delayLineText(std::uint16_t milliseconds) { return "    " + std::to_string(milliseconds) + "ms"; }

void appendStepLines(const MacroRecord& record, int step, std::vector<std::string>& lines, StepCounters& counters,
                     const KeyLabeler& label) {
  if (step > 0) lines.push_back(delayLineText(record.delay(step - 1)));
  const std::uint8_t type = record.stepType(step);
  lines.push_back(keyLineText(record.stepCode(step), type, label));
  // Only press and release lines are counted; a step of another type adds a line but no count.
  if (type == kStepDown) ++counters.down;
  if (type == kStepUp) ++counters.up;
}

std::vector<std::string> stepListLines(const MacroRecord& record, StepCounters& counters, const KeyLabeler& label) {
  counters = {};
  std::vector<std::string> lines;
  // n steps make 2n - 1 lines, so 2n is enough to avoid regrowth.
  lines.reserve(2 * static_cast<std::size_t>(record.stepCount()));
  for (int i = 0; i < record.stepCount(); ++i) appendStepLines(record, i, lines, counters, label);
  return lines;
}

int stepLineAt(int itemHeight, int firstShownLine, int y) noexcept {
  if (itemHeight <= 0) return 0;
  // This equals firstShownLine + y / itemHeight for y >= 0. With height 16, 10 lines scrolled and
  // y 40, it gives 200 / 16 = 12.
  return (itemHeight * firstShownLine + y) / itemHeight;
}

bool noteStepListRightClick(StepMenuTarget& target, int line, int selectedLine, int lineCount, int selectedMacro) {
  target.selectedStepLine = line;
  target.lineCount = lineCount;
  // macroIndex is clamped only from above; a negative selection is left for userMacroInUse to
  // reject in each command.
  target.macroIndex = std::min(selectedMacro, kMaxUserMacros - 1);
  // A click past the end selects -1, which stepOfLine turns into step 0.
  target.stepIndex = stepOfLine(selectedLine);
  // A click below the last line of a non-empty list offers no menu.
  return line < lineCount || lineCount == 0;
}

bool userMacroInUse(const MacroStore& store, int macroIndex) noexcept {
  // The kMaxUserMacros bound keeps the index inside the slot array even when userMacroCount is
  // larger.
  return macroIndex >= 0 && macroIndex < store.userMacroCount && macroIndex < kMaxUserMacros;
}

namespace {

StepCommandResult insertAt(MacroStore& store, int macroIndex, int position, KeyCode code, std::uint8_t type) {
  // insertStep's Refused becomes Ignored, so callers only ever see Changed, Overflow or Ignored.
  switch (insertStep(store, macroIndex, position, code, type)) {
    case InsertStepResult::Inserted:
      return StepCommandResult::Changed;
    case InsertStepResult::Overflow:
      return StepCommandResult::Overflow;
    case InsertStepResult::Refused:
      break;
  }
  return StepCommandResult::Ignored;
}

}  // namespace

StepCommandResult insertStepBefore(MacroStore& store, StepMenuTarget& target, KeyCode code, std::uint8_t type) {
  if (!userMacroInUse(store, target.macroIndex)) return StepCommandResult::Ignored;
  const StepCommandResult result = insertAt(store, target.macroIndex, target.stepIndex, code, type);
  // The step that was selected moved one step down: follow it.
  if (result == StepCommandResult::Changed) target.selectedStepLine += 2;
  return result;
}

StepCommandResult insertStepAfter(MacroStore& store, StepMenuTarget& target, int lineCount, KeyCode code,
                                  std::uint8_t type) {
  if (!userMacroInUse(store, target.macroIndex)) return StepCommandResult::Ignored;
  if (lineCount == 0) {
    const StepCommandResult result = insertAt(store, target.macroIndex, 0, code, type);
    target.selectedStepLine = 0;
    return result;
  }
  const StepCommandResult result = insertAt(store, target.macroIndex, target.stepIndex + 1, code, type);
  // After a successful insert the selection moves two lines, one key line and one delay line.
  if (result == StepCommandResult::Changed) target.selectedStepLine += 2;
  return result;
}

StepCommandResult deleteStepCommand(MacroStore& store, StepMenuTarget& target) {
  if (!userMacroInUse(store, target.macroIndex)) return StepCommandResult::Ignored;
  if (!deleteStep(store, target.macroIndex, target.stepIndex)) return StepCommandResult::Ignored;
  target.selectedStepLine = target.selectedStepLine < 3 ? 0 : target.selectedStepLine - 2;
  return StepCommandResult::Changed;
}

bool modifyDelayOpensEdit(const StepMenuTarget& target) noexcept {
  // lineCount 0 means the click hit an empty list, where selectedStepLine names no shown line.
  return target.lineCount != 0 && isDelayLine(target.selectedStepLine);
}

std::uint16_t parseTypedDelay(std::string_view text) noexcept {
  // Everything from the first "ms" on is dropped, so "1500ms" and "1500 ms" both read 1500.
  if (const auto ms = text.find("ms"); ms != std::string_view::npos) text = text.substr(0, ms);
  // Negative values become 0 and large ones 65535: "-5" gives 0 and "70000" gives 65535.
  return static_cast<std::uint16_t>(std::clamp<long long>(leadingNumber(text), 0, 65535));
}

StepCommandResult commitTypedDelay(MacroStore& store, int macroIndex, int line, std::string_view lineText) {
  if (!userMacroInUse(store, macroIndex) || !isDelayLine(line)) return StepCommandResult::Ignored;
  return setDelay(store, macroIndex, stepOfLine(line), parseTypedDelay(lineText)) ? StepCommandResult::Changed
                                                                                  : StepCommandResult::Ignored;
}

AddMacroResult addMacro(MacroStore& store, std::u16string_view name) {
  if (store.userMacroCount >= kMaxUserMacros || name.empty()) return {};
  // Compare as the record would hold the name.
  MacroRecord fresh;
  fresh.setName(name);
  const std::u16string stored = fresh.name();

  // The count is clamped at 0, so a negative count neither skips past the array's start nor places
  // the new macro before slot 0. The new macro goes into the first free slot.
  const int count = std::max<int>(0, store.userMacroCount);
  for (int i = 0; i < count; ++i) {
    // A match only selects the existing macro; the slots and the count stay as they are.
    if (store.userMacros[static_cast<std::size_t>(i)].name() == stored) {
      store.currentMacroIndex = i;
      return {AddMacroOutcome::Existing, i};
    }
  }
  fresh.setRepeatCount(1);
  // The lock covers the slot, count and current-index writes; the name search above only reads.
  std::lock_guard lock(store.mutex);
  store.userMacros[static_cast<std::size_t>(count)] = fresh;
  store.userMacroCount = static_cast<std::int16_t>(count + 1);
  store.currentMacroIndex = count;
  return {AddMacroOutcome::Added, count};
}

std::optional<int> deleteMacro(MacroStore& store, int selected) {
  if (!userMacroInUse(store, selected)) return std::nullopt;
  std::lock_guard lock(store.mutex);
  const int last = store.userMacroCount - 1;
  // Each later slot moves down one. With 3 in use, deleting 0 copies 1 to 0 and 2 to 1, then slot
  // 2 is reset and the count becomes 2.
  for (int i = selected; i < last; ++i)
    store.userMacros[static_cast<std::size_t>(i)] = store.userMacros[static_cast<std::size_t>(i + 1)];
  MacroRecord& freed = store.userMacros[static_cast<std::size_t>(last)];
  freed.setRepeatMode(0);
  freed.setRepeatCount(1);
  freed.setStepCount(0);
  store.userMacroCount = static_cast<std::int16_t>(last);
  // Deleting slot 0 selects 0, which now holds the macro that moved into it.
  store.currentMacroIndex = std::max(0, selected - 1);
  return store.currentMacroIndex;
}

RepeatCountText parseRepeatCount(std::string_view text) noexcept {
  const long long v = leadingNumber(text);
  // Examples: "0" gives 1 adjusted, "70000" gives 65535 adjusted, and " 250x" gives 250
  // unadjusted.
  if (v < 1) return {1, true};
  if (v > 65535) return {65535, true};
  return {static_cast<std::uint16_t>(v), false};
}

bool setRepeatCount(MacroStore& store, int macroIndex, std::uint16_t count) {
  if (!userMacroInUse(store, macroIndex)) return false;
  std::lock_guard lock(store.mutex);
  store.userMacros[static_cast<std::size_t>(macroIndex)].setRepeatCount(count);
  return true;
}

std::optional<std::uint8_t> toggleRepeatMode(MacroStore& store, int macroIndex) {
  if (!userMacroInUse(store, macroIndex)) return std::nullopt;
  std::lock_guard lock(store.mutex);
  MacroRecord& record = store.userMacros[static_cast<std::size_t>(macroIndex)];
  // Any nonzero mode counts as on and turns into 0.
  record.setRepeatMode(record.repeatMode() == 0 ? 1 : 0);
  return record.repeatMode();
}

}  // namespace kov
