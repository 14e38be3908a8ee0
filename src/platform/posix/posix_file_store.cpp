#include "platform/posix/posix_file_store.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

namespace kov {

namespace {

std::string folderOf(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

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

}  // namespace

FileContent PosixFileStore::read(const std::string& path, std::size_t maxBytes) const {
  return readWholeFile(path, maxBytes);
}

bool PosixFileStore::exists(const std::string& path) const {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

FolderGuard PosixFileStore::guardFolder(const std::string& folder, bool tighten) {
  struct stat st {};
  if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return {};  // the write check says why
  // The effective user: the one whose files these are (root's own folders pass as root's).
  if (st.st_uid != ::geteuid()) return {WriteProblem::OtherOwner};
  if ((st.st_mode & (S_IWGRP | S_IWOTH)) != 0) return {WriteProblem::OthersCanWrite};
  if (!tighten || (st.st_mode & 077) == 0) return {};
  if (::chmod(folder.c_str(), 0700) != 0) return {};
  return {WriteProblem::None, true, static_cast<unsigned>(st.st_mode & 07777)};
}

WriteCheck PosixFileStore::replace(const std::string& linkOrPath, std::string_view bytes) {
  // A link (config.ini kept elsewhere) is followed: its target is replaced, in its own folder,
  // and the link stays. A file the user made read-only is left alone.
  const std::string path = resolveLinks(linkOrPath);
  if (madeReadOnly(path)) return {WriteProblem::FileReadOnly, {}};
  // O_EXCL with a name of our own: never write into someone else's file. A new file is the
  // user's alone (recorded macros are keystrokes); a replaced file keeps its mode.
  std::string temp;
  int fd = -1;
  for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
    temp = temporaryFileName(path, static_cast<unsigned long long>(::getpid()), counter_.fetch_add(1));
    fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0 && errno != EEXIST) return writeCheckOfErrno(errno);
  }
  if (fd < 0) return writeCheckOfErrno(EEXIST);
  struct stat old {};
  const bool keepMode = ::stat(path.c_str(), &old) == 0;
  // The first step that fails names the problem.
  int error = 0;
  if (keepMode && ::fchmod(fd, old.st_mode & 07777) != 0) error = errno;
  if (error == 0 && !writeAll(fd, bytes)) error = errno;
  if (error == 0 && ::fsync(fd) != 0) error = errno;
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error == 0 && ::rename(temp.c_str(), path.c_str()) == 0) {
    const int dir = ::open(folderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
      (void)::fsync(dir);  // best effort: the rename itself already happened
      ::close(dir);
    }
    return {};
  }
  if (error == 0) error = errno;
  ::unlink(temp.c_str());
  return writeCheckOfErrno(error);
}

}  // namespace kov
