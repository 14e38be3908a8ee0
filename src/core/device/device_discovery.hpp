#pragma once
// Finding the mouse among the present HID collections and opening its two vendor collections.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "core/device/hid_backend.hpp"

namespace kov {

// One scan examines at most this many entries of the backend's list. The number comes from the
// classic interface-index scan (indexes 0..99); here it bounds the entries of one enumeration,
// taken in the backend's order, so a system with more HID collections than this does not find a
// mouse listed beyond them.
constexpr std::size_t kMaxHidInterfaces = 100;

// Why a mouse that is present cannot be used. The app turns each into its own message.
enum class DeviceProblem {
  None,
  NoPermission,       // an open was refused: the user needs the udev rule (uaccess) for 18f8:1286
  ReportTooLong,      // a report length exceeds kMaxReportBytes: the device is refused, nothing opened
  OpenFailed,         // an open failed for another reason
  MissingCollection,  // only one of the two vendor collections was listed
};

// The result of one scan. Owns the opened collections; the command channel and the device
// workers keep plain pointers into it, so it must outlive them.
struct DeviceSession {
  std::unique_ptr<HidCollection> readHandle;   // input reports (button events)
  std::unique_ptr<HidCollection> writeHandle;  // feature reports (commands)
  std::size_t inputReportLength = 0;
  std::size_t featureReportLength = 0;
  std::string devicePath;      // path of the last collection of the mouse that was examined
  bool devicePresent = false;  // a collection with the mouse's identifiers was listed
  DeviceProblem problem = DeviceProblem::None;

  // Both collections are open: the tool can talk to the mouse.
  [[nodiscard]] bool usable() const noexcept { return readHandle && writeHandle; }
};

// Examines the backend's collections in order, picks the mouse's by vendor and product
// identifier and then by usage page and usage (never by interface number, which some stacks do
// not report), and opens the read collection for reading and the write collection for sending.
// On Linux both collections share one hidraw path: that path is simply opened twice. The scan
// stops once both collections have been seen, whether their opens worked or not.
[[nodiscard]] DeviceSession scanForDevice(HidBackend& backend);

// Whether a removed or arrived interface is the mouse the session remembers. Paths are compared
// without regard to ASCII letter case; a session that never saw the mouse matches nothing.
[[nodiscard]] bool isRememberedInterface(const DeviceSession& session, std::string_view path);

}  // namespace kov
