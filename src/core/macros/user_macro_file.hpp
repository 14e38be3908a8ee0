#pragma once
// The user macro file of the language in force, and the macros it holds as last read or
// written. The macros in memory that differ from them are unsaved work: the window writes it
// as soon as it changes, and again before anything replaces the macros in memory or the tool
// ends, so that nothing the user made is dropped silently.
//
// A damaged file (records that could not be read, or no macro file at all) is copied aside as
// "<file>.damaged-<stamp>" before it is first rewritten; until that copy exists it is never
// rewritten. A file that is no macro file at all is then written afresh, keeping nothing of it.

#include <string>
#include <vector>

#include "core/common/ini_file.hpp"
#include "core/macros/macro_file.hpp"
#include "core/macros/macro_record.hpp"

namespace kov {

class UserMacroFile {
 public:
  struct Loaded {
    MacroFileRead read;
    // Damaged or Unreadable only: where the file as it was is kept (empty when that copy
    // failed), and whether the macros that could be read were then written back in its place.
    std::string keptAs;
    bool rewritten = false;
  };

  // Reads path into the user macros (readUserMacroFile) and remembers them as saved. A damaged
  // file is copied aside and rewritten with what could be read, so the user is told once.
  // stamp: the local date and time for the copy's name.
  Loaded load(IniFiles& ini, const std::string& path, MacroStore& store, const std::string& stamp);

  // The user macros in use differ from what the file holds.
  [[nodiscard]] bool unsaved(const MacroStore& store) const;
  // Writes the user macros in use to the file (a damaged file is copied aside first) and
  // remembers them as saved. When that could not be done the file is untouched, and the result
  // says why.
  [[nodiscard]] WriteCheck save(IniFiles& ini, const MacroStore& store);

  [[nodiscard]] const std::string& path() const { return path_; }

 private:
  std::string path_;
  std::vector<MacroRecord> saved_;  // the macros in use, as the file holds them
  std::string damagedStamp_;        // not empty: the file is damaged and has no copy yet
  std::string keptAs_;              // where the damaged file was copied
  bool unreadable_ = false;         // the damaged file is no macro file: rewritten from scratch
};

}  // namespace kov
