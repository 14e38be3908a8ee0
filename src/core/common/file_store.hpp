#pragma once
// The seam through which the core reads and replaces whole files. The core ships a portable
// implementation on the standard library; a platform may add stronger durability (fsync).

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>

namespace kov {

enum class ReadStatus { Ok, Missing, TooLarge, Error };

struct FileContent {
  ReadStatus status = ReadStatus::Missing;
  std::string bytes;  // the whole file when status is Ok, else empty
};

// Why a folder cannot be written, found by trying: the mode bits say nothing when the program
// runs as root, and neither they nor the mount options tell whether the disk is full.
// FileReadOnly: the file itself was made read-only (the folder takes writes). OthersCanWrite and
// OtherOwner: the folder is not used at all (FileStore::guardFolder).
enum class WriteProblem { None, ReadOnly, Full, NoPermission, Other, FileReadOnly, OthersCanWrite, OtherOwner };
// The result of a write, or of a check whether one can be made: None, or what stood in the way.
// Every write of the user's files says why it failed in this one shape, so the message the user
// sees names the cause the failing call met rather than one guessed afterwards.
struct WriteCheck {
  WriteProblem problem = WriteProblem::None;
  std::string detail;  // the system's words, for Other

  [[nodiscard]] bool ok() const noexcept { return problem == WriteProblem::None; }
  explicit operator bool() const noexcept { return ok(); }
};
// Of several writes, the first that failed names the cause: `first` unless it succeeded.
[[nodiscard]] inline WriteCheck firstProblem(WriteCheck first, WriteCheck then) {
  return first.ok() ? std::move(then) : std::move(first);
}
struct FolderGuard {
  WriteProblem problem = WriteProblem::None;  // None, OthersCanWrite or OtherOwner
  bool tightened = false;                     // the folder was open to others and is now 0700
  unsigned modeBefore = 0;                    // its permission bits before, when tightened
  // The folder on its way at fault (OthersCanWrite, OtherOwner), when it is not the folder
  // itself: whoever may rename entries there could put a folder of theirs in its place.
  std::string parent;
};
[[nodiscard]] inline FolderGuard refusedFolder(WriteProblem problem, std::string parent = {}) {
  FolderGuard guard;
  guard.problem = problem;
  guard.parent = std::move(parent);
  return guard;
}
[[nodiscard]] inline FolderGuard tightenedFolder(unsigned modeBefore) {
  FolderGuard guard;
  guard.tightened = true;
  guard.modeBefore = modeBefore;
  return guard;
}

class FileStore {
 public:
  virtual ~FileStore() = default;

  // Reads a whole file. A file larger than maxBytes is not read (TooLarge).
  [[nodiscard]] virtual FileContent read(const std::string& path, std::size_t maxBytes) const = 0;

  // Replaces the file with bytes so that a reader, or the file after a crash at any moment,
  // sees either the old or the new content, never a mix or a truncated file: the bytes go to
  // a new file in the same folder, which is then renamed over the target. When any step fails
  // (full disk, no permission, a file the user made read-only) the target is left untouched and
  // the result says why. The new file is the user's alone (0600), whatever mode the old one had.
  [[nodiscard]] virtual WriteCheck replace(const std::string& path, std::string_view bytes) = 0;

  [[nodiscard]] virtual bool exists(const std::string& path) const = 0;

  // Creates a file that must not exist yet and writes bytes into it: any entry under the name (a
  // file, a symbolic link, dangling or not) is refused and left as it is, so nothing planted
  // there is ever written through. The default asks the standard library (see StdFileStore); a
  // platform store uses its own exclusive creation.
  [[nodiscard]] virtual WriteCheck createNew(const std::string& path, std::string_view bytes);

  // Whether a folder may hold the user's files: a folder other users can write in lets them
  // plant links that a save would follow, so one writable by group or others, or owned by
  // another user, is refused (as ssh refuses such a folder for its keys). With `tighten`, a
  // folder others may read or enter is made the user's alone (0700): recorded macros are
  // keystrokes. A platform that can tell owners also checks the folders above it, and may keep
  // the folder open so that later reads and writes reach it even if it is moved (PosixFileStore).
  // The default reads mode bits, where they are the system's model (POSIX); on Windows it passes
  // every folder, and the platform's store answers from the owner and access list.
  [[nodiscard]] virtual FolderGuard guardFolder(const std::string& folder, bool tighten);
};

// Standard library only: the temporary file is flushed and closed before the rename, which
// survives the process being killed; it does not force the data to the disk (no fsync).
// Exclusive creation is the C library's fopen "x" where paths are narrow strings (POSIX). Where
// the system's paths are wide (Windows) the library has no exclusive open for a wide name (and
// MinGW's fopen ignores "x"): the name is checked free and then opened, which a racing writer
// could slip between; the platform's store (WindowsFileStore) creates with CREATE_NEW instead.
class StdFileStore : public FileStore {
 public:
  [[nodiscard]] FileContent read(const std::string& path, std::size_t maxBytes) const override;
  [[nodiscard]] WriteCheck replace(const std::string& path, std::string_view bytes) override;
  [[nodiscard]] bool exists(const std::string& path) const override;
};

// Every path in a std::string is UTF-8. The standard library reads a narrow string as the
// system's code page on Windows (not UTF-8: a folder named 鼠标用户 would not be found), so a path
// goes to and from std::filesystem through these two; on POSIX they change nothing.
[[nodiscard]] std::filesystem::path pathOf(std::string_view utf8);
[[nodiscard]] std::string utf8Of(const std::filesystem::path& path);
// The folder a file is in, by the platform's own separators: "." for a bare name.
[[nodiscard]] std::string folderPartOf(const std::string& path);

// Shared by implementations: reads a regular file through the standard library.
[[nodiscard]] FileContent readWholeFile(const std::string& path, std::size_t maxBytes);

// The temporary file replace() writes before its rename: "<target>.tmp<id>.<n>", where id names
// the writer (a process id, or a random number) and n counts its attempts.
[[nodiscard]] std::string temporaryFileName(const std::string& target, unsigned long long id, unsigned n);
// Whether a file name has that form for a target named `targetName` (or a name that starts
// with it, such as its backups).
[[nodiscard]] bool isTemporaryFileName(std::string_view fileName, std::string_view targetName);

// Creates the folder and each missing folder above it, every one 0700 whatever the umask: a
// folder the tool makes is the user's alone. An error code when one could not be made.
[[nodiscard]] std::error_code makeFolders(const std::string& folder);

// Creates, fills with one page of bytes, and removes a file of its own in the folder: under a
// name of its own, created exclusively as StdFileStore creates (see there), so that nothing
// planted there (a link to one of the user's files) is ever written through.
[[nodiscard]] WriteCheck checkFolderWritable(const std::string& folder);
// Why a file cannot be replaced: FileReadOnly when the user made it read-only, else what the
// check of its folder finds.
[[nodiscard]] WriteCheck checkFileWritable(const std::string& file);

// The file a path leads to: the target of a symbolic link (followed link by link, so a link to
// a file not yet made resolves too), else the path itself. A save replaces the target, in the
// target's folder, and leaves the link a link.
[[nodiscard]] std::string resolveLinks(const std::string& path);
// Whether an existing file is read-only to its owner (who a save would be made for).
[[nodiscard]] bool madeReadOnly(const std::string& file);
// The problem of a failed file operation's error code.
[[nodiscard]] WriteCheck writeCheckOf(const std::error_code& error);
// The problem of a failed system call, from errno as it left it (EIO when it left none).
[[nodiscard]] WriteCheck writeCheckOfErrno(int error);

}  // namespace kov
