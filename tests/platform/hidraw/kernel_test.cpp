// The hidraw backend and the device core against a real kernel HID stack. Runs inside the test
// VM (run_kernel_test.sh boots it), as root, with /dev/uhid: a uhid stand-in of the mouse gets a
// real hidraw node, and everything from discovery to removal goes through the kernel.

#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <future>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "core/common/ini_file.hpp"
#include "core/device/applied_functions.hpp"
#include "core/device/apply_settings.hpp"
#include "core/device/command_channel.hpp"
#include "core/device/device_discovery.hpp"
#include "core/device/device_workers.hpp"
#include "platform/hidraw/hidraw_backend.hpp"
#include "platform/hidraw/udev_monitor.hpp"
#include "platform/posix/posix_file_store.hpp"
#include "core/settings/mouse_settings.hpp"
#include "core/settings/settings_table.hpp"

extern char** environ;

namespace kov {
namespace {

using namespace std::chrono_literals;
// Generous: the VM may run without hardware virtualisation.
constexpr auto kTimeout = 10s;

// The uhid stand-in as a child process: commands go to its stdin, its lines are collected.
class FakeMouseProcess {
 public:
  FakeMouseProcess() {
    int in[2];
    int out[2];
    if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    char* argv[] = {const_cast<char*>(KOV_UHID_FAKE_MOUSE), nullptr};
    if (posix_spawn(&pid_, KOV_UHID_FAKE_MOUSE, &actions, nullptr, argv, environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(in[0]);
    ::close(out[1]);
    stdin_ = in[1];
    reader_ = std::thread([this, fd = out[0]] { collect(fd); });
  }

  ~FakeMouseProcess() {
    if (stdin_ >= 0) ::close(stdin_);  // end of input: the device is destroyed
    if (pid_ > 0) ::waitpid(pid_, nullptr, 0);
    if (reader_.joinable()) reader_.join();
  }

  void command(const std::string& line) {
    const std::string text = line + "\n";
    ASSERT_EQ(::write(stdin_, text.data(), text.size()), static_cast<ssize_t>(text.size()));
  }

  // Waits until `done` holds for the lines so far (or the process ended); returns its verdict.
  bool waitFor(const std::function<bool(const std::vector<std::string>&)>& done) {
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, kTimeout, [&] { return done(lines_) || ended_; });
    return done(lines_);
  }
  bool waitForLine(const std::string& line) {
    return waitFor([&](const auto& lines) { return std::find(lines.begin(), lines.end(), line) != lines.end(); });
  }
  // Every feature report the device received, "ok|refused HH HH ...", oldest first.
  std::vector<std::string> featureReports() {
    std::lock_guard lock(mutex_);
    return features(lines_);
  }
  bool waitForFeatureReports(std::size_t count) {
    return waitFor([&](const auto& lines) { return features(lines).size() >= count; });
  }
  std::vector<std::string> lines() {
    std::lock_guard lock(mutex_);
    return lines_;
  }

 private:
  static std::vector<std::string> features(const std::vector<std::string>& lines) {
    std::vector<std::string> out;
    for (const auto& l : lines) {
      if (l.rfind("feature ", 0) == 0) out.push_back(l.substr(8));
    }
    return out;
  }

  void collect(int fd) {
    std::string pending;
    char chunk[512];
    ssize_t n = 0;
    while ((n = ::read(fd, chunk, sizeof chunk)) > 0) {
      pending.append(chunk, static_cast<std::size_t>(n));
      std::lock_guard lock(mutex_);
      for (auto end = pending.find('\n'); end != std::string::npos; end = pending.find('\n')) {
        lines_.push_back(pending.substr(0, end));
        pending.erase(0, end + 1);
      }
      changed_.notify_all();
    }
    ::close(fd);
    std::lock_guard lock(mutex_);
    ended_ = true;
    changed_.notify_all();
  }

  pid_t pid_ = -1;
  int stdin_ = -1;
  std::thread reader_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::string> lines_;
  bool ended_ = false;
};

std::optional<DeviceEvent> waitForEvent(UdevMonitor& monitor, DeviceEvent::Action action) {
  const auto deadline = std::chrono::steady_clock::now() + kTimeout;
  while (std::chrono::steady_clock::now() < deadline) {
    while (auto event = monitor.receive()) {
      if (event->action == action) return event;
    }
    pollfd p{monitor.fd(), POLLIN, 0};
    (void)::poll(&p, 1, 100);
  }
  return std::nullopt;
}

class NoPrograms : public ProgramLauncher {
 public:
  void start(Program) override {}
};

// A freshly created stand-in with its node, a session opened through the core's discovery, and
// the state the apply step and the workers need, with the built-in default settings.
class KernelHid : public testing::Test {
 protected:
  void SetUp() override {
    monitor_ = UdevMonitor::create();
    ASSERT_TRUE(monitor_) << "no uevent socket";
    fake_.emplace();
    ASSERT_TRUE(fake_->waitForLine("created")) << testing::PrintToString(fake_->lines());
    const auto added = waitForEvent(*monitor_, DeviceEvent::Action::Add);
    ASSERT_TRUE(added) << "the udev monitor saw no hidraw node arrive";
    devnode_ = added->devnode;

    dataDir_ = std::filesystem::temp_directory_path() / ("kov-kernel-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dataDir_);
    runtime_.paths.userFolder = dataDir_.string();
    runtime_.currentConfig = 1;
    restoreBuiltInDefaults(settings_);
  }

  void TearDown() override {
    fake_.reset();
    std::filesystem::remove_all(dataDir_);
  }

  DeviceSession openSession() {
    DeviceSession session = scanForDevice(backend_);
    EXPECT_TRUE(session.usable());
    channel_.attach(session.writeHandle.get(), session.featureReportLength);
    return session;
  }

  std::unique_ptr<UdevMonitor> monitor_;
  std::optional<FakeMouseProcess> fake_;
  std::string devnode_;
  HidrawBackend backend_;
  std::filesystem::path dataDir_;
  PosixFileStore store_;
  IniFiles ini_{store_};
  RuntimeState runtime_;
  MouseSettings settings_;
  AppliedFunctions applied_;
  MacroStore macros_;
  CommandChannel channel_;
  NoDesktopPointer desktop_;
  NoPrograms programs_;
};

TEST_F(KernelHid, DiscoveryFindsBothCollectionsOnOneNodeWithTheirReportLengths) {
  const std::vector<HidCollectionInfo> entries = backend_.enumerate();
  ASSERT_EQ(entries.size(), 2u);
  for (const auto& e : entries) {
    EXPECT_EQ(e.path, devnode_);
    EXPECT_EQ(e.vendorId, kVendorId);
    EXPECT_EQ(e.productId, kProductId);
    EXPECT_EQ(e.usage, kCollectionUsage);
  }
  auto byPage = [&](std::uint16_t page) {
    return std::find_if(entries.begin(), entries.end(), [&](const auto& e) { return e.usagePage == page; });
  };
  ASSERT_NE(byPage(kReadUsagePage), entries.end());
  ASSERT_NE(byPage(kWriteUsagePage), entries.end());
  EXPECT_EQ(byPage(kReadUsagePage)->inputReportLength, 8u);
  EXPECT_EQ(byPage(kWriteUsagePage)->featureReportLength, 8u);

  const DeviceSession session = scanForDevice(backend_);
  EXPECT_TRUE(session.devicePresent);
  EXPECT_TRUE(session.usable());
  EXPECT_EQ(session.problem, DeviceProblem::None);
  EXPECT_EQ(session.inputReportLength, 8u);
  EXPECT_EQ(session.featureReportLength, 8u);
  EXPECT_EQ(session.devicePath, devnode_);
}

TEST_F(KernelHid, ApplyStepReachesTheDeviceByteForByte) {
  const DeviceSession session = openSession();
  DesktopPointerSession pointer(desktop_, ini_, runtime_.paths.desktopPointerFilePath());
  ApplyOutcome outcome;
  (void)runApply(settings_, runtime_, ini_,
                 {channel_, pointer, {}, {}, [&](const ApplyOutcome& done) { outcome = done; }});
  EXPECT_EQ(outcome.failedSends, 0);

  const std::vector<std::string> expected{
      "ok 07 10 01 01 00 00 00 00", "ok 07 10 02 02 00 00 00 00", "ok 07 10 03 03 00 00 00 00",
      "ok 07 10 05 05 00 00 00 00", "ok 07 10 04 04 00 00 00 00", "ok 07 10 06 06 00 00 00 00",
      "ok 07 11 00 00 00 00 00 00", "ok 07 09 40 48 0F 00 00 00", "ok 07 09 40 69 0F 00 00 00",
      "ok 07 09 40 7A 0F 00 00 00", "ok 07 09 40 DB 0F 00 00 00", "ok 07 13 3F 10 0F 00 00 00",
      "ok 07 12 00 06 00 00 00 00"};
  EXPECT_EQ(fake_->featureReports(), expected);

  // The device's verdict comes back through the kernel: a report of the wrong length fails.
  const std::uint8_t tooLong[9] = {kFeatureReportId, kCmdDriverExit};
  EXPECT_FALSE(session.writeHandle->sendFeatureReport(tooLong));
  ASSERT_TRUE(fake_->waitForFeatureReports(expected.size() + 1));
  EXPECT_EQ(fake_->featureReports().back(), "refused 07 20 00 00 00 00 00 00 00");
}

TEST_F(KernelHid, ButtonPressPlaysTheMacroOfItsSlot) {
  const DeviceSession session = openSession();
  // Slot 5 (device button 6, event code 246) plays user macro 0: key A down, key A up.
  constexpr KeyCode kKeyA = 0x04;
  MacroRecord& macro = macros_.userMacros[0];
  macro.setStepCount(2);
  (void)macro.setStep(0, kKeyA, kStepDown);
  (void)macro.setDelay(0, 10);
  (void)macro.setStep(1, kKeyA, kStepUp);
  (void)macro.setDelay(1, 10);
  macros_.userMacroCount = 1;
  settings_.buttonFunction[5] = kFirstUserMacroFunction;
  applied_.take(settings_, 1);  // as an apply leaves it: presses do what the mouse was given

  DeviceWorkers workers({applied_, runtime_, macros_, ini_, channel_, programs_}, {});
  workers.start(session.readHandle.get(), session.inputReportLength);
  // The mouse's input reports carry no report id: 7 bytes, event code first.
  fake_->command("input F6 00 00 00 00 00 00");
  fake_->command("input F6 80 00 00 00 00 00");

  // Two step reports, then the end of the pass releases buttons and keys.
  ASSERT_TRUE(fake_->waitForFeatureReports(4)) << testing::PrintToString(fake_->lines());
  workers.stop();  // also cancels the read blocked on the node
  const auto reports = fake_->featureReports();
  EXPECT_EQ(reports[0], "ok 07 15 04 00 00 00 00 00");
  EXPECT_EQ(reports[1], "ok 07 15 00 00 00 00 00 00");
  EXPECT_EQ(reports.back(), "ok 07 15 00 00 00 00 00 00");
  for (const auto& r : reports) EXPECT_EQ(r.rfind("ok ", 0), 0u) << r;
}

TEST_F(KernelHid, RemovalEndsTheSession) {
  const DeviceSession session = openSession();
  std::promise<void> gone;
  DeviceWorkers workers({applied_, runtime_, macros_, ini_, channel_, programs_},
                        {.dpiChanged = {}, .deviceGone = [&] { gone.set_value(); }});
  workers.start(session.readHandle.get(), session.inputReportLength);

  fake_->command("destroy");
  ASSERT_TRUE(fake_->waitForLine("destroyed"));
  EXPECT_EQ(gone.get_future().wait_for(kTimeout), std::future_status::ready)
      << "the blocked read did not end with Gone";

  const auto removed = waitForEvent(*monitor_, DeviceEvent::Action::Remove);
  ASSERT_TRUE(removed) << "the udev monitor saw no removal";
  EXPECT_EQ(removed->devnode, devnode_);
  EXPECT_TRUE(isRememberedInterface(session, removed->devnode));

  EXPECT_EQ(channel_.sendDriverExit(), SendResult::Failed);
  workers.stop();
}

}  // namespace
}  // namespace kov
