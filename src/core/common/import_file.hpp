#pragma once
// Files the user picks to import (a profile .ini, a macro .dat) come from anywhere: they are
// checked as a whole before anything of them is taken, and a file that is too large, not text,
// or cut short is refused with nothing changed.

#include <cstddef>
#include <string>

#include "core/common/ini_file.hpp"

namespace kov {

enum class ImportResult {
  Loaded,
  FileMissing,
  Unreadable,  // the file exists but could not be read (a folder, no permission, an I/O error)
  TooLarge,    // above kMaxImportBytes: no profile or macro file is that large
  NotText,     // binary data, or text in an encoding the reader does not take
  NoContent,   // no section of the kind imported (a profile without [Config7], no [Macros])
  Incomplete,  // the section is there but cut short (keys or macro records missing)
  OutOfRange,  // a value no control of the tool can set (a profile's function code -100, say)
};

// A macro file of twelve macros takes about 40 KB, a profile under 1 KB.
inline constexpr std::size_t kMaxImportBytes = 1024u * 1024u;

struct ImportedFile {
  ImportResult result = ImportResult::FileMissing;  // Loaded: the file reads as text, doc holds it
  IniDocument doc;
};
[[nodiscard]] ImportedFile readImportedFile(const IniFiles& ini, const std::string& path);

}  // namespace kov
