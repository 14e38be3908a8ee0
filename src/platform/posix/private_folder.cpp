/*
 * Checks and creates folders and files that must belong only to the effective user, and tells who
 * is at the other end of a local socket and which folder a path reaches. makePrivateFolder creates
 * the folder and then leaves the verdict to privateFolderProblem. privateFolderProblem runs its
 * checks in a fixed order, and the first one that fails gives the message.
 */
#include "platform/posix/private_folder.hpp"

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace kov {

std::string privateFolderProblem(const std::string& folder) {
  struct stat st {};
  // lstat, so a link is reported as a link rather than judged by its target.
  if (::lstat(folder.c_str(), &st) != 0) return folder + ": " + std::strerror(errno);
  if (S_ISLNK(st.st_mode)) return folder + " is a symbolic link";
  if (!S_ISDIR(st.st_mode)) return folder + " is not a folder";
  if (st.st_uid != ::geteuid()) return folder + " belongs to another user";
  // Any group or other bit fails: mode 0750 gives "mode 0750, not 0700"; %04o pads to four digits,
  // and "07777" plus the NUL fits in 8 bytes.
  if ((st.st_mode & 077) != 0) {
    char mode[8];
    std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(st.st_mode & 07777));
    return folder + " is open to other users (mode " + mode + ", not 0700)";
  }
  return {};
}

std::string makePrivateFolder(const std::string& folder) {
  // EEXIST is not an error here: an existing folder goes on to the same checks.
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
    return "cannot create " + folder + ": " + std::strerror(errno);
  // Checked after mkdir, never before, so that nothing can be slipped in between.
  return privateFolderProblem(folder);
}

bool ownedByUser(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 && !S_ISLNK(st.st_mode) && st.st_uid == ::geteuid();
}

long peerUserId(int socketDescriptor) {
  struct ucred peer {};
  socklen_t size = sizeof peer;
  // SO_PEERCRED reports the credentials the peer had when the connection was made.
  if (::getsockopt(socketDescriptor, SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0) return -1;
  return static_cast<long>(peer.uid);
}

std::string folderIdentity(const std::string& folder) {
  struct stat st {};
  // stat follows links, unlike the checks above, so a link to a folder yields the folder's own
  // device and inode.
  if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return {};
  return std::to_string(static_cast<unsigned long long>(st.st_dev)) + "-" +
         std::to_string(static_cast<unsigned long long>(st.st_ino));
}

unsigned effectiveUserId() { return static_cast<unsigned>(::geteuid()); }

}  // namespace kov
