#pragma once
// Small POSIX helpers shared by the control server and its client: an owned descriptor and
// Unix socket addresses.

#include <sys/socket.h>
#include <sys/un.h>

#include <string>
#include <utility>

namespace kov::vmouse {

// Owns one file descriptor and closes it once.
class UniqueFd {
 public:
  UniqueFd() = default;
  explicit UniqueFd(int fd) noexcept : fd_(fd) {}
  ~UniqueFd() { reset(); }
  UniqueFd(UniqueFd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  UniqueFd& operator=(UniqueFd&& other) noexcept {
    if (this != &other) {
      reset();
      fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
  }
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;

  [[nodiscard]] int get() const noexcept { return fd_; }
  [[nodiscard]] bool valid() const noexcept { return fd_ >= 0; }
  void reset() noexcept;

 private:
  int fd_ = -1;
};

// Fills a Unix socket address; false when the path does not fit (sun_path is about 108 bytes).
[[nodiscard]] bool makeUnixAddress(const std::string& path, sockaddr_un& address) noexcept;

// A connected stream socket (close-on-exec), or an invalid one with errno set.
[[nodiscard]] UniqueFd connectUnix(const std::string& path) noexcept;

}  // namespace kov::vmouse
