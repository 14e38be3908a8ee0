#pragma once
// FileStore on the Win32 file API, with UTF-8 paths turned into wide ones at this seam (the
// narrow API would read them in the system's code page).
//
// - Exclusive creation is CreateFileW(CREATE_NEW): MinGW's fopen ignores "x" and would open a
//   file planted under the name.
// - A replacement writes a new file of its own in the target's folder, flushes it to the disk
//   (FlushFileBuffers) and moves it over the target with MoveFileExW(REPLACE_EXISTING |
//   WRITE_THROUGH), on absolute paths (ReplaceFileW fails on relative ones). A file the user
//   made read-only is never replaced.
// - A folder's privacy is its owner and its access list, not mode bits (every folder reads as
//   0777 through std::filesystem): it must belong to the user (or to the system or the
//   administrators, as the folders of a profile may), and no one else may be allowed to write
//   in it (add files or folders, delete, change its access list or owner).

#include <atomic>

#include "core/common/file_store.hpp"

namespace kov {

class WindowsFileStore : public FileStore {
 public:
  [[nodiscard]] FileContent read(const std::string& path, std::size_t maxBytes) const override;
  [[nodiscard]] WriteCheck replace(const std::string& path, std::string_view bytes) override;
  [[nodiscard]] bool exists(const std::string& path) const override;
  [[nodiscard]] WriteCheck createNew(const std::string& path, std::string_view bytes) override;
  // Owner and access list; `tighten` changes nothing: a folder under the user's profile is
  // closed to other users by the profile's own access list.
  [[nodiscard]] FolderGuard guardFolder(const std::string& folder, bool tighten) override;

 private:
  std::atomic<unsigned> counter_{0};  // temporary names unique within the process
};

// What stands in the way of writing to a folder by its access list: None, OthersCanWrite (an
// entry lets someone other than the user, the system or the administrators write in it, or there
// is no list at all) or OtherOwner. Empty detail unless the list could not be read.
[[nodiscard]] WriteCheck folderAccessProblem(const std::string& folder);

}  // namespace kov
