#pragma once
// The HID seam on Linux: hidapi's hidraw backend for enumeration and feature reports, the
// hidraw node itself for cancellable blocking reads of input reports.
//
// hidraw lists one node per device, and hidapi one entry per top-level collection of the node,
// all with the same path. hidapi does not give report lengths, so they come from the node's
// report descriptor, read from sysfs (world-readable, so enumeration works without the udev
// rule; opening does not).

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/device/hid_backend.hpp"

namespace kov {

class HidrawBackend final : public HidBackend {
 public:
  HidrawBackend();            // hid_init
  ~HidrawBackend() override;  // hid_exit
  HidrawBackend(const HidrawBackend&) = delete;
  HidrawBackend& operator=(const HidrawBackend&) = delete;

  // The collections of every device with the mouse's identifiers (hidapi filters on them), with
  // report lengths from the descriptor; a length stays 0 when the descriptor cannot be read.
  [[nodiscard]] std::vector<HidCollectionInfo> enumerate() override;

  // forReading: the node opened read-only; readInputReport blocks in poll() and can be
  // cancelled; sendFeatureReport fails. Otherwise: the node opened through hidapi for feature
  // reports; readInputReport fails. Errors: EACCES/EPERM give NoPermission (the udev rule is
  // missing), ENOENT/ENODEV/ENXIO give Gone, anything else (also a path that is no hidraw node)
  // Failed.
  [[nodiscard]] OpenResult open(const HidCollectionInfo& info, bool forReading) override;
};

// How an errno from opening a node reads for the program.
[[nodiscard]] HidBackend::OpenError openErrorFromErrno(int error);

// The raw report descriptor of a hidraw node (/dev/hidrawN): from sysfs, else through the node
// itself. nullopt when neither works.
[[nodiscard]] std::optional<std::vector<std::uint8_t>> readReportDescriptor(const std::string& devnode);

// Gives each entry the report lengths of its collection. Entries of one path are matched to
// that node's top-level collections by usage page and usage, in descriptor order, each
// collection used once (a device may repeat a usage).
using DescriptorSource = std::function<std::optional<std::vector<std::uint8_t>>(const std::string& path)>;
void fillReportLengths(std::vector<HidCollectionInfo>& entries, const DescriptorSource& readDescriptor);

}  // namespace kov
