#pragma once
// FileStore with durability: the temporary file and its folder are synced before and after
// the rename, so that a power cut leaves either the old or the new file, never an empty one.
//
// The user's folder, once guardFolder() has passed it, is held open: every later read and write
// of a file in it goes through that descriptor (openat, renameat), so a folder renamed away and
// another put under its name is never read or written in its place.

#include <atomic>

#include "core/common/file_store.hpp"

namespace kov {

class PosixFileStore : public FileStore {
 public:
  PosixFileStore() = default;
  PosixFileStore(const PosixFileStore&) = delete;
  PosixFileStore& operator=(const PosixFileStore&) = delete;
  ~PosixFileStore() override;

  [[nodiscard]] FileContent read(const std::string& path, std::size_t maxBytes) const override;
  [[nodiscard]] WriteCheck replace(const std::string& path, std::string_view bytes) override;
  [[nodiscard]] bool exists(const std::string& path) const override;
  // O_CREAT|O_EXCL|O_NOFOLLOW in the folder's descriptor (the held one for the user's folder),
  // 0600, synced.
  [[nodiscard]] WriteCheck createNew(const std::string& path, std::string_view bytes) override;
  // With the owner, which the standard library cannot tell, and the folders above: each folder
  // the path passes through, up to the user's home (or to / for a folder outside it), must be
  // the user's or root's and writable by no one else, unless it is sticky (as /tmp is) and the
  // entry in it the user's or root's; otherwise someone else could rename the folder away and
  // put their own in its place. The folders above the home are the system's and not judged.
  // Links on the way are followed, and the folders they lead through are judged the same way.
  // A folder that passes is held open for the files in it (see above).
  [[nodiscard]] FolderGuard guardFolder(const std::string& folder, bool tighten) override;

 private:
  struct Place;
  [[nodiscard]] Place place(const std::string& path) const;
  [[nodiscard]] Place follow(Place place) const;

  std::atomic<unsigned> counter_{0};  // temporary names unique within the process
  std::string heldPath_;              // the user's folder as the paths given spell it
  int held_ = -1;                     // its descriptor, once guardFolder() passed it
};

}  // namespace kov
