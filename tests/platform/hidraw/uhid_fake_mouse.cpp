// A stand-in for the mouse made through the kernel's uhid driver, for the real-kernel test.
// It creates a HID device with the mouse's identifiers and collections, so the kernel gives it
// a hidraw node like the real one, and it judges every feature report the way the mouse's
// firmware would have to (report id 7, 8 bytes with the id).
//
// Driven over stdin/stdout, one line per message:
//   in:  "input HH HH ..."  an input report (sent at once if the node is open, else queued:
//                           hidraw keeps input only for open files)
//        "destroy"          the device goes away (also on end of input)
//   out: "created", "open", "close", "destroyed", "error TEXT",
//        "feature ok|refused HH HH ..."   every feature report received, in order

#include <fcntl.h>
#include <linux/uhid.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <deque>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "core/device/hid_backend.hpp"
#include "mouse_descriptor.hpp"

namespace {

constexpr std::size_t kFeatureLength = 8;
constexpr std::uint16_t kBusUsbId = 0x03;

void say(const std::string& line) {
  std::cout << line << std::endl;  // flushed: the test waits for each line
}

std::string hex(const std::uint8_t* bytes, std::size_t n) {
  std::string out;
  char part[4];
  for (std::size_t i = 0; i < n; ++i) {
    std::snprintf(part, sizeof part, i == 0 ? "%02X" : " %02X", bytes[i]);
    out += part;
  }
  return out;
}

bool sendEvent(int fd, const uhid_event& event) {
  return ::write(fd, &event, sizeof event) == static_cast<ssize_t>(sizeof event);
}

class FakeMouse {
 public:
  explicit FakeMouse(int fd) : fd_(fd) {}

  bool create() {
    uhid_event e{};
    e.type = UHID_CREATE2;
    std::snprintf(reinterpret_cast<char*>(e.u.create2.name), sizeof e.u.create2.name, "KOV test mouse");
    e.u.create2.rd_size = kov::kMouseReportDescriptor.size();
    std::memcpy(e.u.create2.rd_data, kov::kMouseReportDescriptor.data(), kov::kMouseReportDescriptor.size());
    e.u.create2.bus = kBusUsbId;
    e.u.create2.vendor = kov::kVendorId;
    e.u.create2.product = kov::kProductId;
    return sendEvent(fd_, e);
  }

  void destroy() {
    uhid_event e{};
    e.type = UHID_DESTROY;
    (void)sendEvent(fd_, e);  // the process ends right after; closing /dev/uhid destroys it too
  }

  void queueInput(std::vector<std::uint8_t> report) {
    pending_.push_back(std::move(report));
    flushInput();
  }

  // One event from the kernel.
  bool handleKernelEvent() {
    uhid_event e{};
    const ssize_t n = ::read(fd_, &e, sizeof e);
    if (n < 0) return errno == EINTR || errno == EAGAIN;
    switch (e.type) {
      case UHID_OPEN:
        open_ = true;
        say("open");
        flushInput();
        break;
      case UHID_CLOSE:
        open_ = false;
        say("close");
        break;
      case UHID_SET_REPORT:
        answerSetReport(e.u.set_report);
        break;
      case UHID_GET_REPORT: {
        uhid_event reply{};
        reply.type = UHID_GET_REPORT_REPLY;
        reply.u.get_report_reply.id = e.u.get_report.id;
        reply.u.get_report_reply.err = EIO;  // the mouse has nothing to report back
        (void)sendEvent(fd_, reply);
        break;
      }
      default:
        break;
    }
    return true;
  }

 private:
  void answerSetReport(const uhid_set_report_req& request) {
    // The kernel checks neither id nor length; the mouse has to.
    const std::size_t size = std::min<std::size_t>(request.size, UHID_DATA_MAX);
    const bool ok = request.rtype == UHID_FEATURE_REPORT && request.rnum == kov::kFeatureReportId &&
                    size == kFeatureLength && request.data[0] == kov::kFeatureReportId;
    say(std::string("feature ") + (ok ? "ok " : "refused ") + hex(request.data, size));
    uhid_event reply{};
    reply.type = UHID_SET_REPORT_REPLY;
    reply.u.set_report_reply.id = request.id;
    reply.u.set_report_reply.err = ok ? 0 : EIO;
    (void)sendEvent(fd_, reply);
  }

  void flushInput() {
    while (open_ && !pending_.empty()) {
      uhid_event e{};
      e.type = UHID_INPUT2;
      const auto& report = pending_.front();
      e.u.input2.size = static_cast<std::uint16_t>(std::min<std::size_t>(report.size(), UHID_DATA_MAX));
      std::memcpy(e.u.input2.data, report.data(), e.u.input2.size);
      if (!sendEvent(fd_, e)) say("error input not taken");
      pending_.pop_front();
    }
  }

  int fd_;
  bool open_ = false;
  std::deque<std::vector<std::uint8_t>> pending_;
};

std::vector<std::uint8_t> parseHex(std::istringstream& in) {
  std::vector<std::uint8_t> bytes;
  unsigned value = 0;
  while (in >> std::hex >> value) bytes.push_back(static_cast<std::uint8_t>(value));
  return bytes;
}

}  // namespace

int main() {
  const int fd = ::open("/dev/uhid", O_RDWR | O_CLOEXEC);
  if (fd < 0) {
    say(std::string("error /dev/uhid: ") + std::strerror(errno));
    return 1;
  }
  FakeMouse mouse(fd);
  if (!mouse.create()) {
    say(std::string("error create: ") + std::strerror(errno));
    return 1;
  }
  say("created");

  std::string buffered;
  for (;;) {
    pollfd fds[2] = {{fd, POLLIN, 0}, {STDIN_FILENO, POLLIN, 0}};
    if (::poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if ((fds[0].revents & POLLIN) != 0 && !mouse.handleKernelEvent()) break;
    if (fds[1].revents == 0) continue;
    char chunk[512];
    const ssize_t n = ::read(STDIN_FILENO, chunk, sizeof chunk);
    if (n <= 0) break;
    buffered.append(chunk, static_cast<std::size_t>(n));
    for (auto end = buffered.find('\n'); end != std::string::npos; end = buffered.find('\n')) {
      std::istringstream line(buffered.substr(0, end));
      buffered.erase(0, end + 1);
      std::string command;
      line >> command;
      if (command == "input") {
        mouse.queueInput(parseHex(line));
      } else if (command == "destroy") {
        mouse.destroy();
        say("destroyed");
        return 0;
      }
    }
  }
  mouse.destroy();
  say("destroyed");
  return 0;
}
