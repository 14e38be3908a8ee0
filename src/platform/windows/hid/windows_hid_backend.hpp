#pragma once
// The HID seam on Windows. hidapi (its SetupAPI backend) lists the collections and sends the
// feature reports, as on Linux; Windows gives each top-level collection a path of its own, and
// its report lengths come from the collection's caps (HidP_GetCaps). Input reports are read with
// an overlapped ReadFile that the exit can cancel.

#include <cstdint>
#include <vector>

#include "core/device/hid_backend.hpp"

namespace kov {

class WindowsHidBackend final : public HidBackend {
 public:
  WindowsHidBackend();            // hid_init
  ~WindowsHidBackend() override;  // hid_exit
  WindowsHidBackend(const WindowsHidBackend&) = delete;
  WindowsHidBackend& operator=(const WindowsHidBackend&) = delete;

  // The collections with the mouse's identifiers.
  [[nodiscard]] std::vector<HidCollectionInfo> enumerate() override;

  // Every collection with these identifiers (0 matches any), with report lengths from its caps;
  // a length stays 0 when the caps cannot be read.
  [[nodiscard]] static std::vector<HidCollectionInfo> collectionsWith(std::uint16_t vendorId, std::uint16_t productId);

  // forReading: the collection opened for overlapped reads; readInputReport blocks and can be
  // cancelled; sendFeatureReport fails. Otherwise: opened through hidapi for feature reports;
  // readInputReport fails. ERROR_ACCESS_DENIED gives NoPermission (Windows keeps mice and
  // keyboards to itself), a path that is gone gives Gone, anything else Failed.
  [[nodiscard]] OpenResult open(const HidCollectionInfo& info, bool forReading) override;
};

}  // namespace kov
