/*
 * Checks that scanForDevice, run over a FakeBackend's list of HID collections, finds the mouse's
 * two vendor collections by usage page and opens one path twice, first for sending on the
 * kWriteUsagePage entry, then for reading on the kReadUsagePage entry. Report lengths go into the
 * DeviceSession. A failed open or a report longer than kMaxReportBytes leaves devicePresent true
 * but the session unusable, with a DeviceProblem that names the cause. Only the first hundred
 * entries are examined, and isRememberedInterface matches a removal path against the session's
 * path regardless of case.
 */
#include "core/device/device_discovery.hpp"

#include <gtest/gtest.h>

#include "fake_hid.hpp"

namespace kov {
namespace {

using test::FakeBackend;
using test::mouseReadCollection;
using test::mouseWriteCollection;
using OpenError = HidBackend::OpenError;

// An entry with one of the mouse's usage pages and the collection usage but another vendor and
// product pair, so the scan must match IDs as well as usage to pass it over.
HidCollectionInfo otherDevice(const std::string& path, std::uint16_t usagePage) {
  return {path, 0x046D, 0xC077, usagePage, kCollectionUsage, 8, 8};
}

TEST(DeviceDiscovery, OpensTheTwoVendorCollectionsByUsageAmongOtherDevices) {
  FakeBackend backend;
  HidCollectionInfo bootMouse = mouseReadCollection();
  bootMouse.usagePage = 0x0001;  // the mouse's own pointer collection: not ours
  bootMouse.usage = 0x0002;
  // The mouse's write entry sits at index 3 and its read entry at 4, behind two decoys and its own
  // pointer collection.
  backend.entries = {otherDevice("/dev/hidraw0", kReadUsagePage), otherDevice("/dev/hidraw1", kWriteUsagePage),
                     bootMouse, mouseWriteCollection(), mouseReadCollection()};
  // Setting the write entry's feature length to 64, while the input length stays at 8, shows that
  // each length is taken from its own collection.
  backend.entries[3].featureReportLength = 64;

  const DeviceSession session = scanForDevice(backend);

  ASSERT_TRUE(session.usable());
  EXPECT_TRUE(session.devicePresent);
  EXPECT_EQ(session.problem, DeviceProblem::None);
  EXPECT_EQ(session.devicePath, "/dev/hidraw3");
  EXPECT_EQ(session.inputReportLength, 8u);
  EXPECT_EQ(session.featureReportLength, 64u);
  // One path opened twice: for sending on the 0xFF01 entry, for reading on the 0xFF00 entry.
  ASSERT_EQ(backend.opened.size(), 2u);
  // The write collection is opened before the read collection.
  EXPECT_EQ(backend.opened[0].info.usagePage, kWriteUsagePage);
  EXPECT_FALSE(backend.opened[0].forReading);
  EXPECT_EQ(backend.opened[1].info.usagePage, kReadUsagePage);
  EXPECT_TRUE(backend.opened[1].forReading);
  EXPECT_EQ(session.readHandle.get(), backend.opened[1].collection);
  EXPECT_EQ(session.writeHandle.get(), backend.opened[0].collection);
}

TEST(DeviceDiscovery, WithoutTheMouseNothingIsOpened) {
  FakeBackend backend;
  backend.entries = {otherDevice("/dev/hidraw0", kReadUsagePage), otherDevice("/dev/hidraw0", kWriteUsagePage)};
  const DeviceSession session = scanForDevice(backend);
  EXPECT_FALSE(session.devicePresent);
  EXPECT_FALSE(session.usable());
  EXPECT_EQ(session.problem, DeviceProblem::None);
  EXPECT_TRUE(backend.opened.empty());
  // With no mouse found, even an empty remembered path does not match.
  EXPECT_FALSE(isRememberedInterface(session, ""));
}

TEST(DeviceDiscovery, AFailedOpenLeavesThePresentMouseUnusableAndSaysWhy) {
  struct Case {
    OpenError read;
    OpenError write;
    DeviceProblem problem;
  };
  const Case cases[] = {
      {OpenError::NoPermission, OpenError::None, DeviceProblem::NoPermission},
      {OpenError::None, OpenError::Failed, DeviceProblem::OpenFailed},
      {OpenError::Gone, OpenError::None, DeviceProblem::OpenFailed},
      // The fixable cause is named even when the other open failed differently.
      {OpenError::Failed, OpenError::NoPermission, DeviceProblem::NoPermission},
      {OpenError::NoPermission, OpenError::Failed, DeviceProblem::NoPermission},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.problem));
    FakeBackend backend;
    backend.entries = {mouseReadCollection(), mouseWriteCollection()};
    backend.openError = [&](const HidCollectionInfo&, bool forReading) { return forReading ? c.read : c.write; };
    const DeviceSession session = scanForDevice(backend);
    EXPECT_TRUE(session.devicePresent);
    EXPECT_FALSE(session.usable());
    EXPECT_EQ(session.problem, c.problem);
    // The second open is tried after the first fails, so a NoPermission on either side can still
    // be reported.
    EXPECT_EQ(backend.opened.size(), 2u);  // both were tried
  }
}

TEST(DeviceDiscovery, ReportsLongerThanTheBuffersRefuseTheDevice) {
  for (const bool longInput : {true, false}) {
    SCOPED_TRACE(longInput ? "input" : "feature");
    FakeBackend backend;
    backend.entries = {mouseReadCollection(), mouseWriteCollection()};
    (longInput ? backend.entries[0].inputReportLength : backend.entries[1].featureReportLength) = kMaxReportBytes + 1;
    const DeviceSession session = scanForDevice(backend);
    EXPECT_TRUE(session.devicePresent);
    EXPECT_EQ(session.problem, DeviceProblem::ReportTooLong);
    // On refusal, neither handle is kept open.
    EXPECT_EQ(session.readHandle, nullptr);
    EXPECT_EQ(session.writeHandle, nullptr);
  }
  // Exactly the buffer size still fits.
  FakeBackend backend;
  backend.entries = {mouseReadCollection(), mouseWriteCollection()};
  backend.entries[0].inputReportLength = kMaxReportBytes;
  backend.entries[1].featureReportLength = kMaxReportBytes;
  EXPECT_TRUE(scanForDevice(backend).usable());
}

TEST(DeviceDiscovery, OnlyTheFirstHundredEntriesAreExamined) {
  for (const std::size_t before : {std::size_t{98}, std::size_t{99}}) {
    SCOPED_TRACE(before);
    FakeBackend backend;
    for (std::size_t i = 0; i < before; ++i) backend.entries.push_back(otherDevice("/dev/x" + std::to_string(i), 1));
    backend.entries.push_back(mouseReadCollection());
    backend.entries.push_back(mouseWriteCollection());
    const DeviceSession session = scanForDevice(backend);
    // With 98 entries ahead the mouse sits at 98 and 99; with 99 its write collection is the 101st.
    EXPECT_TRUE(session.devicePresent);
    // With 99 entries ahead, the read entry is still within range, so the mouse counts as present;
    // only its unseen write entry makes it unusable.
    EXPECT_EQ(session.usable(), before == 98);
    EXPECT_EQ(session.problem, before == 98 ? DeviceProblem::None : DeviceProblem::MissingCollection);
  }
}

TEST(DeviceDiscovery, RemovalMatchesTheRememberedPathIgnoringCase) {
  FakeBackend backend;
  backend.entries = {mouseReadCollection(R"(\\?\HID#VID_18F8&PID_1286&MI_01#7&2b1c)"),
                     mouseWriteCollection(R"(\\?\HID#VID_18F8&PID_1286&MI_01#7&2b1c)")};
  const DeviceSession session = scanForDevice(backend);
  // The two paths differ only in letter case, so the match succeeds.
  EXPECT_TRUE(isRememberedInterface(session, R"(\\?\hid#vid_18f8&pid_1286&mi_01#7&2B1C)"));
  // Dropping the last character breaks the match: a prefix of the path is not enough.
  EXPECT_FALSE(isRememberedInterface(session, R"(\\?\hid#vid_18f8&pid_1286&mi_01#7&2b1)"));
  EXPECT_FALSE(isRememberedInterface(session, "/dev/hidraw0"));
}

}  // namespace
}  // namespace kov
