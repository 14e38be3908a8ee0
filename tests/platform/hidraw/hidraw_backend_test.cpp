/*
 * Tests the hidraw backend in three parts: the mapping from an open errno to OpenError; opening
 * paths that are missing, empty, not a hidraw node or not permitted, using files in a per-process
 * temporary folder; and fillReportLengths, which sets each entry's report lengths from its node's
 * descriptor, fetched through an injected DescriptorSource.
 */
#include "platform/hidraw/hidraw_backend.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>

#include "mouse_descriptor.hpp"

namespace kov {
namespace {

using OpenError = HidBackend::OpenError;
namespace fs = std::filesystem;

TEST(HidrawBackend, OpenErrnosMapToWhatTheUserCanDoAboutThem) {
  // Errnos outside the permission and vanished-node groups, 0 included, are expected to map to the
  // catch-all Failed.
  const std::map<int, OpenError> cases{
      {EACCES, OpenError::NoPermission}, {EPERM, OpenError::NoPermission}, {ENOENT, OpenError::Gone},
      {ENODEV, OpenError::Gone},         {ENXIO, OpenError::Gone},         {EBUSY, OpenError::Failed},
      {EIO, OpenError::Failed},          {ENOTTY, OpenError::Failed},      {0, OpenError::Failed}};
  for (const auto& [error, expected] : cases) {
    EXPECT_EQ(openErrorFromErrno(error), expected) << "errno " << error;
  }
}

class HidrawOpen : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("kov-hidraw-" + std::to_string(::getpid()));
    // The mode is then forced to 0755 whatever the umask, so the uid 65534 child in the permission
    // test can still search the folder to reach its file.
    fs::create_directories(dir_);
    ::chmod(dir_.c_str(), 0755);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Writes a regular file with the given permissions and returns an entry that names it and sets
  // nothing else, so opens meet a path that exists but is no device.
  HidCollectionInfo fileEntry(const std::string& name, fs::perms perms) {
    const fs::path path = dir_ / name;
    std::ofstream(path) << "not a device";
    fs::permissions(path, perms);
    HidCollectionInfo info;
    info.path = path;
    return info;
  }

  fs::path dir_;
  HidrawBackend backend_;
};

TEST_F(HidrawOpen, MissingNodeIsGoneAndEmptyPathFails) {
  HidCollectionInfo info;
  info.path = (dir_ / "hidraw99").string();
  for (const bool forReading : {true, false}) {
    const auto result = backend_.open(info, forReading);
    EXPECT_FALSE(result.collection);
    EXPECT_EQ(result.error, OpenError::Gone) << "forReading " << forReading;
  }
  // A default entry has an empty path, expected to give Failed rather than Gone.
  EXPECT_EQ(backend_.open(HidCollectionInfo{}, true).error, OpenError::Failed);
}

TEST_F(HidrawOpen, FileThatIsNoHidrawNodeIsRefused) {
  // The owner may read and write this file, so its refusal must come out as Failed, not as a
  // permission error.
  const HidCollectionInfo info = fileEntry("plain", fs::perms::owner_read | fs::perms::owner_write);
  for (const bool forReading : {true, false}) {
    const auto result = backend_.open(info, forReading);
    EXPECT_FALSE(result.collection);
    EXPECT_EQ(result.error, OpenError::Failed) << "forReading " << forReading;
  }
}

TEST_F(HidrawOpen, NodeTheUserMayNotOpenGivesNoPermission) {
  // What a user without the udev rule meets: a root-owned node with mode 0600. As root the
  // check runs in a child that gives up its privileges first.
  const HidCollectionInfo info = fileEntry("root-only", fs::perms::owner_read | fs::perms::owner_write);
  auto openAsUser = [&] {
    // In the death-test child, root drops to group and then user 65534, group first because after
    // setuid the group can no longer change; a failed drop exits with 2.
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) std::_Exit(2);
    HidrawBackend backend;
    const bool readerRefused = backend.open(info, true).error == OpenError::NoPermission;
    const bool senderRefused = backend.open(info, false).error == OpenError::NoPermission;
    std::_Exit(readerRefused && senderRefused ? 0 : 1);
  };
  // Without root the owner would pass mode 0600, so every permission bit is removed to make both
  // opens fail for this user too.
  if (::geteuid() != 0) fs::permissions(info.path, fs::perms::none);
  EXPECT_EXIT(openAsUser(), testing::ExitedWithCode(0), "");
}

TEST(HidrawReportLengths, EntriesTakeTheirCollectionsInDescriptorOrder) {
  // The mouse's node, a node repeating one usage with different lengths, and a node whose
  // descriptor cannot be read.
  const std::vector<std::uint8_t> mouse(kMouseReportDescriptor.begin(), kMouseReportDescriptor.end());
  const std::vector<std::uint8_t> repeated{0x06, 0x00, 0xFF, 0x09, 0x01, 0xA1, 0x01, 0x75, 0x08, 0x95, 0x03, 0x81,
                                           0x02, 0xC0, 0x09, 0x01, 0xA1, 0x01, 0x95, 0x05, 0x81, 0x02, 0xC0};
  const std::map<std::string, std::vector<std::uint8_t>> descriptors{{"/dev/hidraw0", mouse},
                                                                     {"/dev/hidraw1", repeated}};
  int reads = 0;
  // Counts every fetch so the test can check that entries sharing a node reuse one read; an
  // unknown path gives nullopt, as an unreadable descriptor would.
  const DescriptorSource source = [&](const std::string& path) -> std::optional<std::vector<std::uint8_t>> {
    ++reads;
    const auto it = descriptors.find(path);
    if (it == descriptors.end()) return std::nullopt;
    return it->second;
  };
  auto entry = [](std::string path, std::uint16_t page) {
    HidCollectionInfo info;
    info.path = std::move(path);
    info.usagePage = page;
    info.usage = 1;
    return info;
  };
  std::vector<HidCollectionInfo> entries{entry("/dev/hidraw0", kWriteUsagePage), entry("/dev/hidraw1", 0xFF00),
                                         entry("/dev/hidraw0", kReadUsagePage),  entry("/dev/hidraw1", 0xFF00),
                                         entry("/dev/hidraw1", 0xFF00),          entry("/dev/hidraw2", kReadUsagePage)};
  fillReportLengths(entries, source);

  // Pairs are input and feature length: hidraw0 gives its write-page entry a feature length and
  // its read-page entry an input length, the hidraw1 entries take its collections in turn with the
  // third staying at zero, and hidraw2 has no descriptor.
  const std::vector<std::pair<std::size_t, std::size_t>> expected{{0, 8}, {4, 0}, {8, 0}, {6, 0}, {0, 0}, {0, 0}};
  for (std::size_t i = 0; i < entries.size(); ++i) {
    EXPECT_EQ(entries[i].inputReportLength, expected[i].first) << "entry " << i;
    EXPECT_EQ(entries[i].featureReportLength, expected[i].second) << "entry " << i;
  }
  // Three distinct nodes among six entries, so three reads mean one read per node.
  EXPECT_EQ(reads, 3) << "one descriptor read per node";
}

}  // namespace
}  // namespace kov
