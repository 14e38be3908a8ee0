#pragma once
// FileStore with durability: the temporary file and its folder are synced before and after
// the rename, so that a power cut leaves either the old or the new file, never an empty one.

#include <atomic>

#include "core/common/file_store.hpp"

namespace kov {

class PosixFileStore : public FileStore {
 public:
  [[nodiscard]] FileContent read(const std::string& path, std::size_t maxBytes) const override;
  [[nodiscard]] WriteCheck replace(const std::string& path, std::string_view bytes) override;
  [[nodiscard]] bool exists(const std::string& path) const override;
  // With the owner, which the standard library cannot tell.
  [[nodiscard]] FolderGuard guardFolder(const std::string& folder, bool tighten) override;

 private:
  std::atomic<unsigned> counter_{0};  // temporary names unique within the process
};

}  // namespace kov
