/*
 * Finds the mouse's two vendor collections in the backend's list and opens them, one for reading
 * and one for sending. Entries are filtered by vendor and product, then by usage page. A read or
 * write role is filled once, by the first matching entry. Open failures are recorded in the
 * session without stopping the scan. A report that is too long aborts the scan and drops whatever
 * was already opened. `isRememberedInterface` later matches hotplug paths against the path the
 * scan kept.
 */
#include "core/device/device_discovery.hpp"

#include <algorithm>

namespace kov {

namespace {

bool isMouse(const HidCollectionInfo& info) { return info.vendorId == kVendorId && info.productId == kProductId; }

bool isCollection(const HidCollectionInfo& info, std::uint16_t usagePage) {
  return info.usagePage == usagePage && info.usage == kCollectionUsage;
}

DeviceProblem problemOf(HidBackend::OpenError error) {
  return error == HidBackend::OpenError::NoPermission ? DeviceProblem::NoPermission : DeviceProblem::OpenFailed;
}

// A missing permission is the one failure the user can fix, so it wins over a plain failure.
void noteProblem(DeviceSession& session, DeviceProblem problem) {
  // Example: OpenFailed followed by NoPermission leaves NoPermission, and NoPermission followed by
  // OpenFailed also keeps NoPermission.
  if (session.problem == DeviceProblem::None || problem == DeviceProblem::NoPermission) session.problem = problem;
}

std::unique_ptr<HidCollection> openCollection(HidBackend& backend, const HidCollectionInfo& info, bool forReading,
                                              DeviceSession& session) {
  auto result = backend.open(info, forReading);
  if (!result.collection) noteProblem(session, problemOf(result.error));
  return std::move(result.collection);
}

// Only A–Z is folded. Other bytes, including non-ASCII ones, must match exactly.
char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

DeviceSession scanForDevice(HidBackend& backend) {
  DeviceSession session;
  const std::vector<HidCollectionInfo> entries = backend.enumerate();
  // Entries beyond the cap are never looked at, even if the mouse is among them.
  const std::size_t examined = std::min(entries.size(), kMaxHidInterfaces);

  bool readSeen = false;
  bool writeSeen = false;
  for (std::size_t i = 0; i < examined && !(readSeen && writeSeen); ++i) {
    const HidCollectionInfo& info = entries[i];
    if (!isMouse(info)) continue;
    session.devicePresent = true;
    // Overwritten by every matching entry, so the path of the last one examined is kept.
    session.devicePath = info.path;

    const bool forReading = isCollection(info, kReadUsagePage) && !readSeen;
    const bool forWriting = isCollection(info, kWriteUsagePage) && !writeSeen;
    if (!forReading && !forWriting) continue;
    // A read collection is measured by its input report length, a write collection by its feature
    // report length.
    const std::size_t length = forReading ? info.inputReportLength : info.featureReportLength;
    // Every buffer of the link holds kMaxReportBytes: a longer report could not be read or
    // sent whole, so the whole device is refused rather than half used.
    if (length > kMaxReportBytes) {
      session.problem = DeviceProblem::ReportTooLong;
      // Releases any collection opened earlier in this scan, so the session holds nothing open.
      session.readHandle.reset();
      session.writeHandle.reset();
      return session;
    }
    if (forReading) {
      readSeen = true;
      session.inputReportLength = length;
      session.readHandle = openCollection(backend, info, true, session);
    } else {
      writeSeen = true;
      session.featureReportLength = length;
      session.writeHandle = openCollection(backend, info, false, session);
    }
  }

  // Set only when no open failed or was refused. For example, a listed write collection without a
  // read collection yields MissingCollection.
  if (session.devicePresent && !(readSeen && writeSeen) && session.problem == DeviceProblem::None)
    session.problem = DeviceProblem::MissingCollection;
  return session;
}

bool isRememberedInterface(const DeviceSession& session, std::string_view path) {
  // An empty path means the mouse was never seen. The four-iterator `std::equal` also requires
  // both paths to have the same length.
  if (session.devicePath.empty()) return false;
  return std::equal(session.devicePath.begin(), session.devicePath.end(), path.begin(), path.end(),
                    [](char a, char b) { return lowerAscii(a) == lowerAscii(b); });
}

}  // namespace kov
