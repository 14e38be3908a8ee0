#include "platform/posix/posix_file_store.hpp"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <deque>
#include <memory>
#include <string>
#include <utility>

#include "platform/platform_files.hpp"

namespace kov {

namespace {

// A descriptor closed when it goes.
class Fd {
 public:
  Fd() = default;
  explicit Fd(int fd) : fd_(fd) {}
  Fd(Fd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  Fd& operator=(Fd&& other) noexcept {
    if (this != &other) {
      reset();
      fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() { reset(); }
  [[nodiscard]] int get() const { return fd_; }
  int release() { return std::exchange(fd_, -1); }
  void reset() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  int fd_ = -1;
};

constexpr int kMaxLinks = 40;  // the system's own bound for a path

bool writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

std::deque<std::string> componentsOf(const std::string& path) {
  std::deque<std::string> parts;
  std::size_t start = 0;
  while (start <= path.size()) {
    const std::size_t slash = path.find('/', start);
    const std::size_t end = slash == std::string::npos ? path.size() : slash;
    if (end > start) parts.push_back(path.substr(start, end - start));
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return parts;
}

std::string joined(const std::string& folder, const std::string& name) {
  return folder == "/" ? "/" + name : folder + "/" + name;
}

std::string parentOf(const std::string& folder) {
  const auto slash = folder.rfind('/');
  return slash == 0 || slash == std::string::npos ? "/" : folder.substr(0, slash);
}

// The user's home as the system's user list has it (not $HOME, which anyone starting the tool
// may set), links resolved; empty when unknown.
std::string realHome() {
  const passwd* entry = ::getpwuid(::geteuid());
  if (entry == nullptr || entry->pw_dir == nullptr) return {};
  char* real = ::realpath(entry->pw_dir, nullptr);
  if (real == nullptr) return {};
  std::string home(real);
  std::free(real);
  return home;
}

// A folder above the home (/, /home): the system's, not the user's to judge.
bool aboveHome(const std::string& folder, const std::string& home) {
  if (home.empty() || home == "/" || folder == home) return false;
  if (folder == "/") return true;
  return home.size() > folder.size() && home.compare(0, folder.size(), folder) == 0 && home[folder.size()] == '/';
}

struct Fault {
  WriteProblem problem = WriteProblem::None;
  std::string where;
};

// Whether someone other than the user (and root) could rename or replace `name` in the folder
// `dir`, found at `where`.
Fault lookupFault(int dir, const std::string& where, const std::string& name) {
  struct stat st {};
  if (::fstat(dir, &st) != 0) return {};
  const uid_t me = ::geteuid();
  if (st.st_uid != me && st.st_uid != 0) return {WriteProblem::OtherOwner, where};
  if ((st.st_mode & (S_IWGRP | S_IWOTH)) == 0) return {};
  if ((st.st_mode & S_ISVTX) == 0) return {WriteProblem::OthersCanWrite, where};
  // Sticky, as /tmp is: only the owner of an entry (and of the folder, and root) may rename it.
  // A folder entry of someone else's is judged as the next step (or as the folder itself); a
  // link of theirs they could point elsewhere at any time.
  struct stat entry {};
  if (::fstatat(dir, name.c_str(), &entry, AT_SYMLINK_NOFOLLOW) != 0) return {};  // the walk says why
  if (S_ISLNK(entry.st_mode) && entry.st_uid != me && entry.st_uid != 0)
    return {WriteProblem::OtherOwner, joined(where, name)};
  return {};
}

// The folder at `path`, opened by walking from / one name at a time without following a link
// unseen, each folder judged before a name is looked up in it.
struct Chain {
  Fd folder;    // invalid when a step failed (errno) or a fault was found
  Fault fault;  // a folder on the way that others could change
  int error = 0;
};

Chain openChain(const std::string& path) {
  Chain chain;
  if (path.empty() || path.front() != '/') {
    chain.error = EINVAL;
    return chain;
  }
  const std::string home = realHome();
  std::deque<std::string> todo = componentsOf(path);
  Fd dir(::open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  std::string where = "/";
  int links = 0;
  while (dir.get() >= 0 && !todo.empty()) {
    const std::string name = std::move(todo.front());
    todo.pop_front();
    if (name == ".") continue;
    if (name == "..") {
      dir = Fd(::openat(dir.get(), "..", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
      where = parentOf(where);
      continue;
    }
    if (!aboveHome(where, home)) {
      Fault fault = lookupFault(dir.get(), where, name);
      if (fault.problem != WriteProblem::None) {
        chain.fault = std::move(fault);
        return chain;
      }
    }
    Fd next(::openat(dir.get(), name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (next.get() >= 0) {
      dir = std::move(next);
      where = joined(where, name);
      continue;
    }
    const int openError = errno;
    char target[PATH_MAX];
    const ssize_t n = ::readlinkat(dir.get(), name.c_str(), target, sizeof target);
    if (n <= 0 || static_cast<std::size_t>(n) >= sizeof target || ++links > kMaxLinks) {
      chain.error = n < 0 ? openError : ELOOP;
      return chain;
    }
    // A link: its target's names come next, from / when it is absolute.
    const std::string to(target, static_cast<std::size_t>(n));
    std::deque<std::string> parts = componentsOf(to);
    todo.insert(todo.begin(), parts.begin(), parts.end());
    if (to.front() == '/') {
      dir = Fd(::open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
      where.assign(1, '/');
    }
  }
  if (dir.get() < 0) chain.error = errno;
  chain.folder = std::move(dir);
  return chain;
}

}  // namespace

// Where a path's file is: a folder's descriptor and the file's name in it. The held folder's
// own descriptor for a file in it, else a folder opened for this one call.
struct PosixFileStore::Place {
  int dir = -1;
  Fd opened;
  std::string name;
  std::string folder;  // the folder's path, for a link relative to it
  int error = 0;       // why dir is invalid
};

PosixFileStore::~PosixFileStore() {
  if (held_ >= 0) ::close(held_);
}

PosixFileStore::Place PosixFileStore::place(const std::string& path) const {
  Place p;
  const auto slash = path.rfind('/');
  p.folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  p.name = slash == std::string::npos ? path : path.substr(slash + 1);
  if (held_ >= 0 && p.folder == heldPath_) {
    p.dir = held_;
    return p;
  }
  p.opened = Fd(::open(p.folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  p.dir = p.opened.get();
  if (p.dir < 0) p.error = errno;
  return p;
}

// The file a link leads to, link by link (a link to a file not yet made leads to where it would
// be made); the place itself when it is no link.
PosixFileStore::Place PosixFileStore::follow(Place p) const {
  for (int hops = 0; hops < kMaxLinks && p.dir >= 0; ++hops) {
    char buffer[PATH_MAX];
    const ssize_t n = ::readlinkat(p.dir, p.name.c_str(), buffer, sizeof buffer);
    if (n <= 0 || static_cast<std::size_t>(n) >= sizeof buffer) return p;  // no link
    const std::string target(buffer, static_cast<std::size_t>(n));
    if (target.front() == '/') {
      p = place(target);
      continue;
    }
    const auto slash = target.rfind('/');
    if (slash == std::string::npos) {
      p.name = target;
      continue;
    }
    // Relative to the link's own folder, through its descriptor.
    Place next;
    const std::string sub = target.substr(0, slash);
    next.opened = Fd(::openat(p.dir, sub.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    next.dir = next.opened.get();
    if (next.dir < 0) next.error = errno;
    next.name = target.substr(slash + 1);
    next.folder = p.folder + "/" + sub;
    p = std::move(next);
  }
  return p;
}

FileContent PosixFileStore::read(const std::string& path, std::size_t maxBytes) const {
  const Place p = place(path);
  const auto missing = [](int error) { return error == ENOENT || error == ENOTDIR || error == ELOOP; };
  if (p.dir < 0) return {missing(p.error) ? ReadStatus::Missing : ReadStatus::Error, {}};
  // Non-blocking: a FIFO put under the name must not hang the tool; it is refused below.
  const Fd file(::openat(p.dir, p.name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
  if (file.get() < 0) return {missing(errno) ? ReadStatus::Missing : ReadStatus::Error, {}};
  struct stat st {};
  if (::fstat(file.get(), &st) != 0 || !S_ISREG(st.st_mode)) return {ReadStatus::Error, {}};
  const auto size = static_cast<std::size_t>(st.st_size);
  if (size > maxBytes) return {ReadStatus::TooLarge, {}};
  FileContent content{ReadStatus::Ok, std::string(size, '\0')};
  std::size_t got = 0;
  while (got < size) {  // the file may shrink meanwhile
    const ssize_t n = ::read(file.get(), content.bytes.data() + got, size - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return {ReadStatus::Error, {}};
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  content.bytes.resize(got);
  return content;
}

bool PosixFileStore::exists(const std::string& path) const {
  const Place p = place(path);
  struct stat st {};
  return p.dir >= 0 && ::fstatat(p.dir, p.name.c_str(), &st, 0) == 0;
}

WriteCheck PosixFileStore::createNew(const std::string& path, std::string_view bytes) {
  const Place p = place(path);
  if (p.dir < 0) return writeCheckOfErrno(p.error);
  const int fd = ::openat(p.dir, p.name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return writeCheckOfErrno(errno);
  int error = 0;
  if (::fchmod(fd, 0600) != 0) error = errno;
  if (error == 0 && !writeAll(fd, bytes)) error = errno;
  if (error == 0 && ::fsync(fd) != 0) error = errno;
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error == 0) return {};
  ::unlinkat(p.dir, p.name.c_str(), 0);
  return writeCheckOfErrno(error);
}

FolderGuard PosixFileStore::guardFolder(const std::string& folder, bool tighten) {
  Chain chain = openChain(folder);
  if (chain.fault.problem != WriteProblem::None) return refusedFolder(chain.fault.problem, chain.fault.where);
  if (chain.folder.get() < 0) return {};  // the write check says why
  struct stat st {};
  if (::fstat(chain.folder.get(), &st) != 0) return {};
  // The effective user: the one whose files these are (root's own folders pass as root's).
  if (st.st_uid != ::geteuid()) return refusedFolder(WriteProblem::OtherOwner);
  if ((st.st_mode & (S_IWGRP | S_IWOTH)) != 0) return refusedFolder(WriteProblem::OthersCanWrite);
  if (held_ >= 0) ::close(held_);
  held_ = chain.folder.release();
  heldPath_ = folder;
  while (heldPath_.size() > 1 && heldPath_.back() == '/') heldPath_.pop_back();
  if (!tighten || (st.st_mode & 077) == 0) return {};
  if (::fchmod(held_, 0700) != 0) return {};
  return tightenedFolder(static_cast<unsigned>(st.st_mode & 07777));
}

WriteCheck PosixFileStore::replace(const std::string& path, std::string_view bytes) {
  // A link (config.ini kept elsewhere) is followed: its target is replaced, in its own folder,
  // and the link stays. A file the user made read-only is left alone.
  const Place p = follow(place(path));
  if (p.dir < 0) return writeCheckOfErrno(p.error);
  struct stat old {};
  if (::fstatat(p.dir, p.name.c_str(), &old, 0) == 0 && S_ISREG(old.st_mode) && (old.st_mode & S_IWUSR) == 0)
    return {WriteProblem::FileReadOnly, {}};
  // O_EXCL with a name of our own: never write into someone else's file.
  std::string temp;
  int fd = -1;
  for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
    temp = temporaryFileName(p.name, static_cast<unsigned long long>(::getpid()), counter_.fetch_add(1));
    fd = ::openat(p.dir, temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0 && errno != EEXIST) return writeCheckOfErrno(errno);
  }
  if (fd < 0) return writeCheckOfErrno(EEXIST);
  // The first step that fails names the problem. 0600 whatever the umask, and whatever mode the
  // old file had: recorded macros are keystrokes.
  int error = 0;
  if (::fchmod(fd, 0600) != 0) error = errno;
  if (error == 0 && !writeAll(fd, bytes)) error = errno;
  if (error == 0 && ::fsync(fd) != 0) error = errno;
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error == 0 && ::renameat(p.dir, temp.c_str(), p.dir, p.name.c_str()) == 0) {
    (void)::fsync(p.dir);  // best effort: the rename itself already happened
    return {};
  }
  if (error == 0) error = errno;
  ::unlinkat(p.dir, temp.c_str(), 0);
  return writeCheckOfErrno(error);
}

std::unique_ptr<FileStore> makePlatformFileStore() { return std::make_unique<PosixFileStore>(); }

std::string userConfigFolder() { return {}; }  // the XDG rules name it

}  // namespace kov
