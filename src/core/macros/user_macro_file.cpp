/*
 * Tracks one user macro file. load reads it into the store and snapshots the macros in use; save
 * writes them back and refreshes the snapshot, which unsaved compares against. A damaged or
 * unreadable file leaves a stamp, so the next save first copies the file to a free name and writes
 * only if that copy succeeded.
 */
#include "core/macros/user_macro_file.hpp"

#include <algorithm>
#include <mutex>
#include <system_error>

#include "core/common/free_file_name.hpp"

namespace kov {

namespace {

std::vector<MacroRecord> macrosInUse(const MacroStore& store) {
  std::lock_guard lock(store.mutex);
  // Clamping keeps the copy inside the slot array for a count outside 0..kMaxUserMacros.
  const auto count = static_cast<std::size_t>(std::clamp<int>(store.userMacroCount, 0, kMaxUserMacros));
  return {store.userMacros.begin(), store.userMacros.begin() + static_cast<std::ptrdiff_t>(count)};
}

}  // namespace

UserMacroFile::Loaded UserMacroFile::load(IniFiles& ini, const std::string& path, MacroStore& store,
                                          const std::string& stamp) {
  path_ = path;
  damagedStamp_.clear();
  keptAs_.clear();
  unreadable_ = false;
  Loaded loaded;
  loaded.read = readUserMacroFile(ini, path, store);
  saved_ = macrosInUse(store);
  const MacroFileStatus status = loaded.read.status;
  if (status != MacroFileStatus::Damaged && status != MacroFileStatus::Unreadable) return loaded;
  damagedStamp_ = stamp;
  unreadable_ = status == MacroFileStatus::Unreadable;
  saved_.clear();  // the file does not hold what is shown: the write below is due
  loaded.rewritten = save(ini, store).ok();
  loaded.keptAs = keptAs_;
  return loaded;
}

bool UserMacroFile::unsaved(const MacroStore& store) const { return macrosInUse(store) != saved_; }

WriteCheck UserMacroFile::save(IniFiles& ini, const MacroStore& store) {
  if (path_.empty()) return writeCheckOf(std::make_error_code(std::errc::no_such_file_or_directory));
  if (!damagedStamp_.empty()) {
    const std::string keptAs =
        freeFileName(path_ + ".damaged-" + damagedStamp_, [&ini](const std::string& p) { return ini.exists(p); });
    // When the copy fails nothing is written and the stamp stays, so each later save tries the
    // copy again first.
    if (WriteCheck copied = ini.copyFile(path_, keptAs); !copied) return copied;
    keptAs_ = keptAs;
    damagedStamp_.clear();
  }
  // The snapshot is taken before writing and kept only on success, so a failed write leaves
  // unsaved() true.
  std::vector<MacroRecord> writing = macrosInUse(store);
  if (WriteCheck written = writeUserMacroFile(ini, path_, store, unreadable_); !written) return written;
  unreadable_ = false;
  saved_ = std::move(writing);
  return {};
}

}  // namespace kov
