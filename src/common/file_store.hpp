#pragma once
// The seam through which the core reads and replaces whole files. The core ships a portable
// implementation on the standard library; a platform may add stronger durability (fsync).

#include <cstddef>
#include <string>
#include <string_view>

namespace kov {

enum class ReadStatus { Ok, Missing, TooLarge, Error };

struct FileContent {
  ReadStatus status = ReadStatus::Missing;
  std::string bytes;  // the whole file when status is Ok, else empty
};

class FileStore {
 public:
  virtual ~FileStore() = default;

  // Reads a whole file. A file larger than maxBytes is not read (TooLarge).
  [[nodiscard]] virtual FileContent read(const std::string& path, std::size_t maxBytes) const = 0;

  // Replaces the file with bytes so that a reader, or the file after a crash at any moment,
  // sees either the old or the new content, never a mix or a truncated file: the bytes go to
  // a new file in the same folder, which is then renamed over the target. Returns false, and
  // leaves the target untouched, when any step fails (full disk, no permission).
  [[nodiscard]] virtual bool replace(const std::string& path, std::string_view bytes) = 0;

  [[nodiscard]] virtual bool exists(const std::string& path) const = 0;
};

// Standard library only: the temporary file is flushed and closed before the rename, which
// survives the process being killed; it does not force the data to the disk (no fsync).
class StdFileStore : public FileStore {
 public:
  [[nodiscard]] FileContent read(const std::string& path, std::size_t maxBytes) const override;
  [[nodiscard]] bool replace(const std::string& path, std::string_view bytes) override;
  [[nodiscard]] bool exists(const std::string& path) const override;
};

// Shared by implementations: reads a regular file through the standard library.
[[nodiscard]] FileContent readWholeFile(const std::string& path, std::size_t maxBytes);

}  // namespace kov
