#pragma once
// The one transport seam of the device link. Discovery, the command protocol and playback talk
// to the mouse only through these interfaces; the hidraw backend, the virtual mouse and the
// tests' recording fakes plug in here.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace kov {

constexpr std::uint16_t kVendorId = 0x18F8;
constexpr std::uint16_t kProductId = 0x1286;
// Top-level collections of the mouse: input reports (button events) arrive on the first,
// feature reports (commands) go to the second. Both have usage 1.
constexpr std::uint16_t kReadUsagePage = 0xFF00;
constexpr std::uint16_t kWriteUsagePage = 0xFF01;
constexpr std::uint16_t kCollectionUsage = 1;
constexpr std::uint8_t kFeatureReportId = 7;
// Every report buffer of the program has this size; a collection whose reports would be longer
// is refused rather than overrun.
constexpr std::size_t kMaxReportBytes = 256;

// One top-level collection of a HID device. Several collections of one device may share one
// path (on Linux all collections of a hidraw node do).
struct HidCollectionInfo {
  std::string path;
  std::uint16_t vendorId = 0;
  std::uint16_t productId = 0;
  std::uint16_t usagePage = 0;
  std::uint16_t usage = 0;
  // Report lengths in bytes as the device defines them for this collection, including the
  // report-id byte (as Windows' HIDP_CAPS counts them): an 8-byte report with id 7 is 8.
  std::size_t inputReportLength = 0;
  std::size_t featureReportLength = 0;
};

struct InputRead {
  enum class Status {
    Report,     // `length` bytes were read
    Cancelled,  // cancelRead() was called
    Gone,       // the device was removed: counts as removal
    Failed,     // any other error; the reader may try again
  };
  Status status = Status::Failed;
  std::size_t length = 0;
};

// An opened collection. sendFeatureReport may be called from several threads, but never
// concurrently (the protocol serialises senders); readInputReport runs on one thread only.
class HidCollection {
 public:
  virtual ~HidCollection() = default;

  // Sends one feature report: report[0] is the report id, the size includes it. Blocks until
  // the device has taken it. Returns false when the device refused it or is gone.
  [[nodiscard]] virtual bool sendFeatureReport(std::span<const std::uint8_t> report) = 0;

  // Blocks until an input report arrives (no polling: an idle reader costs no wake-ups), the
  // device goes away, or cancelRead() is called from another thread. Byte 0 of the report is its
  // report id, 0 when the device numbers none (the mouse does not), so byte 1 is the event code.
  [[nodiscard]] virtual InputRead readInputReport(std::span<std::uint8_t> buffer) = 0;

  // Makes a blocked readInputReport return Cancelled, and every later one at once.
  virtual void cancelRead() = 0;
};

class HidBackend {
 public:
  virtual ~HidBackend() = default;

  // Present HID collections. A backend may leave out devices of other makers; discovery still
  // compares the identifiers of every entry.
  [[nodiscard]] virtual std::vector<HidCollectionInfo> enumerate() = 0;

  enum class OpenError { None, NoPermission, Gone, Failed };
  struct OpenResult {
    std::unique_ptr<HidCollection> collection;  // null on failure
    OpenError error = OpenError::Failed;
  };
  // Opens one collection for reading input reports or for sending feature reports.
  [[nodiscard]] virtual OpenResult open(const HidCollectionInfo& info, bool forReading) = 0;
};

}  // namespace kov
