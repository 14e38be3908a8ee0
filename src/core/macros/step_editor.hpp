#pragma once
// The macro page's editing logic, apart from any window: what the step list shows, which step
// a line belongs to, the step list's context-menu commands, typed delays, and the macro list's
// commands (add, delete, repeat count, repeat mode). The window only shows the results.
//
// Step list lines. Step i of a macro is key line 2i; the delay after step i is line 2i + 1,
// between the key lines of steps i and i + 1. The delay after the last step has no line (it is
// stored and played, but not shown). So line L belongs to step L / 2: its key line when L is
// even, its delay line when L is odd.
//   key line    "[↓]" + key name for a press, "[↑]" + key name for a release, the bare name
//               for a step of another type
//   delay line  four blanks, the delay in decimal, "ms"
//
// Every function that changes a record takes the store's lock for the change; none may be
// called with the lock held. Functions that only read run on the window's thread, the store's
// only writer, so they read without the lock.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/macros/macro_record.hpp"

namespace kov {

inline constexpr std::string_view kStepDownMark = "[↓]";
inline constexpr std::string_view kStepUpMark = "[↑]";
// Shown when an insert would take a macro past kMaxMacroSteps.
inline constexpr std::string_view kOverflowMessage = "Overflow!!!";

// Key lines added to the step list since it was last emptied, by type; the advanced page shows
// both counts. The recorder's limit on key-downs reads `down`.
struct StepCounters {
  int down = 0;
  int up = 0;
};

// How a key line names a key: by its name in the key table, or (the window) by what the user's
// keyboard layout prints on it. Only the name shown changes; the step keeps its code.
using KeyLabeler = std::function<std::string(KeyCode)>;

[[nodiscard]] std::string keyLineText(KeyCode code, std::uint8_t type, const KeyLabeler& label = keyCodeName);
[[nodiscard]] std::string delayLineText(std::uint16_t milliseconds);

// Appends the lines of step `step` of `record` to `lines`: the delay line of the step before
// it (when step > 0), then its key line, which counts in `counters`.
void appendStepLines(const MacroRecord& record, int step, std::vector<std::string>& lines, StepCounters& counters,
                     const KeyLabeler& label = keyCodeName);
// The whole step list of a record; `counters` start again from zero.
[[nodiscard]] std::vector<std::string> stepListLines(const MacroRecord& record, StepCounters& counters,
                                                     const KeyLabeler& label = keyCodeName);

[[nodiscard]] constexpr int stepOfLine(int line) noexcept { return line / 2; }  // toward zero: -1 gives 0
[[nodiscard]] constexpr bool isDelayLine(int line) noexcept { return line >= 0 && line % 2 == 1; }

// What the step list's context menu acts on, kept between the right-click and the command.
struct StepMenuTarget {
  int selectedStepLine = 0;  // the line the list selects after its next refill
  int macroIndex = 0;        // the user macro the commands change
  int stepIndex = 0;         // the step the commands act on
  int lineCount = 0;         // lines of the step list at the right-click
};

// The line under a right-click at `y` pixels below the list's top, with `itemHeight` pixels a
// line and the first `firstShownLine` lines scrolled away. May be past the last line.
[[nodiscard]] int stepLineAt(int itemHeight, int firstShownLine, int y) noexcept;

// A right-click on the step list landed on `line`, which the list now selects (`selectedLine`
// is what it actually selects: -1 when `line` is past the end). Records the menu's target and
// returns whether the menu is offered: on a line of the list, or anywhere on an empty list.
// The macro is the macro list's selection; a selection past the last slot means the last slot.
[[nodiscard]] bool noteStepListRightClick(StepMenuTarget& target, int line, int selectedLine, int lineCount,
                                          int selectedMacro);

enum class StepCommandResult {
  Changed,
  Overflow,  // the macro is full: nothing changed, the user is told kOverflowMessage
  Ignored,   // no user macro in use is the target: nothing changed
};

// The insert commands: a step (code, type) before the target step, or after it. Inserting after
// into an empty list puts the step at 0 and selects its line. A refused insert still leaves the
// list to be refilled.
[[nodiscard]] StepCommandResult insertStepBefore(MacroStore& store, StepMenuTarget& target, KeyCode code,
                                                 std::uint8_t type);
[[nodiscard]] StepCommandResult insertStepAfter(MacroStore& store, StepMenuTarget& target, int lineCount, KeyCode code,
                                                std::uint8_t type);
// The delete command: removes the target step. On a delay line that is the step before the
// delay, so the delay goes with it.
[[nodiscard]] StepCommandResult deleteStepCommand(MacroStore& store, StepMenuTarget& target);
// Modify Delay opens the in-place edit only on a delay line of a list that had lines.
[[nodiscard]] bool modifyDelayOpensEdit(const StepMenuTarget& target) noexcept;

// A typed delay: the text before the first "ms", blanks skipped, digits up to the first
// non-digit; no digit gives 0 and a value above 65535 is held at 65535.
[[nodiscard]] std::uint16_t parseTypedDelay(std::string_view text) noexcept;
// An in-place edit closed on `line` of the step list showing user macro `macroIndex`: the
// line's text becomes the delay it stands for. Only a delay line holds a delay; an edit on a
// key line changes nothing (the refilled list shows the key again).
[[nodiscard]] StepCommandResult commitTypedDelay(MacroStore& store, int macroIndex, int line,
                                                 std::string_view lineText);

// The macro list's commands.

enum class AddMacroOutcome {
  Ignored,   // twelve macros in use, or an empty name
  Existing,  // a macro in use already has the name: it becomes the current one
  Added,     // a new empty macro (played once, repeat count 1) with the name
};
struct AddMacroResult {
  AddMacroOutcome outcome = AddMacroOutcome::Ignored;
  int index = -1;  // the macro to select (Existing, Added)
};
// Names are compared exactly, after cutting the new name to the record's kMaxNameUnits.
[[nodiscard]] AddMacroResult addMacro(MacroStore& store, std::u16string_view name);

// Deletes user macro `selected`: the later ones move down a slot, the slot that was the last in
// use is left played once with count 1 and no step. Returns the macro to select now (the one
// before, or 0), which is also the current macro; nothing when `selected` is not in use.
[[nodiscard]] std::optional<int> deleteMacro(MacroStore& store, int selected);

struct RepeatCountText {
  std::uint16_t value = 1;
  bool adjusted = false;  // the text said less than 1 or more than 65535: the box shows `value`
};
// The repeat-count box's text read as a decimal number (blanks skipped, stopping at the first
// non-digit, a sign accepted) and held to 1..65535.
[[nodiscard]] RepeatCountText parseRepeatCount(std::string_view text) noexcept;
// False, changing nothing, for a macro not in use.
bool setRepeatCount(MacroStore& store, int macroIndex, std::uint16_t count);
// Turns repeating on (1) or off (0) for a macro in use; returns the new mode.
std::optional<std::uint8_t> toggleRepeatMode(MacroStore& store, int macroIndex);

// A macro in use: slots 0 .. userMacroCount - 1.
[[nodiscard]] bool userMacroInUse(const MacroStore& store, int macroIndex) noexcept;

}  // namespace kov
