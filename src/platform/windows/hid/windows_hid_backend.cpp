#include "platform/windows/hid/windows_hid_backend.hpp"

// windows.h first: the HID and SetupAPI headers need its types.
#include <windows.h>
#include <setupapi.h>
// MinGW's HID headers declare no C linkage of their own.
extern "C" {
// clang-format off
#include <hidsdi.h>
#include <hidpi.h>
// clang-format on
}
#include <hidapi.h>

#include <memory>
#include <string>
#include <utility>

#include "platform/system_hid.hpp"
#include "platform/windows/hid/overlapped_reader.hpp"

namespace kov {
namespace {

using Status = InputRead::Status;

struct HidDeviceCloser {
  void operator()(hid_device* device) const { hid_close(device); }
};
using HidDevicePtr = std::unique_ptr<hid_device, HidDeviceCloser>;

struct ReportLengths {
  std::size_t input = 0;
  std::size_t feature = 0;
};

// The collection's caps through a handle opened without access rights: allowed for every
// collection, mice and keyboards included.
bool readCaps(HANDLE device, ReportLengths& lengths) {
  PHIDP_PREPARSED_DATA preparsed = nullptr;
  if (!::HidD_GetPreparsedData(device, &preparsed)) return false;
  HIDP_CAPS caps{};
  const bool ok = ::HidP_GetCaps(preparsed, &caps) == HIDP_STATUS_SUCCESS;
  (void)::HidD_FreePreparsedData(preparsed);
  if (!ok) return false;
  lengths.input = caps.InputReportByteLength;
  lengths.feature = caps.FeatureReportByteLength;
  return true;
}

std::string utf8FromWide(const wchar_t* wide) {
  const int size = ::WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
  if (size <= 1) return {};
  std::string text(static_cast<std::size_t>(size), '\0');
  (void)::WideCharToMultiByte(CP_UTF8, 0, wide, -1, text.data(), size, nullptr, nullptr);
  text.resize(static_cast<std::size_t>(size - 1));
  return text;
}

// The device interface paths of every present HID collection, from SetupAPI. (hidapi 0.13 lists
// them through cfgmgr32's interface lists, which Wine answers with none.)
std::vector<std::string> hidInterfacePaths() {
  std::vector<std::string> paths;
  GUID hidGuid{};
  ::HidD_GetHidGuid(&hidGuid);
  const HDEVINFO set = ::SetupDiGetClassDevsW(&hidGuid, nullptr, nullptr, DIGCF_PRESENT | DIGCF_DEVICEINTERFACE);
  if (set == INVALID_HANDLE_VALUE) return paths;
  SP_DEVICE_INTERFACE_DATA item{};
  item.cbSize = sizeof item;
  for (DWORD i = 0; ::SetupDiEnumDeviceInterfaces(set, nullptr, &hidGuid, i, &item); ++i) {
    DWORD needed = 0;
    (void)::SetupDiGetDeviceInterfaceDetailW(set, &item, nullptr, 0, &needed, nullptr);
    if (needed < sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_W)) continue;
    std::vector<std::uint8_t> storage(needed);
    auto* detail = reinterpret_cast<SP_DEVICE_INTERFACE_DETAIL_DATA_W*>(storage.data());
    detail->cbSize = sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_W);
    if (::SetupDiGetDeviceInterfaceDetailW(set, &item, detail, needed, nullptr, nullptr)) {
      paths.push_back(utf8FromWide(detail->DevicePath));
    }
  }
  (void)::SetupDiDestroyDeviceInfoList(set);
  return paths;
}

UniqueHandle openPath(const std::string& path, DWORD access, DWORD flags) {
  const std::wstring wide = wideFromUtf8(path);
  if (wide.empty()) {
    ::SetLastError(ERROR_PATH_NOT_FOUND);
    return {};
  }
  return UniqueHandle(
      ::CreateFileW(wide.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, flags, nullptr));
}

// One opened collection: either the reader of input reports or the sender of feature reports.
class WindowsHidCollection final : public HidCollection {
 public:
  explicit WindowsHidCollection(HidDevicePtr sender) : sender_(std::move(sender)) {}
  explicit WindowsHidCollection(std::unique_ptr<OverlappedReader> reader) : reader_(std::move(reader)) {}

  bool sendFeatureReport(std::span<const std::uint8_t> report) override {
    if (!sender_ || report.empty()) return false;
    return hid_send_feature_report(sender_.get(), report.data(), report.size()) >= 0;
  }

  InputRead readInputReport(std::span<std::uint8_t> buffer) override {
    if (!reader_) return {Status::Failed, 0};
    return reader_->read(buffer);
  }

  void cancelRead() override {
    if (reader_) reader_->cancel();
  }

 private:
  HidDevicePtr sender_;
  std::unique_ptr<OverlappedReader> reader_;
};

HidBackend::OpenResult openReader(const HidCollectionInfo& info) {
  UniqueHandle device = openPath(info.path, GENERIC_READ, FILE_FLAG_OVERLAPPED);
  if (!device.valid()) return {nullptr, openErrorFromWindows(::GetLastError())};
  ReportLengths lengths;
  if (!readCaps(device.get(), lengths) || lengths.input == 0) return {nullptr, HidBackend::OpenError::Failed};
  auto reader = OverlappedReader::create(std::move(device), lengths.input);
  if (!reader) return {nullptr, HidBackend::OpenError::Failed};
  return {std::make_unique<WindowsHidCollection>(std::move(reader)), HidBackend::OpenError::None};
}

HidBackend::OpenResult openSender(const HidCollectionInfo& info) {
  // hidapi keeps the reason for a failed open only as text: a first open of our own gives the
  // Windows error; held until hidapi has its own, so the device is not closed in between.
  const UniqueHandle probe = openPath(info.path, GENERIC_READ | GENERIC_WRITE, 0);
  if (!probe.valid()) return {nullptr, openErrorFromWindows(::GetLastError())};
  HidDevicePtr device(hid_open_path(info.path.c_str()));
  if (!device) return {nullptr, HidBackend::OpenError::Failed};
  return {std::make_unique<WindowsHidCollection>(std::move(device)), HidBackend::OpenError::None};
}

}  // namespace

WindowsHidBackend::WindowsHidBackend() {
  // Loads hid.dll's functions for hidapi; enumeration fails later, and says so, if it cannot.
  (void)hid_init();
}

WindowsHidBackend::~WindowsHidBackend() { (void)hid_exit(); }

std::vector<HidCollectionInfo> WindowsHidBackend::collectionsWith(std::uint16_t vendorId, std::uint16_t productId) {
  std::vector<HidCollectionInfo> entries;
  for (const std::string& path : hidInterfacePaths()) {
    // Opened without access rights: allowed for every collection, mice and keyboards included.
    const UniqueHandle device = openPath(path, 0, 0);
    HIDD_ATTRIBUTES attributes{};
    attributes.Size = sizeof attributes;
    if (!device.valid() || !::HidD_GetAttributes(device.get(), &attributes)) continue;
    if ((vendorId != 0 && attributes.VendorID != vendorId) || (productId != 0 && attributes.ProductID != productId)) {
      continue;
    }
    HidCollectionInfo info;
    info.path = path;
    info.vendorId = attributes.VendorID;
    info.productId = attributes.ProductID;
    PHIDP_PREPARSED_DATA preparsed = nullptr;
    if (::HidD_GetPreparsedData(device.get(), &preparsed)) {
      HIDP_CAPS caps{};
      if (::HidP_GetCaps(preparsed, &caps) == HIDP_STATUS_SUCCESS) {
        info.usagePage = caps.UsagePage;
        info.usage = caps.Usage;
        info.inputReportLength = caps.InputReportByteLength;
        info.featureReportLength = caps.FeatureReportByteLength;
      }
      (void)::HidD_FreePreparsedData(preparsed);
    }
    entries.push_back(std::move(info));
  }
  return entries;
}

std::vector<HidCollectionInfo> WindowsHidBackend::enumerate() { return collectionsWith(kVendorId, kProductId); }

HidBackend::OpenResult WindowsHidBackend::open(const HidCollectionInfo& info, bool forReading) {
  if (info.path.empty()) return {nullptr, OpenError::Failed};
  return forReading ? openReader(info) : openSender(info);
}

std::unique_ptr<HidBackend> makeSystemHidBackend() { return std::make_unique<WindowsHidBackend>(); }

}  // namespace kov
