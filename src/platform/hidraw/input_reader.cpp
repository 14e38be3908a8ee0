#include "platform/hidraw/input_reader.hpp"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace kov {

UniqueFd::~UniqueFd() {
  if (fd_ >= 0) ::close(fd_);
}

UniqueFd& UniqueFd::operator=(UniqueFd&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = other.release();
  }
  return *this;
}

namespace {

constexpr short kHangUp = POLLHUP | POLLERR;

// A read can fail just after the device went, before poll() saw it: ask again without waiting.
bool hungUp(int fd) {
  pollfd p{fd, POLLIN, 0};
  return ::poll(&p, 1, 0) > 0 && (p.revents & kHangUp) != 0;
}

}  // namespace

std::unique_ptr<InputReader> InputReader::create(UniqueFd fd, bool prependReportId) {
  UniqueFd cancelFd(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
  if (!fd.valid() || !cancelFd.valid()) return nullptr;
  return std::unique_ptr<InputReader>(new InputReader(std::move(fd), std::move(cancelFd), prependReportId));
}

InputRead InputReader::read(std::span<std::uint8_t> buffer) {
  using Status = InputRead::Status;
  const std::size_t offset = prependReportId_ ? 1 : 0;
  if (buffer.size() <= offset) return {Status::Failed, 0};
  for (;;) {
    pollfd fds[2] = {{cancelFd_.get(), POLLIN, 0}, {fd_.get(), POLLIN, 0}};
    if (::poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return {Status::Failed, 0};
    }
    // The eventfd is never drained, so a cancel stays in force for every later read.
    if (fds[0].revents != 0) return {Status::Cancelled, 0};
    const short events = fds[1].revents;
    if ((events & POLLNVAL) != 0) return {Status::Failed, 0};
    if ((events & POLLIN) != 0) {
      const ssize_t n = ::read(fd_.get(), buffer.data() + offset, buffer.size() - offset);
      if (n > 0 || (n == 0 && (events & POLLHUP) == 0)) {
        if (offset != 0) buffer[0] = 0;
        return {Status::Report, static_cast<std::size_t>(n) + offset};
      }
      if (n == 0) return {Status::Gone, 0};  // end of file: the writer side is gone
      if (errno == EINTR || errno == EAGAIN) continue;
      // hidraw answers a read on a removed device with EIO or ENODEV, and flags the hang-up.
      if (errno == ENODEV || (events & kHangUp) != 0 || hungUp(fd_.get())) return {Status::Gone, 0};
      return {Status::Failed, 0};
    }
    if ((events & kHangUp) != 0) return {Status::Gone, 0};
  }
}

void InputReader::cancel() {
  const std::uint64_t one = 1;
  // Only fails when the counter would overflow, which takes 2^64 - 1 cancels.
  (void)!::write(cancelFd_.get(), &one, sizeof one);
}

}  // namespace kov
