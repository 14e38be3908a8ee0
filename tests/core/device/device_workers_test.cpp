#include "core/device/device_workers.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <thread>
#include <vector>

#include "fake_hid.hpp"
#include "test_support.hpp"

namespace kov {
namespace {

using namespace std::chrono_literals;
using test::Bytes;
using test::FakeCollection;

class RecordingLauncher : public ProgramLauncher {
 public:
  void start(Program program) override {
    std::lock_guard lock(mutex_);
    started_.push_back(program);
  }
  std::vector<Program> started() const {
    std::lock_guard lock(mutex_);
    return started_;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<Program> started_;
};

// A disk whose writes wait while the test holds them.
class GatedFileStore : public StdFileStore {
 public:
  WriteCheck replace(const std::string& path, std::string_view bytes) override {
    {
      std::unique_lock lock(mutex_);
      changed_.wait(lock, [&] { return open_; });
    }
    return StdFileStore::replace(path, bytes);
  }
  void closeGate() {
    std::lock_guard lock(mutex_);
    open_ = false;
  }
  void openGate() {
    {
      std::lock_guard lock(mutex_);
      open_ = true;
    }
    changed_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool open_ = true;
};

// A macro of one key tapped: four reports per pass (key down, key up, buttons up, keys up).
constexpr std::size_t kReportsPerPass = 4;

// What the workers read and write besides the device: a user folder of its own, what the mouse
// was configured with, and the macros.
struct WorkerInputs {
  test::TempDir dir;
  GatedFileStore files;
  IniFiles ini{files};
  RuntimeState runtime;
  AppliedFunctions applied;
  MacroStore store;
};

class DeviceWorkersTest : public ::testing::Test, protected WorkerInputs {
 protected:
  void SetUp() override {
    runtime.paths.userFolder = dir.path().string();
    runtime.currentConfig = 4;  // a profile the window only shows: the workers never follow it
    MouseSettings defaults;
    restoreBuiltInDefaults(defaults);
    applied.take(defaults, 2);
    channel.attach(&device, 8);
    MacroRecord& tap = store.userMacros[0];
    tap.setStepCount(2);
    tap.setStep(0, 4, kStepDown);
    tap.setDelay(0, 10);
    tap.setStep(1, 4, kStepUp);
    tap.setDelay(1, 10);
    store.constMacros[0] = tap;
    workers.start(&reader, 8);
  }

  void press(int deviceButton) { reader.pushEvent(deviceButton, 1); }
  void release(int deviceButton) { reader.pushEvent(deviceButton, 0x80); }

  // Waits until every pushed report was taken and whatever it triggered has ended.
  void settle() {
    ASSERT_TRUE(reader.waitUntilInputTaken());
    const auto guard = std::chrono::steady_clock::now() + 20s;
    while (workers.busy()) {
      ASSERT_LT(std::chrono::steady_clock::now(), guard) << "the executor never went idle";
      std::this_thread::sleep_for(1ms);
    }
  }

  [[nodiscard]] std::vector<std::string> commands() const {
    std::vector<std::string> out;
    for (const Bytes& r : device.reportBytes()) {
      char text[16];
      std::snprintf(text, sizeof text, "%02X %02X %02X", r[1], r[2], r[3]);
      out.emplace_back(text);
    }
    return out;
  }

  FakeCollection reader;
  FakeCollection device;
  CommandChannel channel;
  RecordingLauncher launcher;
  std::atomic<int> dpiChanges{0};
  std::atomic<int> dpiSaves{0};
  std::atomic<int> gone{0};
  DeviceWorkers workers{{applied, runtime, store, ini, channel, launcher},
                        {[this](const WriteCheck& saved) {
                           ++dpiChanges;
                           dpiSaves += saved.ok() ? 1 : 0;
                         },
                         [this] { ++gone; }}};
};

TEST_F(DeviceWorkersTest, EventCodesFindTheirSlotAndMediaKeysSendTheirUsage) {
  applied.buttonFunction[4] = 21;                 // device button 4, event 0xF4
  applied.buttonFunction[3] = 30;                 // device button 5, event 0xF5
  reader.pushInput({0, 0xF0, 1, 0, 0, 0, 0, 0});  // not an event
  reader.pushInput({0, 0xF7, 1, 0, 0, 0, 0, 0});  // an event of no button
  settle();
  press(4);
  settle();
  release(4);
  press(5);
  settle();
  EXPECT_EQ(commands(), (std::vector<std::string>{"17 02 23", "17 01 92"}));
}

TEST_F(DeviceWorkersTest, PassesFollowTheRepeatRules) {
  struct Case {
    const char* what;
    std::int32_t macroLoopMode;
    std::int32_t function;
    std::uint8_t repeatMode;
    std::uint16_t repeatCount;
    std::size_t passes;
  };
  const Case cases[] = {
      {"play once whatever the count", 0, 41, 0, 3, 1},
      {"repeat count", 0, 41, 1, 3, 3},
      {"repeat zero times", 0, 41, 1, 0, 0},
      {"constant macro with loop mode on", 1, 31, 1, 5, 1},
      {"constant macro repeat fields ignored", 0, 31, 1, 5, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::size_t before = device.reportBytes().size();
    applied.macroLoopMode = c.macroLoopMode;
    applied.buttonFunction[1] = c.function;
    MacroRecord* record = store.macroForFunctionCode(c.function);
    record->setRepeatMode(c.repeatMode);
    record->setRepeatCount(c.repeatCount);
    press(2);  // held throughout: the loop-mode case ends by itself
    settle();
    release(2);
    settle();
    EXPECT_EQ(device.reportBytes().size() - before, c.passes * kReportsPerPass);
  }
}

TEST_F(DeviceWorkersTest, LoopModePlaysWhileHeldAndStopsAtTheEndOfThePassOfTheRelease) {
  applied.macroLoopMode = 1;
  applied.buttonFunction[1] = 41;
  // The window edits the macro meanwhile, under the store's lock.
  std::jthread editor([this](std::stop_token stop) {
    while (!stop.stop_requested()) (void)setDelay(store, 0, 1, 10);
  });
  release(2);  // a release while nothing runs is dropped, not kept for the next macro
  settle();
  device.onSend([this](std::size_t index) {
    if (index == kReportsPerPass) {  // first report of the second pass
      release(2);
      EXPECT_TRUE(reader.waitUntilInputTaken());
    }
  });
  press(2);
  settle();
  editor.request_stop();
  const std::vector<std::string> pass{"15 04 00", "15 00 00", "16 00 FF", "15 00 00"};
  std::vector<std::string> twoPasses = pass;
  twoPasses.insert(twoPasses.end(), pass.begin(), pass.end());
  EXPECT_EQ(commands(), twoPasses);
}

TEST_F(DeviceWorkersTest, PressesDuringAMacroRunTheirFunctionOrStopTheMacroByTheRules) {
  // Device button 2 plays user macro 1 five times; each case presses device button 3 ten times
  // during the first pass.
  struct Case {
    const char* what;
    std::int32_t button3Function;
    std::size_t passes;           // of the macro
    std::size_t consumerReports;  // volume up
    std::size_t programsStarted;
  };
  const Case cases[] = {
      {"a media key is sent at every press, the macro plays on", 24, 5, 10, 0},
      {"a program starts at every press, the macro plays on", 39, 5, 0, 10},
      {"a button the mouse runs stops the macro after its pass", 1, 1, 0, 0},
      {"another macro's button stops the macro and starts nothing", 42, 1, 0, 0},
  };
  store.userMacros[0].setRepeatMode(1);
  store.userMacros[0].setRepeatCount(5);
  applied.buttonFunction[1] = 41;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    device.clear();
    const std::size_t startedBefore = launcher.started().size();
    applied.buttonFunction[2] = c.button3Function;
    device.onSend([this](std::size_t index) {
      if (index != 0) return;
      for (int i = 0; i < 10; ++i) {
        press(3);
        release(3);
      }
      EXPECT_TRUE(reader.waitUntilInputTaken());
    });
    press(2);
    settle();
    device.onSend({});
    const std::vector<std::string> sent = commands();
    const auto count = [&](const char* prefix) {
      return static_cast<std::size_t>(
          std::count_if(sent.begin(), sent.end(), [&](const std::string& r) { return r.starts_with(prefix); }));
    };
    EXPECT_EQ(count("17 00 E9"), c.consumerReports);
    EXPECT_EQ(count("15 ") + count("16 "), c.passes * kReportsPerPass);
    EXPECT_EQ(launcher.started().size() - startedBefore, c.programsStarted);
  }
}

TEST_F(DeviceWorkersTest, ASecondPressOfTheMacrosOwnButtonStopsItAndStartsNothing) {
  applied.buttonFunction[1] = 41;
  store.userMacros[0].setRepeatMode(1);
  store.userMacros[0].setRepeatCount(5);
  device.onSend([this](std::size_t index) {
    if (index == 0) {
      release(2);  // ignored without loop mode
      EXPECT_TRUE(reader.waitUntilInputTaken());
    }
    if (index == kReportsPerPass) {
      press(2);
      EXPECT_TRUE(reader.waitUntilInputTaken());
    }
  });
  press(2);
  settle();
  device.onSend({});
  EXPECT_EQ(device.reportBytes().size(), 2 * kReportsPerPass);
}

TEST_F(DeviceWorkersTest, InLoopModeOnlyTheReleaseOfTheMacrosButtonEndsIt) {
  applied.macroLoopMode = 1;
  applied.buttonFunction[1] = 41;
  applied.buttonFunction[2] = 24;  // volume up
  device.onSend([this](std::size_t index) {
    if (index == 0) {
      press(3);
      release(3);  // not the macro's button: the macro plays on
      EXPECT_TRUE(reader.waitUntilInputTaken());
    }
    if (index == 2 * kReportsPerPass + 1) {  // the third pass begins (volume up came in the first)
      release(2);
      EXPECT_TRUE(reader.waitUntilInputTaken());
    }
  });
  press(2);
  settle();
  device.onSend({});
  const std::vector<std::string> sent = commands();
  EXPECT_EQ(std::count(sent.begin(), sent.end(), "17 00 E9"), 1);
  EXPECT_EQ(sent.size(), 3 * kReportsPerPass + 1) << "the macro ended before its button was released";
}

TEST_F(DeviceWorkersTest, ADpiChangeDuringAMacroIsTakenAndSavedAtOnce) {
  applied.buttonFunction[1] = 41;
  applied.buttonFunction[5] = 6;
  applied.slotReportsDpi[5] = 1;
  store.userMacros[0].setDelay(0, 60000);  // the key stays down for a minute
  press(2);
  ASSERT_TRUE(device.waitForReports(1));
  reader.pushEvent(6, 3);
  ASSERT_TRUE(reader.waitUntilInputTaken());
  const auto guard = std::chrono::steady_clock::now() + 20s;
  while (dpiChanges == 0) {
    ASSERT_LT(std::chrono::steady_clock::now(), guard) << "the DPI change waited for the macro";
    std::this_thread::sleep_for(1ms);
  }
  EXPECT_EQ(applied.dpiLevel, 3);
  EXPECT_NE(test::readFile(runtime.configFilePath()).find("[Config2]\r\nDPI_LEVEL=3"), std::string::npos);
  EXPECT_TRUE(workers.busy()) << "the macro should still be playing";
  EXPECT_EQ(device.reportBytes().size(), 1u);
  workers.stop();
}

TEST_F(DeviceWorkersTest, APressNeverWaitsForTheSaveOfADpiChange) {
  applied.buttonFunction[5] = 6;
  applied.slotReportsDpi[5] = 1;
  applied.buttonFunction[1] = 41;  // device button 2: a macro
  applied.buttonFunction[2] = 24;  // device button 3: volume up
  const struct {
    const char* what;
    int button;
    std::uint8_t level;
    const char* firstReport;
  } cases[] = {{"a macro", 2, 2, "15 04 00"}, {"a media key", 3, 3, "17 00 E9"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    device.clear();
    const int savesBefore = dpiSaves;
    files.closeGate();  // the disk takes its time
    reader.pushEvent(6, c.level);
    press(c.button);
    EXPECT_TRUE(device.waitForReports(1)) << "the press waited for the disk";
    EXPECT_EQ(commands().front(), c.firstReport);
    EXPECT_EQ(applied.dpiLevel, c.level);
    EXPECT_EQ(dpiSaves, savesBefore);
    files.openGate();
    settle();
    EXPECT_EQ(dpiSaves, savesBefore + 1);
    EXPECT_NE(test::readFile(runtime.configFilePath()).find("DPI_LEVEL=" + std::to_string(c.level)), std::string::npos);
  }
}

TEST_F(DeviceWorkersTest, MacrosReplacedMidPassStillEndWithEverythingReleased) {
  // A language switch or a restore of defaults reloads the user macros while one plays: the
  // keys the old steps pressed are let go by the end of the pass, whatever the new steps say.
  applied.buttonFunction[1] = 41;
  MacroRecord& record = store.userMacros[0];
  record.setStep(0, 0xE0, kStepDown);  // left Ctrl down, never up in the new content
  device.onSend([this](std::size_t index) {
    if (index != 0) return;
    MacroRecord replacement;
    replacement.setStepCount(1);
    replacement.setStep(0, 5, kStepDown);
    replacement.setDelay(0, 10);
    std::lock_guard lock(store.mutex);
    store.userMacros[0] = replacement;
  });
  press(2);
  settle();
  const auto sent = commands();
  ASSERT_GE(sent.size(), 2u);
  EXPECT_EQ(sent.front(), "15 E0 00");
  EXPECT_EQ(sent[sent.size() - 2].substr(0, 2), "16");
  EXPECT_EQ(sent.back(), "15 00 00") << "a key stayed held";
}

TEST_F(DeviceWorkersTest, ProgramsStartThroughTheLauncher) {
  applied.buttonFunction[1] = 39;
  applied.buttonFunction[2] = 40;
  press(2);
  settle();
  press(3);
  settle();
  EXPECT_EQ(launcher.started(), (std::vector<ProgramLauncher::Program>{ProgramLauncher::Program::Calculator,
                                                                       ProgramLauncher::Program::Terminal}));
  EXPECT_TRUE(device.reportBytes().empty());
}

TEST_F(DeviceWorkersTest, ADpiPressStoresAndSavesTheNewLevel) {
  applied.buttonFunction[5] = 6;
  applied.slotReportsDpi[5] = 1;  // as the last apply left it
  reader.pushEvent(6, 2);
  settle();
  EXPECT_EQ(applied.dpiLevel, 2);
  EXPECT_EQ(dpiChanges, 1);
  EXPECT_EQ(dpiSaves, 1);
  const std::string text = test::readFile(runtime.configFilePath());
  EXPECT_NE(text.find("[Config2]\r\nDPI_LEVEL=2"), std::string::npos) << text;
  EXPECT_TRUE(device.reportBytes().empty());  // the mouse switches DPI itself

  // A write that fails is told to the window, which says so.
  runtime.paths.userFolder = dir.file("gone");
  reader.pushEvent(6, 3);
  settle();
  EXPECT_EQ(applied.dpiLevel, 3);
  EXPECT_EQ(dpiChanges, 2);
  EXPECT_EQ(dpiSaves, 1);
}

TEST_F(DeviceWorkersTest, AFailedReadIsRetriedAndAGoneReadEndsListening) {
  applied.buttonFunction[1] = 28;
  reader.pushReadFailure();
  press(2);
  settle();
  EXPECT_EQ(commands(), (std::vector<std::string>{"17 00 E2"}));
  reader.pushGone();
  ASSERT_TRUE(reader.waitUntilInputTaken());
  workers.stop();
  EXPECT_EQ(gone, 1);
  EXPECT_EQ(reader.readCalls(), 3);  // failure, report, gone: no read after the removal
}

TEST_F(DeviceWorkersTest, StopEndsARunningMacroAfterReleasingItsKeys) {
  applied.buttonFunction[1] = 41;
  store.userMacros[0].setDelay(0, 60000);  // the key stays down for a minute
  press(2);
  ASSERT_TRUE(device.waitForReports(1));
  workers.stop();  // returns only once both threads are joined
  // The button report keeps the held key in byte 2: bytes a command does not write stay.
  EXPECT_EQ(commands(), (std::vector<std::string>{"15 04 00", "16 04 FF", "15 00 00"}));
}

TEST_F(DeviceWorkersTest, StopGivesUpOnAMouseThatStopsAnsweringAtItsDeadline) {
  // Both the macro's step and a media key hang in their sends until the test lets them go.
  applied.buttonFunction[1] = 41;
  applied.buttonFunction[2] = 24;
  struct Mouse {
    std::mutex mutex;
    std::condition_variable changed;
    bool answers = false;
  };
  auto mouse = std::make_shared<Mouse>();  // outlives the test body: the sends come back later
  device.onSend([mouse](std::size_t) {
    std::unique_lock lock(mouse->mutex);
    mouse->changed.wait(lock, [&] { return mouse->answers; });
  });
  press(2);
  press(3);
  ASSERT_TRUE(device.waitForReports(1));
  EXPECT_FALSE(workers.stop(std::chrono::steady_clock::now() + 50ms));
  EXPECT_FALSE(workers.stop()) << "a second stop must not wait either";
  {
    std::lock_guard lock(mouse->mutex);
    mouse->answers = true;
  }
  mouse->changed.notify_all();
  // The destructor waits for the sends to come back; what they did last is the release.
}

TEST(DeviceWorkersLifecycle, StopsWithoutAReadCollectionAndWithoutStarting) {
  WorkerInputs in;
  CommandChannel channel;
  RecordingLauncher launcher;
  { DeviceWorkers never{{in.applied, in.runtime, in.store, in.ini, channel, launcher}, {}}; }
  DeviceWorkers workers{{in.applied, in.runtime, in.store, in.ini, channel, launcher}, {}};
  workers.start(nullptr, 0);
  workers.stop();
  workers.stop();
}

}  // namespace
}  // namespace kov
