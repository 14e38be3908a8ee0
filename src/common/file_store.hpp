#pragma once
// The seam through which the core reads and replaces whole files. The core ships a portable
// implementation on the standard library; a platform may add stronger durability (fsync).

#include <cstddef>
#include <filesystem>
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

// The temporary file replace() writes before its rename: "<target>.tmp<id>.<n>", where id names
// the writer (a process id, or a random number) and n counts its attempts.
[[nodiscard]] std::string temporaryFileName(const std::string& target, unsigned long long id, unsigned n);
// Whether a file name has that form for a target named `targetName` (or a name that starts
// with it, such as its backups).
[[nodiscard]] bool isTemporaryFileName(std::string_view fileName, std::string_view targetName);

// Why a folder cannot be written, found by trying: the mode bits say nothing when the program
// runs as root, and neither they nor the mount options tell whether the disk is full.
enum class WriteProblem { None, ReadOnly, Full, NoPermission, Other };
struct WriteCheck {
  WriteProblem problem = WriteProblem::None;
  std::string detail;  // the system's words, for Other
};
// Creates, fills with one page of bytes, and removes a file of its own in the folder.
[[nodiscard]] WriteCheck checkFolderWritable(const std::string& folder);
// The problem of a failed file operation's error code.
[[nodiscard]] WriteCheck writeCheckOf(const std::error_code& error);

}  // namespace kov
