/*
 * Maps a checked read of a picked file to an import result: each failed read status to its own
 * result, then bytes failing the text check to NotText.
 */
#include "core/common/import_file.hpp"

namespace kov {

ImportedFile readImportedFile(const IniFiles& ini, const std::string& path) {
  IniFiles::CheckedRead read = ini.readChecked(path, kMaxImportBytes);
  switch (read.status) {
    case ReadStatus::Missing:
      return {ImportResult::FileMissing, {}};
    case ReadStatus::TooLarge:
      return {ImportResult::TooLarge, {}};
    case ReadStatus::Error:
      return {ImportResult::Unreadable, {}};
    case ReadStatus::Ok:
      break;
  }
  if (!read.text) return {ImportResult::NotText, {}};
  return {ImportResult::Loaded, std::move(read.doc)};
}

}  // namespace kov
