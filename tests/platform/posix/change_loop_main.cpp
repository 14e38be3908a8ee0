// Makes one change to two files over and over until killed, the way deleting a macro changes the
// macro file and then config.ini: each change writes one generation number into both, inside a
// ChangeJournal. The crash-safety test kills this process (at random moments, or at a chosen
// write) and checks that the next start finds both files at one generation.
//
// usage: kov_change_loop FOLDER FIRST_GENERATION [KILL_AFTER_WRITES]
// KILL_AFTER_WRITES: the process kills itself right after that many file replacements of its
// first change (1: the journal is written, 2: the macro file too, 3: config.ini too).

#include <signal.h>

#include <cstdlib>
#include <string>

#include "core/common/ini_file.hpp"
#include "core/settings/change_journal.hpp"
#include "platform/posix/posix_file_store.hpp"

namespace {

// The real store, killing the process after a given number of replacements.
class KillingStore : public kov::PosixFileStore {
 public:
  explicit KillingStore(long killAfter) : killAfter_(killAfter) {}
  [[nodiscard]] kov::WriteCheck replace(const std::string& path, std::string_view bytes) override {
    kov::WriteCheck written = kov::PosixFileStore::replace(path, bytes);
    if (++writes_ == killAfter_) raise(SIGKILL);
    return written;
  }

 private:
  long killAfter_;
  long writes_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 && argc != 4) return 2;
  const std::string folder = argv[1];
  const std::string macros = folder + "/Macro_EN.dat";
  const std::string config = folder + "/config.ini";
  KillingStore store(argc == 4 ? std::atol(argv[3]) : 0);
  kov::IniFiles ini(store);
  for (long generation = std::atol(argv[2]);; ++generation) {
    const std::string g = std::to_string(generation);
    kov::ChangeJournal journal(store, kov::changeJournalPath(folder));
    (void)journal.begin({macros, config});
    if (!ini.setString(macros, "Macros", "generation", g)) return 1;
    if (!ini.setString(config, "Init", "generation", g)) return 1;
    journal.end();
  }
}
