#pragma once
// Macro files: the user's macros per language, the default sets a reset restores, the constant
// macros, and files the user imports and exports. One INI format serves all of them:
//
//   [Macros]
//   macroNum=<number of macros>
//   0=<3192 digits>
//   1=<3192 digits>
//   ...
//
// A macro value is the 1064 record bytes as fields of exactly three decimal digits ("007",
// "255"), in this order: the 40 name bytes, repeatMode, repeatCount low and high, stepCount,
// then for each of the 255 step slots, used or not: the step's Windows virtual-key code
// (keyCodeToVirtualKey of its code), its type, its delay low and high. The file thus
// interleaves steps and delays, where the record keeps all steps before all delays.
//
// Import is importMacroFile of the chosen file; export is writeUserMacroFile to it. The user
// macro file of the language in force is kept by UserMacroFile (user_macro_file.hpp).

#include <cstddef>
#include <string>
#include <string_view>

#include "core/common/import_file.hpp"
#include "core/common/ini_file.hpp"
#include "core/macros/macro_record.hpp"

namespace kov {

constexpr std::string_view kMacroSection = "Macros";
constexpr std::string_view kMacroCountKey = "macroNum";
constexpr std::size_t kMacroFieldDigits = 3;
constexpr std::size_t kMacroValueChars = kMacroRecordSize * kMacroFieldDigits;  // 3192
// The count is read through a 3-character buffer: two characters at most ("123" reads as 12).
constexpr std::size_t kMacroCountBufferChars = 3;

// The value of one macro key: always kMacroValueChars ASCII digits.
[[nodiscard]] std::string encodeMacroValue(const MacroRecord& record);

// Parses a value leniently, never failing: field f is the three characters at 3f, read as a
// decimal number (leading blanks and a sign accepted, stopping at the first non-digit, no
// digit gives 0) and cut to its low 8 bits, so "-01" gives 0xFF. Fields past the end of a short
// value are 0; characters past kMacroValueChars are ignored; a character that is not ASCII is
// not a digit. Step codes pass through virtualKeyToKeyCode.
[[nodiscard]] MacroRecord decodeMacroValue(std::string_view value);

enum class MacroFileStatus {
  Read,
  Missing,  // the file does not exist: read as holding no macro; the caller tells the user
  Damaged,  // some of the file could not be read: what could be read was taken
  // The file as a whole is no macro file: it cannot be read, is too large or not text, has no
  // [Macros] section, or its macroNum is missing, not a number or negative. Nothing was read;
  // saving over it would make the loss final, so the caller keeps it aside first.
  Unreadable,
};
struct MacroFileRead {
  MacroFileStatus status = MacroFileStatus::Read;
  int skipped = 0;  // records that could not be read and were left out
};

// Replaces the user macros from a file: the macros it holds become slots 0.., userMacroCount
// their number, currentMacroIndex the last one (0 when none). Slots from the count up keep
// their content. macroNum says how many records to read: above kMaxUserMacros it reads as
// kMaxUserMacros (the table has no room for more); a file without a usable macroNum is
// Unreadable and gives no macro, as does a file too large or unreadable as a whole. A record
// whose key is missing, or whose value is cut short or is not text, is Damaged: left out at the
// end of the file, else kept as an empty macro named "(damaged)" so that the macros after it
// keep their slots (buttons name macros by slot).
[[nodiscard]] MacroFileRead readUserMacroFile(const IniFiles& ini, const std::string& path, MacroStore& store);

// Fills the constant macros and constMacroCount the same way, capped at kMaxConstMacros.
[[nodiscard]] MacroFileRead readConstMacroFile(const IniFiles& ini, const std::string& path, MacroStore& store);

// The file's state as readUserMacroFile would find it, reading nothing into a store.
[[nodiscard]] MacroFileStatus checkMacroFile(const IniFiles& ini, const std::string& path);

// The import of a file the user picked: all or nothing. A file that readUserMacroFile would
// find damaged, that is too large or not text (readImportedFile), or that has no usable
// macroNum in [Macros] (missing, not a number, negative) changes nothing; otherwise its macros
// replace the user macros as above.
[[nodiscard]] ImportResult importMacroFile(const IniFiles& ini, const std::string& path, MacroStore& store);

// Writes macroNum and every user macro in use, as one atomic replacement of the file. Other
// keys stay, including higher-numbered macros of an earlier, longer list (readers stop at
// macroNum). fromScratch: nothing of the file as it is stays (it is kept aside as damaged).
// Says why when the file could not be written.
[[nodiscard]] WriteCheck writeUserMacroFile(IniFiles& ini, const std::string& path, const MacroStore& store,
                                            bool fromScratch = false);

}  // namespace kov
