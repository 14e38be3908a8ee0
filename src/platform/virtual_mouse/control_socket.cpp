/*
 * Finds where the control socket lives, checks the folder it goes in, and runs the client side of
 * the protocol. defaultControlSocketPath reads the environment and hands the pieces to
 * controlSocketPathFor. ensurePrivateFolder vets a folder before a socket is put in it.
 * sendControlCommand connects through connectUnix, writes one line, and reads reply lines until
 * the ok or error line of control_protocol.hpp.
 */
#include "platform/virtual_mouse/control_socket.hpp"

#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/settings/data_paths.hpp"
#include "platform/virtual_mouse/control_protocol.hpp"
#include "platform/virtual_mouse/unix_socket.hpp"

namespace kov::vmouse {

namespace {

// Reads errno when it is called, so it must follow the failing call before anything else can
// change errno.
std::string systemError(const std::string& what) { return what + ": " + std::strerror(errno); }

std::string octalMode(mode_t mode) {
  char text[8];
  // Keeps only the permission bits: a folder whose st_mode is 040755 gives "0755".
  std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode & 07777));
  return text;
}

bool sendAll(int fd, std::string_view data) {
  while (!data.empty()) {
    // MSG_NOSIGNAL makes a peer that has gone away give EPIPE instead of raising SIGPIPE. A
    // partial send leaves the rest for the next turn of the loop.
    const ssize_t sent = ::send(fd, data.data(), data.size(), MSG_NOSIGNAL);
    if (sent < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data.remove_prefix(static_cast<std::size_t>(sent));
  }
  return true;
}

}  // namespace

std::string controlSocketPathFor(std::string_view runtimeDir, std::string_view fallbackFolder) {
  std::string folder;
  if (!runtimeDir.empty()) {
    // With runtimeDir "/r" this gives "/r/kov-glide/virtual-mouse.sock". The fallback gets no
    // kov-glide level, so "/h/x" gives "/h/x/virtual-mouse.sock".
    folder = std::string(runtimeDir) + '/' + std::string(kSocketFolderName);
  } else {
    folder = std::string(fallbackFolder);
  }
  return folder + '/' + std::string(kSocketFileName);
}

std::string defaultControlSocketPath() {
  const auto variable = [](const char* name) {
    const char* value = std::getenv(name);
    return std::string(value != nullptr ? value : "");
  };
  // A relative XDG_RUNTIME_DIR is invalid by the XDG rules and is ignored.
  std::string runtimeDir = variable("XDG_RUNTIME_DIR");
  if (!runtimeDir.starts_with('/')) runtimeDir.clear();
  std::string home = variable("HOME");
  if (home.empty()) {
    // Used when HOME is unset or empty; home stays empty if this lookup fails too.
    const passwd* entry = ::getpwuid(::getuid());
    if (entry != nullptr && entry->pw_dir != nullptr) home = entry->pw_dir;
  }
  return controlSocketPathFor(runtimeDir, fallbackRuntimeFolder(variable("XDG_STATE_HOME"), home));
}

std::string ensurePrivateFolder(const std::string& folder) {
  // EEXIST is not an error here: an existing entry goes on to the checks below.
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return systemError("cannot create " + folder);
  // Checked after mkdir, never before, so that nobody can slip a folder or a link in between.
  struct stat info {};
  // lstat, not stat, so a symbolic link to a folder shows as a link and S_ISDIR refuses it.
  if (::lstat(folder.c_str(), &info) != 0) return systemError("cannot inspect " + folder);
  if (!S_ISDIR(info.st_mode)) return folder + " is not a folder";
  if (info.st_uid != ::getuid()) return folder + " belongs to another user";
  if ((info.st_mode & 077) != 0) {
    return folder + " is open to other users (mode " + octalMode(info.st_mode) + ", expected 0700)";
  }
  return {};
}

ControlResult sendControlCommand(const std::string& socketPath, std::string_view command, int timeoutSeconds) {
  ControlResult result;
  if (command.find_first_of("\r\n") != std::string_view::npos) {
    result.status = ControlResult::Status::ErrorReply;
    result.message = "a command is a single line";
    return result;
  }
  const UniqueFd fd = connectUnix(socketPath);
  if (!fd.valid()) {
    result.message = systemError("cannot connect to the virtual mouse at " + socketPath);
    return result;
  }
  // Each timeout limits one send or recv call, not the whole exchange, so a reply that trickles in
  // can take longer in total.
  const timeval timeout{timeoutSeconds, 0};
  (void)::setsockopt(fd.get(), SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
  (void)::setsockopt(fd.get(), SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);

  if (!sendAll(fd.get(), std::string(command) + '\n')) {
    result.message = systemError("cannot send to the virtual mouse");
    return result;
  }

  std::string pending;
  char chunk[4096];
  while (true) {
    std::size_t newline = 0;
    // Data lines collect until the ok or error line, and nothing after that line is read. For
    // example, the reply lines a, b, ok give Ok with lines {a, b}.
    while ((newline = pending.find('\n')) != std::string::npos) {
      std::string line = pending.substr(0, newline);
      pending.erase(0, newline + 1);
      if (line == kReplyOk) {
        result.status = ControlResult::Status::Ok;
        return result;
      }
      if (line.starts_with(kReplyErrorPrefix)) {
        result.status = ControlResult::Status::ErrorReply;
        result.message = line.substr(kReplyErrorPrefix.size());
        return result;
      }
      result.lines.push_back(std::move(line));
    }
    // Each failure below leaves status at NoConnection with the reason in message. A timeout shows
    // up as EAGAIN or EWOULDBLOCK from SO_RCVTIMEO, and 0 means the peer closed before the final
    // line.
    const ssize_t got = ::recv(fd.get(), chunk, sizeof chunk, 0);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      result.message = "no reply from the virtual mouse within " + std::to_string(timeoutSeconds) + " s";
      return result;
    }
    if (got < 0) {
      result.message = systemError("cannot read the reply of the virtual mouse");
      return result;
    }
    if (got == 0) {
      result.message = "the virtual mouse closed the connection before its reply ended";
      return result;
    }
    pending.append(chunk, static_cast<std::size_t>(got));
  }
}

}  // namespace kov::vmouse
