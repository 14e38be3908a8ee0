#include "platform/virtual_mouse/unix_socket.hpp"

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace kov::vmouse {

void UniqueFd::reset() noexcept {
  if (fd_ >= 0) {
    // The descriptor is gone after close() even when it reports EINTR on Linux: never retry.
    (void)::close(fd_);
    fd_ = -1;
  }
}

bool makeUnixAddress(const std::string& path, sockaddr_un& address) noexcept {
  address = {};
  address.sun_family = AF_UNIX;
  if (path.empty() || path.size() >= sizeof(address.sun_path)) return false;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  return true;
}

UniqueFd connectUnix(const std::string& path) noexcept {
  sockaddr_un address{};
  if (!makeUnixAddress(path, address)) {
    errno = ENAMETOOLONG;
    return {};
  }
  UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (!fd.valid()) return {};
  // No retry on EINTR: the connection would go on in the background and a second connect()
  // fails. A local connect does not wait anyway.
  if (::connect(fd.get(), reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
    const int error = errno;
    fd.reset();
    errno = error;
  }
  return fd;
}

}  // namespace kov::vmouse
