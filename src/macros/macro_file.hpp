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
// Import is readUserMacroFile of the chosen file; export is writeUserMacroFile to it.

#include <cstddef>
#include <string>
#include <string_view>

#include "common/ini_file.hpp"
#include "macros/macro_record.hpp"

namespace kov {

constexpr std::string_view MACRO_SECTION = "Macros";
constexpr std::string_view MACRO_COUNT_KEY = "macroNum";
constexpr std::size_t MACRO_FIELD_DIGITS = 3;
constexpr std::size_t MACRO_VALUE_CHARS = MACRO_RECORD_SIZE * MACRO_FIELD_DIGITS;  // 3192
// The count is read through a 3-character buffer: two characters at most ("123" reads as 12).
constexpr std::size_t MACRO_COUNT_BUFFER_CHARS = 3;

// The value of one macro key: always MACRO_VALUE_CHARS ASCII digits.
[[nodiscard]] std::string encodeMacroValue(const MacroRecord& record);

// Parses a value leniently, never failing: field f is the three characters at 3f, read as a
// decimal number (leading blanks and a sign accepted, stopping at the first non-digit, no
// digit gives 0) and cut to its low 8 bits, so "-01" gives 0xFF. Fields past the end of a short
// value are 0; characters past MACRO_VALUE_CHARS are ignored; a character that is not ASCII is
// not a digit. Step codes pass through virtualKeyToKeyCode.
[[nodiscard]] MacroRecord decodeMacroValue(std::string_view value);

enum class MacroFileStatus {
  Read,
  Missing,  // the file does not exist: read as holding no macro; the caller tells the user
};

// Replaces the user macros from a file: userMacroCount = macroNum, currentMacroIndex = the last
// macro read (0 when none). Slots from the count up keep their content. A macroNum below 0
// reads as 0 and one above MAX_USER_MACROS as MAX_USER_MACROS: the table has no room for more.
// A missing key gives an all-zero record.
[[nodiscard]] MacroFileStatus readUserMacroFile(const IniFiles& ini, const std::string& path, MacroStore& store);

// Fills the constant macros and constMacroCount the same way, capped at MAX_CONST_MACROS.
[[nodiscard]] MacroFileStatus readConstMacroFile(const IniFiles& ini, const std::string& path, MacroStore& store);

// Writes macroNum and every user macro in use, as one atomic replacement of the file. Other
// keys stay, including higher-numbered macros of an earlier, longer list (readers stop at
// macroNum). False when the file could not be written.
[[nodiscard]] bool writeUserMacroFile(IniFiles& ini, const std::string& path, const MacroStore& store);

struct MacroResetResult {
  MacroFileStatus defaults = MacroFileStatus::Read;
  bool written = false;
};

// Reads the default set into the user macros, then saves them to the user's macro file. A
// missing default set leaves no macro in use, and that empty list is saved.
[[nodiscard]] MacroResetResult resetMacrosToDefaults(IniFiles& ini, const std::string& defaultsPath,
                                                     const std::string& userFilePath, MacroStore& store);

}  // namespace kov
