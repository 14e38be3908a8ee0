#pragma once
// Blocking reads of input reports from a hidraw node that another thread can cancel. The reader
// sleeps in poll() on the node and an eventfd: an idle reader costs no wake-ups, and cancel()
// only has to make the eventfd readable.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "core/device/hid_backend.hpp"

namespace kov {

// Owns one file descriptor; closes it once.
class UniqueFd {
 public:
  UniqueFd() = default;
  explicit UniqueFd(int fd) : fd_(fd) {}
  ~UniqueFd();
  UniqueFd(UniqueFd&& other) noexcept : fd_(other.release()) {}
  UniqueFd& operator=(UniqueFd&& other) noexcept;
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;

  [[nodiscard]] int get() const { return fd_; }
  [[nodiscard]] bool valid() const { return fd_ >= 0; }
  int release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }

 private:
  int fd_ = -1;
};

class InputReader {
 public:
  // Takes `fd`, opened for reading. With `prependReportId` every report gets a 0 byte in front:
  // a device that numbers no input reports sends them without an id, and the rest of the
  // program expects byte 0 to be the id, as Windows delivers them. Null when no eventfd can be
  // made.
  [[nodiscard]] static std::unique_ptr<InputReader> create(UniqueFd fd, bool prependReportId);

  // Blocks until a report arrives (Report), cancel() was called (Cancelled), the node reports
  // hang-up or the device is gone (Gone), or another error (Failed). A report longer than the
  // buffer is cut, as read() on hidraw does. Reports already queued are delivered before Gone.
  [[nodiscard]] InputRead read(std::span<std::uint8_t> buffer);

  // Makes the blocked read and every later one return Cancelled. Safe from any thread.
  void cancel();

 private:
  InputReader(UniqueFd fd, UniqueFd cancelFd, bool prependReportId)
      : fd_(std::move(fd)), cancelFd_(std::move(cancelFd)), prependReportId_(prependReportId) {}

  UniqueFd fd_;
  UniqueFd cancelFd_;
  bool prependReportId_;
};

}  // namespace kov
