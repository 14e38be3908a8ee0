/*
 * Implements the byte-level accessors of MacroRecord, the index and function-code lookups of
 * MacroStore, and the locked step edits. Multi-byte fields are assembled and split little-endian
 * byte by byte, so the result does not depend on the host. Each step edit takes store.mutex,
 * resolves the user macro through userMacro, and then works only through the record accessors.
 * Every slot index therefore passes through validSlot.
 */
#include "core/macros/macro_record.hpp"

#include <utility>

#include "core/common/text.hpp"

namespace kov {

namespace {

// Slots run 0..254, kMacroStepSlots of them. Every per-slot accessor checks this before touching
// bytes.
bool validSlot(int k) noexcept { return k >= 0 && k < kMacroStepSlots; }

std::size_t codeOffset(int k) noexcept { return kStepsOffset + 2 * static_cast<std::size_t>(k); }
std::size_t delayOffset(int k) noexcept { return kDelaysOffset + 2 * static_cast<std::size_t>(k); }

// Used by setName so that cutting a name never leaves half of a surrogate pair.
bool isHighSurrogate(char16_t unit) noexcept { return unit >= 0xD800 && unit <= 0xDBFF; }

// Slot `to` takes code, type and delay of slot `from`.
void moveSlot(MacroRecord& record, int from, int to) noexcept {
  record.setStep(to, record.stepCode(from), record.stepType(from));
  record.setDelay(to, record.delay(from));
}

}  // namespace

std::u16string MacroRecord::name() const {
  std::u16string out;
  // The loop reads pairs at 0,2,…,38, which is 20 units. A name field with no NUL returns all 20,
  // including the unit in the NUL position.
  for (std::size_t i = kNameOffset; i + 1 < kNameOffset + kNameBytes; i += 2) {
    const auto unit = static_cast<char16_t>(bytes[i] | (bytes[i + 1] << 8));
    if (unit == 0) break;
    out += unit;
  }
  return out;
}

std::string MacroRecord::nameUtf8() const { return utf16ToUtf8(name()); }

void MacroRecord::setName(std::u16string_view name) {
  // The name box does not limit its text, and the field holds 19 units and the NUL: a longer
  // name would run into the repeat fields.
  std::size_t length = name.size();
  // Example: a 25-unit name is cut to 19 units. If unit 18 is a high surrogate, the length drops
  // to 18, so the last stored unit is never a lone high surrogate.
  if (length > kMaxNameUnits) {
    length = kMaxNameUnits;
    if (isHighSurrogate(name[length - 1])) --length;
  }
  // Zeroing all 40 bytes first means that a shorter name leaves no tail of the previous name and
  // is always NUL-terminated.
  for (std::size_t i = 0; i < kNameBytes; ++i) bytes[kNameOffset + i] = 0;
  for (std::size_t i = 0; i < length; ++i) {
    bytes[kNameOffset + 2 * i] = static_cast<std::uint8_t>(name[i] & 0xFF);
    bytes[kNameOffset + 2 * i + 1] = static_cast<std::uint8_t>(name[i] >> 8);
  }
}

void MacroRecord::setNameUtf8(std::string_view name) { setName(utf8ToUtf16(name)); }

std::uint16_t MacroRecord::repeatCount() const noexcept {
  return static_cast<std::uint16_t>(bytes[kRepeatCountOffset] | (bytes[kRepeatCountOffset + 1] << 8));
}

void MacroRecord::setRepeatCount(std::uint16_t count) noexcept {
  bytes[kRepeatCountOffset] = static_cast<std::uint8_t>(count & 0xFF);
  bytes[kRepeatCountOffset + 1] = static_cast<std::uint8_t>(count >> 8);
}

KeyCode MacroRecord::stepCode(int k) const noexcept { return validSlot(k) ? bytes[codeOffset(k)] : 0; }

std::uint8_t MacroRecord::stepType(int k) const noexcept { return validSlot(k) ? bytes[codeOffset(k) + 1] : 0; }

std::uint16_t MacroRecord::delay(int k) const noexcept {
  if (!validSlot(k)) return 0;
  return static_cast<std::uint16_t>(bytes[delayOffset(k)] | (bytes[delayOffset(k) + 1] << 8));
}

bool MacroRecord::setStep(int k, KeyCode code, std::uint8_t type) noexcept {
  if (!validSlot(k)) return false;
  bytes[codeOffset(k)] = code;
  bytes[codeOffset(k) + 1] = type;
  return true;
}

bool MacroRecord::setDelay(int k, std::uint16_t milliseconds) noexcept {
  if (!validSlot(k)) return false;
  bytes[delayOffset(k)] = static_cast<std::uint8_t>(milliseconds & 0xFF);
  bytes[delayOffset(k) + 1] = static_cast<std::uint8_t>(milliseconds >> 8);
  return true;
}

MacroRecord* MacroStore::userMacro(int i) noexcept {
  return i >= 0 && i < kMaxUserMacros ? &userMacros[static_cast<std::size_t>(i)] : nullptr;
}

const MacroRecord* MacroStore::userMacro(int i) const noexcept {
  return i >= 0 && i < kMaxUserMacros ? &userMacros[static_cast<std::size_t>(i)] : nullptr;
}

MacroRecord* MacroStore::constMacro(int i) noexcept {
  return i >= 0 && i < kMaxConstMacros ? &constMacros[static_cast<std::size_t>(i)] : nullptr;
}

const MacroRecord* MacroStore::constMacro(int i) const noexcept {
  return i >= 0 && i < kMaxConstMacros ? &constMacros[static_cast<std::size_t>(i)] : nullptr;
}

MacroRecord* MacroStore::macroForFunctionCode(int functionCode) noexcept {
  // The non-const overload shares the range checks of the const one. The const_cast only restores
  // the constness that std::as_const added to this non-const object.
  return const_cast<MacroRecord*>(std::as_const(*this).macroForFunctionCode(functionCode));
}

const MacroRecord* MacroStore::macroForFunctionCode(int functionCode) const noexcept {
  // Example: function code 45 gives userMacro(4), and 35 gives constMacro(4).
  if (functionCode >= kFirstUserMacroFunction && functionCode < kFirstUserMacroFunction + kMaxUserMacros)
    return userMacro(functionCode - kFirstUserMacroFunction);
  if (functionCode >= kFirstConstMacroFunction && functionCode < kFirstConstMacroFunction + kMaxConstMacros)
    return constMacro(functionCode - kFirstConstMacroFunction);
  return nullptr;
}

InsertStepResult insertStep(MacroStore& store, int macroIndex, int position, KeyCode code, std::uint8_t type) {
  std::lock_guard lock(store.mutex);
  MacroRecord* record = store.userMacro(macroIndex);
  if (record == nullptr) return InsertStepResult::Refused;
  const int n = record->stepCount();
  // This is tested before the position, so a full macro reports Overflow even for an out-of-range
  // position.
  if (n + 1 > kMaxMacroSteps) return InsertStepResult::Overflow;
  if (position < 0 || position > n) return InsertStepResult::Refused;

  record->setStepCount(static_cast<std::uint8_t>(n + 1));
  // Copying from the top down moves each slot before it is overwritten. Example: with n=3 and
  // position=1, slot 2 goes to 3, slot 1 goes to 2, then slot 1 takes the new step.
  for (int j = n - 1; j >= position; --j) moveSlot(*record, j, j + 1);  // last first
  record->setStep(position, code, type);
  record->setDelay(position, kDefaultStepDelay);
  return InsertStepResult::Inserted;
}

bool deleteStep(MacroStore& store, int macroIndex, int position) {
  std::lock_guard lock(store.mutex);
  MacroRecord* record = store.userMacro(macroIndex);
  if (record == nullptr || position < 0) return false;
  // The count drops by one, but never below 0. Example: with n=3 and position 0, the count becomes
  // 2 and slots 1→0 and 2→1 are moved. With position 2 or more the loop does not run, so only the
  // count shrinks.
  const int n = record->stepCount() > 0 ? record->stepCount() - 1 : 0;
  record->setStepCount(static_cast<std::uint8_t>(n));
  for (int j = position; j < n; ++j) moveSlot(*record, j + 1, j);
  return true;
}

bool setDelay(MacroStore& store, int macroIndex, int k, std::uint16_t milliseconds) {
  std::lock_guard lock(store.mutex);
  MacroRecord* record = store.userMacro(macroIndex);
  // The record's setDelay rejects k outside 0..254, so an invalid slot also yields false without
  // writing.
  return record != nullptr && record->setDelay(k, milliseconds);
}

}  // namespace kov
