#pragma once
// One change that writes more than one file, made whole against the tool being killed at any
// moment. Deleting a macro writes the macro file and then the buttons of config.ini that
// carried it; a kill between the two would leave the buttons playing the macro that moved into
// the deleted one's slot. Each file's write is atomic on its own (FileStore::replace); the
// journal makes the set of them one change:
//  1. begin(): the files as they are now go into the journal, written whole and synced like any
//     other replacement, before the first of them is written;
//  2. the writes;
//  3. end(): the journal is removed.
// A start that finds a journal (recover()) puts every file it names back as the journal holds
// it: the change is undone as a whole, and the caller says so. A journal with nothing in it, or
// one that does not read whole, undoes nothing.

#include <string>
#include <string_view>
#include <vector>

#include "core/common/file_store.hpp"

namespace kov {

// The journal of the user's folder: next to config.ini, under a name the start-up's clean-up of
// temporaries knows ("config.ini" + ...).
[[nodiscard]] std::string changeJournalPath(const std::string& userFolder);

class ChangeJournal {
 public:
  ChangeJournal(FileStore& store, std::string path) : store_(store), path_(std::move(path)) {}
  ChangeJournal(const ChangeJournal&) = delete;
  ChangeJournal& operator=(const ChangeJournal&) = delete;
  // A change begun and never ended (an exception, a return in between) is ended.
  ~ChangeJournal() { end(); }

  // Keeps `files` as they are now (a file that does not exist is kept as absent). When the
  // journal cannot be written the change goes on without it, as a single write would, and the
  // result says why.
  WriteCheck begin(const std::vector<std::string>& files);
  // The change is whole: the journal goes.
  void end();

  struct Recovery {
    std::vector<std::string> restored;  // the files put back, in the journal's order
    bool failed = false;                // a file could not be put back (the journal stays)
  };
  // At start-up: undoes a change the journal says was cut short. Only files in the journal's own
  // folder are put back.
  [[nodiscard]] Recovery recover();

  // The journal's bytes for files as they are (tests write one as a kill would leave it).
  struct Kept {
    std::string path;
    bool existed = false;
    std::string bytes;
  };
  [[nodiscard]] static std::string encode(const std::vector<Kept>& files);
  // The files of a journal's bytes; false when they do not read whole.
  [[nodiscard]] static bool decode(std::string_view bytes, std::vector<Kept>& files);

 private:
  FileStore& store_;
  std::string path_;
  bool open_ = false;
};

}  // namespace kov
