/*
 * Implements the Linux HID backend. enumerate lists hidapi's entries for the mouse's identifiers
 * and fills in their report lengths by parsing each node's descriptor. open gives one
 * HidrawCollection per use: either an InputReader over a read-only node, or a hidapi handle for
 * feature reports. Both open paths first open the node themselves and read its descriptor by
 * ioctl, so an errno maps to an OpenError and paths that are no hidraw node fail before hidapi
 * sees them. hid_init and hid_exit are tied to the backend's lifetime.
 */
#include "platform/hidraw/hidraw_backend.hpp"

#include <fcntl.h>
#include <hidapi.h>
#include <linux/hidraw.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <map>
#include <memory>
#include <utility>

#include "platform/hidraw/input_reader.hpp"
#include "platform/hidraw/report_descriptor.hpp"
#include "platform/system_hid.hpp"

namespace kov {
namespace {

using Status = InputRead::Status;

struct HidDeviceCloser {
  void operator()(hid_device* device) const { hid_close(device); }
};
using HidDevicePtr = std::unique_ptr<hid_device, HidDeviceCloser>;

struct EnumerationFreer {
  void operator()(hid_device_info* list) const { hid_free_enumeration(list); }
};

// One opened collection: either the reader of input reports or the sender of feature reports.
class HidrawCollection final : public HidCollection {
 public:
  // Each constructor fills one member and leaves the other null, so calls meant for the other kind
  // of collection return failure.
  explicit HidrawCollection(HidDevicePtr sender) : sender_(std::move(sender)) {}
  explicit HidrawCollection(std::unique_ptr<InputReader> reader) : reader_(std::move(reader)) {}

  bool sendFeatureReport(std::span<const std::uint8_t> report) override {
    // An empty span has no report-id byte to send, so it fails without reaching hidapi.
    if (!sender_ || report.empty()) return false;
    // The kernel waits for the device's answer; a device that never answers costs its timeout.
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
  std::unique_ptr<InputReader> reader_;
};

// The descriptor through an open node; fails with the ioctl's errno (ENOTTY: not a hidraw node).
std::optional<std::vector<std::uint8_t>> descriptorFromNode(int fd, int& error) {
  int size = 0;
  if (::ioctl(fd, HIDIOCGRDESCSIZE, &size) < 0) {
    error = errno;
    return std::nullopt;
  }
  hidraw_report_descriptor descriptor{};
  descriptor.size = static_cast<std::uint32_t>(size);
  // The size check guards the fixed value array of hidraw_report_descriptor, which holds
  // HID_MAX_DESCRIPTOR_SIZE bytes; an out-of-range size reports EINVAL instead of a stale errno.
  if (size < 0 || size > HID_MAX_DESCRIPTOR_SIZE || ::ioctl(fd, HIDIOCGRDESC, &descriptor) < 0) {
    error = size < 0 || size > HID_MAX_DESCRIPTOR_SIZE ? EINVAL : errno;
    return std::nullopt;
  }
  return std::vector<std::uint8_t>(descriptor.value, descriptor.value + descriptor.size);
}

std::string nodeName(const std::string& devnode) {
  // A path without a slash is taken as the bare name; "/dev/hidraw3" gives "hidraw3".
  const auto slash = devnode.rfind('/');
  return slash == std::string::npos ? devnode : devnode.substr(slash + 1);
}

HidBackend::OpenResult openReader(const std::string& path) {
  UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!fd.valid()) return {nullptr, openErrorFromErrno(errno)};
  int error = 0;
  const auto descriptor = descriptorFromNode(fd.get(), error);
  // ENODEV here means the node vanished between open and ioctl; ENOTTY from a file that is no
  // hidraw node becomes Failed.
  if (!descriptor) return {nullptr, error == ENODEV ? HidBackend::OpenError::Gone : HidBackend::OpenError::Failed};
  const bool numbered = parseReportDescriptor(*descriptor).numberedInputReports;
  // Unnumbered input reports get a leading 0 byte from the reader, so downstream they line up with
  // numbered ones, whose byte 0 is the id.
  auto reader = InputReader::create(std::move(fd), !numbered);
  if (!reader) return {nullptr, HidBackend::OpenError::Failed};
  return {std::make_unique<HidrawCollection>(std::move(reader)), HidBackend::OpenError::None};
}

HidBackend::OpenResult openSender(const std::string& path) {
  // hidapi keeps the reason for a failed open only as text, and leaks its handle when the path
  // is no hidraw node. Opening and checking the node first gives the errno and keeps such paths
  // away from it; holding this descriptor until hidapi has its own spares the device a close
  // and reopen.
  UniqueFd probe(::open(path.c_str(), O_RDWR | O_CLOEXEC));
  if (!probe.valid()) return {nullptr, openErrorFromErrno(errno)};
  int error = 0;
  if (!descriptorFromNode(probe.get(), error)) {
    return {nullptr, error == ENODEV ? HidBackend::OpenError::Gone : HidBackend::OpenError::Failed};
  }
  HidDevicePtr device(hid_open_path(path.c_str()));
  if (!device) return {nullptr, HidBackend::OpenError::Failed};
  return {std::make_unique<HidrawCollection>(std::move(device)), HidBackend::OpenError::None};
}

}  // namespace

HidBackend::OpenError openErrorFromErrno(int error) {
  // EACCES and EPERM mean the node exists but this user may not open it.
  switch (error) {
    case EACCES:
    case EPERM:
      return HidBackend::OpenError::NoPermission;
    case ENOENT:
    case ENODEV:
    case ENXIO:
      return HidBackend::OpenError::Gone;
    default:
      return HidBackend::OpenError::Failed;
  }
}

std::optional<std::vector<std::uint8_t>> readReportDescriptor(const std::string& devnode) {
  // Bytes are read one at a time up to HID_MAX_DESCRIPTOR_SIZE; an unopenable or empty file falls
  // through to the ioctl on the node.
  std::ifstream sysfs("/sys/class/hidraw/" + nodeName(devnode) + "/device/report_descriptor", std::ios::binary);
  if (sysfs) {
    std::vector<std::uint8_t> bytes;
    char c = 0;
    while (bytes.size() < HID_MAX_DESCRIPTOR_SIZE && sysfs.get(c)) {
      bytes.push_back(static_cast<std::uint8_t>(c));
    }
    if (!bytes.empty()) return bytes;
  }
  UniqueFd fd(::open(devnode.c_str(), O_RDONLY | O_CLOEXEC));
  if (!fd.valid()) return std::nullopt;
  int error = 0;
  return descriptorFromNode(fd.get(), error);
}

void fillReportLengths(std::vector<HidCollectionInfo>& entries, const DescriptorSource& readDescriptor) {
  // Per path, the collections not yet given to an entry.
  std::map<std::string, std::vector<TopLevelCollection>> unused;
  for (HidCollectionInfo& entry : entries) {
    auto it = unused.find(entry.path);
    // Each path's descriptor is read and parsed only once, on its first entry; a failed read
    // stores an empty list, so those entries keep length 0.
    if (it == unused.end()) {
      const auto descriptor = readDescriptor(entry.path);
      it = unused
               .emplace(entry.path,
                        descriptor ? parseReportDescriptor(*descriptor).collections : std::vector<TopLevelCollection>{})
               .first;
    }
    auto& collections = it->second;
    // The first unused collection with the same page and usage wins and is erased. Two entries
    // with the same usage on one node therefore take the first and second such collection, in
    // descriptor order.
    for (auto c = collections.begin(); c != collections.end(); ++c) {
      if (c->usagePage == entry.usagePage && c->usage == entry.usage) {
        entry.inputReportLength = c->inputReportLength;
        entry.featureReportLength = c->featureReportLength;
        collections.erase(c);
        break;
      }
    }
  }
}

HidrawBackend::HidrawBackend() {
  // Only sets the locale hidapi converts strings with; it cannot fail on hidraw.
  (void)hid_init();
}

HidrawBackend::~HidrawBackend() { (void)hid_exit(); }

std::vector<HidCollectionInfo> HidrawBackend::enumerate() {
  std::vector<HidCollectionInfo> entries;
  // EnumerationFreer frees the list when this scope ends, after its fields have been copied into
  // entries.
  const std::unique_ptr<hid_device_info, EnumerationFreer> list(hid_enumerate(kVendorId, kProductId));
  for (const hid_device_info* d = list.get(); d != nullptr; d = d->next) {
    HidCollectionInfo info;
    // A null path becomes empty, which open later rejects as Failed.
    info.path = d->path != nullptr ? d->path : "";
    info.vendorId = d->vendor_id;
    info.productId = d->product_id;
    info.usagePage = d->usage_page;
    info.usage = d->usage;
    entries.push_back(std::move(info));
  }
  // Lengths are filled only after the whole list is built, since the entries of one path must be
  // matched together.
  fillReportLengths(entries, readReportDescriptor);
  return entries;
}

HidBackend::OpenResult HidrawBackend::open(const HidCollectionInfo& info, bool forReading) {
  if (info.path.empty()) return {nullptr, OpenError::Failed};
  return forReading ? openReader(info.path) : openSender(info.path);
}

std::unique_ptr<HidBackend> makeSystemHidBackend() { return std::make_unique<HidrawBackend>(); }

}  // namespace kov
