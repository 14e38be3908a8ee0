#pragma once
// A mouse that lives in the process: the same identifiers, collections and report lengths as
// the real one, driven by press/release/unplug calls instead of a hand. It keeps the state the
// feature reports set and logs every report it is sent, so that the whole tool can run and be
// checked without hardware.
//
// Thread safety: every member may be called from any thread. Feature sends from several
// threads, one reader per opened collection and control calls from yet another thread are all
// serialised by one lock inside; a blocked read waits on a condition variable, never polls.
// Opened collections share the device with the VirtualMouse and may outlive it.

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/device/hid_backend.hpp"
#include "platform/virtual_mouse/virtual_mouse_state.hpp"

namespace kov {

// One feature report as the virtual mouse received it.
struct ReceivedReport {
  std::int64_t micros = 0;  // since the virtual mouse was made
  std::vector<std::uint8_t> bytes;
  bool refused = false;  // wrong id or length: the send failed and the state is untouched
  // An injected fault made the send fail ("failed" or "timed-out"); the state is untouched.
  std::string fault;
};

struct ReportLog {
  std::vector<ReceivedReport> entries;  // oldest first
  std::size_t dropped = 0;              // oldest entries let go to keep the log bounded
};

// Outcome of a press or release.
struct ButtonEventResult {
  enum class Status {
    Sent,          // `report` went to every open collection
    NoSuchButton,  // the device button is not 1..6
    Unplugged,     // nothing happens after unplug()
  };
  Status status = Status::NoSuchButton;
  vmouse::Report report{};  // the input report, when Sent
};

class VirtualMouse : public HidBackend {
 public:
  // The one path both collections share.
  static constexpr const char* kPath = "virtual:kov-glide-mouse";
  // Reports each open collection keeps for its reader; later ones are dropped while it is full,
  // as hidraw does.
  static constexpr std::size_t kInputQueueLimit = 64;
  // Entries the report log keeps; past it the oldest go and are counted as dropped.
  static constexpr std::size_t kReportLogLimit = 100000;

  explicit VirtualMouse(const vmouse::DeviceState& initial = {});
  ~VirtualMouse() override;
  VirtualMouse(const VirtualMouse&) = delete;
  VirtualMouse& operator=(const VirtualMouse&) = delete;

  // The two collections, 0xFF00/1 (input) and 0xFF01/1 (feature), both on kPath with 8-byte
  // input and feature reports; nothing once unplugged.
  [[nodiscard]] std::vector<HidCollectionInfo> enumerate() override;
  // Opens either collection by path, usage page and usage (other entries give Failed; Gone
  // after unplug). Like hidraw, every open collection can send feature reports and receives
  // the input reports that arrive while it is open.
  [[nodiscard]] OpenResult open(const HidCollectionInfo& info, bool forReading) override;

  // A press of device button 1..6: [0, 240 + b, v, 0, 0, 0, 0, 0] with v = 0, or, when the
  // button's device function switches DPI, the new level (which the state takes too).
  ButtonEventResult press(int deviceButton);
  // A release: the same report with v = 0x80.
  ButtonEventResult release(int deviceButton);
  // The mouse goes away: blocked and later reads return Gone, sends fail, opens give Gone.
  void unplug();

  // Faults of a real mouse on demand. The next `count` feature sends fail at once, as the
  // kernel reports EIO or EPIPE; a send is taken by the first fault that still has a count.
  void failSends(int count);
  // The next `count` feature sends each hang for `stall` and then fail, as the kernel gives up on
  // a device that does not answer (after 5 s there). An unplug ends the hang early.
  void stallSends(int count, std::chrono::milliseconds stall);
  // The mouse goes away after it has taken the six button reports of the next apply (which
  // begins with the report for device button 1), in the middle of the apply.
  void unplugDuringApply();

  // Keeps the state in `path` after every report that changed it (written whole: a new file
  // renamed over the old), as a real mouse keeps its state while the tool is gone; a later run
  // given the same file starts from it (see vmouse::loadStateFile).
  void keepStateIn(std::string path);

  [[nodiscard]] vmouse::DeviceState state() const;
  // The state `path` holds, or a fresh mouse's when it holds none. A mouse that was unplugged
  // when the file was written is plugged in again.
  [[nodiscard]] static vmouse::DeviceState loadStateFile(const std::string& path);
  // Every feature report since the start or the last clearReports(), oldest first.
  [[nodiscard]] ReportLog reports() const;
  void clearReports();

 private:
  struct Device;
  class Collection;

  ButtonEventResult buttonEvent(int deviceButton, bool pressed);

  std::shared_ptr<Device> device_;
};

}  // namespace kov
