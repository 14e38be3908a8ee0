#pragma once
// The macro record, the table of every macro, and the step edits shared by the recorder and
// the step editor.
//
// A record is a flat block of 1064 bytes addressed byte by byte: the same bytes are the unit of
// the macro files, so the layout is fixed and multi-byte fields are little-endian whatever the
// host does. Layout:
//   0..39      name: UTF-16LE, NUL-terminated, at most 19 units
//   40         repeatMode: 0 = play once, nonzero = play repeatCount times
//   41..42     repeatCount (uint16)
//   43         stepCount: steps used from slot 0
//   44 + 2k    code of step k (a KeyCode), 45 + 2k its type (kStepDown / kStepUp), k = 0..254
//   554 + 2k   delay after step k in ms (uint16)
// Slots at or above stepCount are ignored and may hold values from earlier edits.
//
// Every accessor is bounds-safe: an index outside 0..254 reads as 0 and is not written.

#include <array>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>

#include "core/macros/key_codes.hpp"

namespace kov {

constexpr std::size_t kMacroRecordSize = 1064;
constexpr int kMacroStepSlots = 255;
// The editor never takes a macro beyond this many steps (one slot below the record's room).
constexpr int kMaxMacroSteps = 254;
constexpr std::uint16_t kDefaultStepDelay = 30;

constexpr std::uint8_t kStepDown = 1;
constexpr std::uint8_t kStepUp = 2;

constexpr std::size_t kNameOffset = 0;
constexpr std::size_t kNameBytes = 40;
constexpr std::size_t kMaxNameUnits = 19;  // UTF-16 units; the 20th unit is the NUL
constexpr std::size_t kRepeatModeOffset = 40;
constexpr std::size_t kRepeatCountOffset = 41;
constexpr std::size_t kStepCountOffset = 43;
constexpr std::size_t kStepsOffset = 44;
constexpr std::size_t kDelaysOffset = 554;
static_assert(kStepsOffset + 2 * kMacroStepSlots == kDelaysOffset);
static_assert(kDelaysOffset + 2 * kMacroStepSlots == kMacroRecordSize);

constexpr int kMaxUserMacros = 12;
constexpr int kMaxConstMacros = 8;

// Function codes of the mouse buttons that play a macro.
constexpr int kFirstConstMacroFunction = 31;  // 31..38: constMacros[code - 31]
constexpr int kFirstUserMacroFunction = 41;   // 41..52: userMacros[code - 41]

struct MacroRecord {
  std::array<std::uint8_t, kMacroRecordSize> bytes{};

  // The name up to its NUL; a record without a NUL (from a file) gives all 20 units.
  [[nodiscard]] std::u16string name() const;
  [[nodiscard]] std::string nameUtf8() const;
  // Clears the name field, then stores at most 19 UTF-16 units so that the NUL always fits:
  // a longer name is cut, one unit earlier when the cut would split a surrogate pair.
  void setName(std::u16string_view name);
  void setNameUtf8(std::string_view name);

  [[nodiscard]] std::uint8_t repeatMode() const noexcept { return bytes[kRepeatModeOffset]; }
  void setRepeatMode(std::uint8_t mode) noexcept { bytes[kRepeatModeOffset] = mode; }
  [[nodiscard]] std::uint16_t repeatCount() const noexcept;
  void setRepeatCount(std::uint16_t count) noexcept;
  [[nodiscard]] std::uint8_t stepCount() const noexcept { return bytes[kStepCountOffset]; }
  void setStepCount(std::uint8_t count) noexcept { bytes[kStepCountOffset] = count; }

  [[nodiscard]] KeyCode stepCode(int k) const noexcept;
  [[nodiscard]] std::uint8_t stepType(int k) const noexcept;
  [[nodiscard]] std::uint16_t delay(int k) const noexcept;
  // Each returns false, and writes nothing, when k is outside 0..254.
  bool setStep(int k, KeyCode code, std::uint8_t type) noexcept;
  bool setDelay(int k, std::uint16_t milliseconds) noexcept;

  friend bool operator==(const MacroRecord&, const MacroRecord&) = default;
};
static_assert(sizeof(MacroRecord) == kMacroRecordSize);

// Every macro of the program: twelve user macros, the blank record that a recording copies
// over its slot, and eight constant macros. All zero at start.
//
// Locking: the window changes records while playback reads them, so every function of the
// core that writes the store holds `mutex` for the change, and playback holds it while it
// reads a step. Code that reaches a record directly (through the accessors) and changes it
// must hold `mutex` too. The mutex is not recursive: do not call the step edits below while
// holding it.
struct MacroStore {
  std::array<MacroRecord, kMaxUserMacros> userMacros{};
  MacroRecord blankMacro{};  // never written
  std::array<MacroRecord, kMaxConstMacros> constMacros{};
  std::int16_t userMacroCount = 0;  // slots 0 .. count - 1 are in use
  int constMacroCount = 0;
  int currentMacroIndex = 0;  // the user macro the macro list shows as selected
  mutable std::mutex mutex;

  // nullptr when i is outside the slots.
  [[nodiscard]] MacroRecord* userMacro(int i) noexcept;
  [[nodiscard]] const MacroRecord* userMacro(int i) const noexcept;
  [[nodiscard]] MacroRecord* constMacro(int i) noexcept;
  [[nodiscard]] const MacroRecord* constMacro(int i) const noexcept;
  // The macro a button function plays: 41..52 a user macro, 31..38 a constant macro; nullptr
  // for every other code.
  [[nodiscard]] MacroRecord* macroForFunctionCode(int functionCode) noexcept;
  [[nodiscard]] const MacroRecord* macroForFunctionCode(int functionCode) const noexcept;
};

enum class InsertStepResult {
  Inserted,
  Overflow,  // the macro already has kMaxMacroSteps steps; the caller tells the user
  Refused,   // no such user macro, or position beyond the end; nothing changed
};

// Inserts (code, type) at `position` (0..stepCount) of user macro `macroIndex`; the steps from
// there on move up one slot together with their delays, and the new step gets
// kDefaultStepDelay.
[[nodiscard]] InsertStepResult insertStep(MacroStore& store, int macroIndex, int position, KeyCode code,
                                          std::uint8_t type);

// Removes the step at `position` of user macro `macroIndex`; later steps move down with their
// delays. A position at or past the last step only shortens the macro, and an empty macro
// stays empty. Returns false, changing nothing, for an unknown macro or a negative position.
bool deleteStep(MacroStore& store, int macroIndex, int position);

// Stores the delay after step k of user macro `macroIndex`. False, changing nothing, for an
// unknown macro or k outside 0..254.
bool setDelay(MacroStore& store, int macroIndex, int k, std::uint16_t milliseconds);

}  // namespace kov
