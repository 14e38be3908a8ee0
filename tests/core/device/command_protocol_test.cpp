/*
 * Tests the command channel, which writes feature reports to a HID collection, and runApply, which
 * sends a configuration's apply reports, sets the desktop pointer, saves the file and reports an
 * outcome. FakeCollection records each report, and hex() turns reports into byte strings so
 * expectations read as hex. ApplyTest logs reports, desktop changes (RecordingPointer), config.ini
 * writes (CountingStore) and the finished callback into one events list, so order across all four
 * can be checked. Table-driven cases each use a FreshChannel, so a device holds only that case's
 * reports. Further cases cover failures, a send queue on another thread, stopping, applying
 * without saving, and values corrected into range.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <future>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "core/device/applied_functions.hpp"
#include "core/device/apply_settings.hpp"
#include "core/device/command_channel.hpp"
#include "core/device/send_queue.hpp"
#include "fake_hid.hpp"
#include "core/settings/settings_store.hpp"
#include "core/settings/settings_values.hpp"
#include "stand_in_pointer.hpp"
#include "test_support.hpp"

namespace kov {
namespace {

using test::Bytes;
using test::FakeCollection;
// The count as a size_t, for comparison with vector sizes.
constexpr auto kApplyReports = static_cast<std::size_t>(kApplyReportCount);

// A channel of its own on a fresh fake device, for one case of a table.
struct FreshChannel {
  // Attached with a report length of 8 bytes, like the fixture's channel.
  FreshChannel() { channel.attach(&device, 8); }
  FakeCollection device;
  CommandChannel channel;
};

// Each byte becomes two uppercase hex digits, separated by spaces: {0x07, 0x7A} gives "07 7A". b
// >> 4 is the high digit and b & 0xF the low one.
std::string hex(const Bytes& bytes) {
  std::string out;
  static constexpr char digits[] = "0123456789ABCDEF";
  for (std::uint8_t b : bytes) {
    if (!out.empty()) out += ' ';
    out += digits[b >> 4];
    out += digits[b & 0xF];
  }
  return out;
}

// ---- The channel ------------------------------------------------------------------------

TEST(CommandChannel, EachCommandWritesOnlyItsBytesAndLeftoversAreSent) {
  // One channel sends one command of each kind in turn. The expected bytes show each command
  // writing only its own bytes after its first two, and later reports keep the earlier key-state
  // bytes 06 07 08 09 where a command writes less. The fire-time report writes zeros over them.
  FakeCollection device;
  CommandChannel channel;
  channel.attach(&device, 8);
  const HeldKeys keys{4, 5, 6, 7, 8, 9};
  ASSERT_EQ(channel.sendDpiLevel(1, 2, 7, 0x0B), SendResult::Sent);
  (void)channel.sendKeyState(keys);
  (void)channel.sendMouseButtonState(0xFE);
  (void)channel.sendConsumerKey(0x0192);
  (void)channel.sendDriverExit();
  (void)channel.sendWheelStatus(0x101);
  (void)channel.sendLedStatus(7);
  (void)channel.sendButtonFunction(5, 11);
  (void)channel.sendFireTime(37);
  (void)channel.sendDpiLevel(0x1C2, 3, 13, 0x0F);  // only the low byte of the level counts

  const std::vector<std::string> expected{
      "07 09 41 7A 0B 00 00 00", "07 15 04 05 06 07 08 09", "07 16 04 FE 06 07 08 09", "07 17 01 92 06 07 08 09",
      "07 20 00 00 06 07 08 09", "07 11 01 00 06 07 08 09", "07 13 3F 17 06 07 08 09", "07 10 05 0B 06 07 08 09",
      "07 12 00 25 00 00 00 00", "07 09 02 DB 0F 00 00 00",
  };
  const auto sent = device.reportBytes();
  ASSERT_EQ(sent.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(hex(sent[i]), expected[i]) << "report " << i;
}

TEST(CommandChannel, SendsTheFeatureLengthCappedAtTheBufferAndSkipsWithoutACollection) {
  FakeCollection device;
  CommandChannel channel;
  // Before attach there is no collection, so the send is Skipped and nothing is recorded.
  EXPECT_EQ(channel.sendDriverExit(), SendResult::Skipped);
  channel.attach(&device, 64);
  (void)channel.sendDriverExit();
  // A feature length of 300 is capped at kMaxReportBytes, while 64 is sent as 64 bytes. Detaching
  // with nullptr makes sends Skipped again, so only two reports are recorded.
  channel.attach(&device, 300);
  (void)channel.sendDriverExit();
  channel.attach(nullptr, 8);
  EXPECT_EQ(channel.sendDriverExit(), SendResult::Skipped);
  const auto sent = device.reportBytes();
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].size(), 64u);
  EXPECT_EQ(sent[1].size(), kMaxReportBytes);
}

TEST(CommandChannel, ReportsFromTwoThreadsNeverMix) {
  FakeCollection device;
  CommandChannel channel;
  channel.attach(&device, 8);
  // Both commands write bytes 2..7, so a report filled by both would show it.
  std::jthread keys([&] {
    for (int i = 0; i < 300; ++i) (void)channel.sendKeyState({1, 2, 3, 4, 5, 6});
  });
  std::jthread fire([&] {
    for (int i = 0; i < 300; ++i) (void)channel.sendFireTime(0x0102);
  });
  keys.join();
  fire.join();
  const auto sent = device.reportBytes();
  ASSERT_EQ(sent.size(), 600u);
  for (const Bytes& report : sent) {
    const std::string h = hex(report);
    ASSERT_TRUE(h == "07 15 01 02 03 04 05 06" || h == "07 12 01 02 00 00 00 00") << h;
  }
}

// ---- The apply step ---------------------------------------------------------------------

// A desktop on the tool's own scales that logs each write among the reports.
class RecordingPointer : public test::StandInPointer {
 public:
  explicit RecordingPointer(std::vector<std::string>& events) { log = &events; }
};

// The real files, with the replacements counted (each one a sync on disk); the settings file's
// logged among the reports, and refused while `failing` is set.
class CountingStore : public StdFileStore {
 public:
  explicit CountingStore(std::vector<std::string>& events) : events_(events) {}
  // Every replacement is counted per path. Only config.ini is logged, and while failing is set it
  // returns WriteProblem::Full without touching the file.
  [[nodiscard]] WriteCheck replace(const std::string& path, std::string_view bytes) override {
    ++replacements[path];
    if (!path.ends_with("config.ini")) return StdFileStore::replace(path, bytes);
    events_.push_back(failing ? "write refused" : "write");
    if (failing) return {WriteProblem::Full, {}};
    return StdFileStore::replace(path, bytes);
  }
  std::map<std::string, int> replacements;
  std::atomic<bool> failing{false};

 private:
  std::vector<std::string>& events_;
};

class ApplyTest : public ::testing::Test {
 public:  // the cases of a table reach the fixture too
  void SetUp() override {
    // The user folder is the temporary folder, the current configuration is 3, the settings start
    // from the built-in defaults, and the channel is attached with 8-byte reports.
    runtime.paths.userFolder = dir.path().string();
    runtime.currentConfig = 3;
    restoreBuiltInDefaults(s);
    channel.attach(&device, 8);
  }

  // The apply on one thread; returns the outcome it finished with.
  ApplyOutcome apply(ApplyTargets targets) {
    // Wraps the finished callback to log "finished" and keep its outcome. It then checks that the
    // callback's outcome agrees with runApply's returned one on three fields and returns the
    // callback's.
    std::optional<ApplyOutcome> finished;
    targets.finished = [&](const ApplyOutcome& outcome) {
      events.push_back("finished");
      finished = outcome;
    };
    const ApplyOutcome now = runApply(s, runtime, ini, targets);
    EXPECT_TRUE(finished.has_value());
    if (!finished) return now;
    EXPECT_EQ(finished->repairedLeftClick, now.repairedLeftClick);
    EXPECT_EQ(finished->correctedKeys, now.correctedKeys);
    EXPECT_EQ(finished->filesSaved.problem, now.filesSaved.problem);
    return *finished;
  }
  // Targets are channel, session, a poster, a stopping check and finished. With the poster and
  // stopping check left empty, the reports go out on this thread during runApply.
  ApplyOutcome apply(CommandChannel& to) { return apply(ApplyTargets{to, session, {}, {}, {}}); }
  ApplyOutcome apply() { return apply(channel); }
  [[nodiscard]] int configWrites() { return store.replacements[runtime.configFilePath()]; }
  [[nodiscard]] std::string configText() const { return test::readFile(runtime.configFilePath()); }
  // Returns the text from the "[ConfigN]" header up to the next '[' or the end of the file, with
  // trailing line ends stripped. The +9 skips a header with a one-digit n, such as "[Config6]".
  [[nodiscard]] std::string section(int n) const {
    const std::string text = configText();
    const auto start = text.find("[Config" + std::to_string(n) + "]");
    if (start == std::string::npos) return {};
    std::string body = text.substr(start + 9, text.find('[', start + 1) - start - 9);
    while (!body.empty() && (body.back() == '\r' || body.back() == '\n')) body.pop_back();
    return body;
  }

  test::TempDir dir;
  std::vector<std::string> events;
  // Declaration order matters: store is built before ini, which writes through it. pointer is
  // built before session, which uses both it and ini.
  CountingStore store{events};
  IniFiles ini{store};
  RuntimeState runtime;
  MouseSettings s;
  FakeCollection device;
  CommandChannel channel;
  RecordingPointer pointer{events};
  // The session keeps its own file in the temporary folder.
  DesktopPointerSession session{pointer, ini, dir.file("desktop-pointer.ini")};
};

TEST_F(ApplyTest, TheDefaultsSendTheWireTableReportByReport) {
  // The default configuration's 13 reports in sending order: six button slots, the wheel, four DPI
  // levels, lighting and fire time.
  const std::pair<const char*, const char*> table[] = {
      {"slot 0", "07 10 01 01 00 00 00 00"},       {"slot 1", "07 10 02 02 00 00 00 00"},
      {"slot 2", "07 10 03 03 00 00 00 00"},       {"slot 3", "07 10 05 05 00 00 00 00"},
      {"slot 4", "07 10 04 04 00 00 00 00"},       {"slot 5", "07 10 06 06 00 00 00 00"},
      {"wheel status", "07 11 00 00 00 00 00 00"}, {"DPI level 0", "07 09 40 48 0F 00 00 00"},
      {"DPI level 1", "07 09 40 69 0F 00 00 00"},  {"DPI level 2", "07 09 40 7A 0F 00 00 00"},
      {"DPI level 3", "07 09 40 DB 0F 00 00 00"},  {"lighting", "07 13 3F 10 0F 00 00 00"},
      {"fire time", "07 12 00 06 00 00 00 00"},
  };
  const ApplyOutcome outcome = apply();
  EXPECT_FALSE(outcome.repairedLeftClick);
  EXPECT_EQ(outcome.failedSends, 0);
  // filesSaved converts to true when no write problem was met.
  EXPECT_TRUE(outcome.filesSaved);
  const auto sent = device.reportBytes();
  ASSERT_EQ(sent.size(), std::size(table));
  for (std::size_t i = 0; i < sent.size(); ++i) EXPECT_EQ(hex(sent[i]), table[i].second) << table[i].first;
}

TEST_F(ApplyTest, SettingsLandInTheirBytes) {
  struct Case {
    const char* what;
    std::function<void(MouseSettings&)> edit;
    std::vector<std::pair<std::size_t, std::string>> reports;  // index in sending order, bytes
  };
  // Each listed function code put on slot 1 must reach the mouse as 0 in the slot's fourth byte.
  const auto toolRunOnSlot1 = [](std::int32_t code) {
    return Case{"tool-run or unknown function sent as 0",
                [code](MouseSettings& m) { m.buttonFunction[1] = code; },
                {{1, "07 10 02 00 00 00 00 00"}}};
  };
  const Case cases[] = {
      toolRunOnSlot1(41),
      toolRunOnSlot1(52),
      toolRunOnSlot1(31),
      toolRunOnSlot1(21),
      toolRunOnSlot1(39),
      toolRunOnSlot1(40),
      {"DPI functions",
       [](MouseSettings& m) {
         m.buttonFunction[2] = 15;
         m.buttonFunction[4] = 16;
       },
       {{2, "07 10 03 0B 00 00 00 00"}, {4, "07 10 04 0C 00 00 00 00"}}},
      {"fire time 7", [](MouseSettings& m) { m.fireTime = 7; }, {{12, "07 12 00 00 00 00 00 00"}}},
      {"fire time 8", [](MouseSettings& m) { m.fireTime = 8; }, {{12, "07 12 00 01 00 00 00 00"}}},
      {"fire time 300", [](MouseSettings& m) { m.fireTime = 300; }, {{12, "07 12 00 25 00 00 00 00"}}},
      {"enable mask",
       [](MouseSettings& m) {
         m.dpiLevelEnabled = {1, 1, 0, 1};
       },
       {{7, "07 09 40 48 0B 00 00 00"},
        {8, "07 09 40 69 0B 00 00 00"},
        {9, "07 09 40 7A 0B 00 00 00"},
        {10, "07 09 40 DB 0B 00 00 00"},
        {11, "07 13 3F 10 0B 00 00 00"}}},
      {"DPI step 3 on level 3", [](MouseSettings& m) { m.dpiStep[3] = 3; }, {{10, "07 09 40 BB 0F 00 00 00"}}},
      {"DPI level 2",
       [](MouseSettings& m) { m.dpiLevel = 2; },
       {{7, "07 09 42 48 0F 00 00 00"}, {10, "07 09 42 DB 0F 00 00 00"}}},
      {"wheel status", [](MouseSettings& m) { m.wheelStatus = 0x101; }, {{6, "07 11 01 00 00 00 00 00"}}},
      {"lighting 3", [](MouseSettings& m) { m.ledMode = 3; }, {{11, "07 13 3F 17 0F 00 00 00"}}},
  };
  // Defaults are restored before each edit, so one case's change does not carry into the next.
  // Only the listed report indexes are checked.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FreshChannel fresh;
    restoreBuiltInDefaults(s);
    c.edit(s);
    (void)apply(fresh.channel);
    const auto sent = fresh.device.reportBytes();
    ASSERT_EQ(sent.size(), kApplyReports);
    for (const auto& [index, bytes] : c.reports) EXPECT_EQ(hex(sent[index]), bytes) << "report " << index;
  }
}

TEST_F(ApplyTest, KeepsTheAppliedValuesForThePlaybackAndThePages) {
  // Slots get these function codes, and the DPI steps, lighting mode and pointer speed are set, so
  // the values runApply keeps for playback and the pages can be compared with what it derived.
  const std::int32_t functions[] = {1, 6, 15, 16, 17, 41};
  for (int i = 0; i < kButtonSlots; ++i) s.buttonFunction[i] = functions[i];
  s.dpiStep = {4, 3, 0, 9};
  s.ledMode = 2;
  s.pointerSpeed = 9;
  (void)apply();
  std::array<std::int32_t, kButtonSlots> reportsDpi{};
  for (int i = 0; i < kButtonSlots; ++i) reportsDpi[i] = s.slotReportsDpi[i].load();
  EXPECT_EQ(reportsDpi, (std::array<std::int32_t, kButtonSlots>{0, 1, 1, 1, 0, 0}));
  EXPECT_EQ(s.appliedDpiCode, (std::array<std::uint8_t, kDpiLevels>{13, 11, 4, 13}));
  EXPECT_EQ(s.appliedLedMode.load(), 2);
  EXPECT_EQ(s.appliedMouseSpeed, 18);
}

TEST_F(ApplyTest, RunsItsStepsInOrderAndWritesTheFileOnceAfterThem) {
  // For each report the fake device logs its command byte (byte 1) and asserts the file has not
  // yet been written.
  device.onSend([this](std::size_t index) {
    const auto sent = device.reportBytes();
    events.push_back("report " + hex({sent[index][1]}));
    EXPECT_EQ(configWrites(), 0) << "the file is written after the last report";
  });
  (void)apply();
  // CurConfig, [Config6] and [Config3] all go out in a single replacement.
  EXPECT_EQ(configWrites(), 1) << "CurConfig, configuration 6 and configuration 3 in one write";
  EXPECT_NE(configText().find("CurConfig=3"), std::string::npos);
  EXPECT_NE(section(6).find("K0=1"), std::string::npos);
  // The reports in the wire order, the desktop, the one write, then the outcome.
  const std::vector<std::string> expected{"report 10", "report 10", "report 10", "report 10", "report 10", "report 10",
                                          "report 11", "report 09", "report 09", "report 09", "report 09", "report 13",
                                          "report 12", "speed 8",   "lines 3",   "write",     "finished"};
  // The expected order is all reports, the desktop's speed then lines, the one file write, then
  // "finished".
  EXPECT_EQ(events, expected);
  EXPECT_EQ(std::count_if(events.begin(), events.end(), [](const auto& e) { return e.starts_with("report"); }),
            kApplyReportCount);
  // The last report logged carries kApplyLastCommand.
  EXPECT_EQ(events[kApplyReportCount - 1], "report " + hex({kApplyLastCommand}));
  EXPECT_EQ(section(3), section(6));
  EXPECT_NE(section(3).find("DPI_SPEED=4"), std::string::npos);
}

TEST_F(ApplyTest, ADesktopSettingIsChangedOnlyWhenItsQueryAnswers) {
  // With the speed query unanswered, no speed is set and appliedMouseSpeed stays 0. The lines
  // setting is still applied once.
  pointer.speed.reset();
  (void)apply();
  EXPECT_EQ(std::count(events.begin(), events.end(), "lines 3"), 1);
  EXPECT_EQ(std::count_if(events.begin(), events.end(), [](const auto& e) { return e.starts_with("speed"); }), 0);
  EXPECT_EQ(s.appliedMouseSpeed, 0);

  // Then the other way round: speed answers, lines does not.
  events.clear();
  pointer.speed = 10;
  pointer.lines.reset();
  (void)apply();
  EXPECT_EQ(std::count(events.begin(), events.end(), "speed 8"), 1);
  EXPECT_EQ(std::count_if(events.begin(), events.end(), [](const auto& e) { return e.starts_with("lines"); }), 0);
}

TEST_F(ApplyTest, WithoutTheMouseTheFilesAndTheDesktopStillChange) {
  // With no collection each send is skipped, not failed, so failedSends is 0. The file and the
  // desktop are still changed.
  channel.attach(nullptr, 0);
  const ApplyOutcome outcome = apply();
  EXPECT_EQ(outcome.failedSends, 0);
  EXPECT_TRUE(outcome.filesSaved);
  EXPECT_TRUE(device.reportBytes().empty());
  EXPECT_NE(configText().find("CurConfig=3"), std::string::npos);
  EXPECT_NE(section(6), "");
  EXPECT_EQ(section(3), section(6));
  EXPECT_EQ(std::count(events.begin(), events.end(), "speed 8"), 1);
}

TEST_F(ApplyTest, RefusedReportsAreCountedAndTheRestStillSent) {
  // Every send fails, and each failure is counted both in the outcome and by the channel. Every
  // report is still attempted, and the sections are still saved alike.
  device.setSendsSucceed(false);
  const ApplyOutcome outcome = apply();
  EXPECT_EQ(outcome.failedSends, kApplyReportCount);
  EXPECT_EQ(channel.failedSends(), static_cast<std::uint64_t>(kApplyReportCount));
  EXPECT_EQ(device.reportBytes().size(), kApplyReports);
  EXPECT_EQ(section(3), section(6));
}

TEST_F(ApplyTest, FailedReportsNameTheSettingsTheyCarried) {
  // Sending order: six buttons (0-5), wheel (6), four DPI levels (7-10), lighting (11), fire (12).
  const struct {
    std::vector<std::size_t> failing;
    ApplyGroups groups;
  } cases[] = {
      {{}, 0},
      {{3}, kApplyButtonFunctions},
      {{6, 10}, kApplyWheelStatus | kApplyDpiLevels},
      {{11, 12}, kApplyLighting | kApplyFireTime},
  };
  for (const auto& c : cases) {
    FreshChannel fresh;
    fresh.device.failSends(c.failing);
    const ApplyOutcome outcome = apply(fresh.channel);
    EXPECT_EQ(outcome.failedGroups, c.groups);
    EXPECT_EQ(outcome.failedSends, static_cast<int>(c.failing.size()));
    EXPECT_EQ(fresh.device.reportBytes().size(), kApplyReports) << "every report is still attempted";
  }
}

TEST_F(ApplyTest, TheReportsCanGoOutOnAnotherThreadWhileTheFileIsWritten) {
  // SendQueue runs the posted reports on its own thread and then afterReports, which delivers the
  // outcome.
  SendQueue sends;
  // The mouse takes its time: the file is written before the reports are all out.
  device.delaySend(0, std::chrono::milliseconds(100));
  std::promise<ApplyOutcome> finished;
  const ApplyTargets targets{channel, session,
                             [&](std::function<void()> reports, std::function<void()> afterReports) {
                               sends.post(std::move(reports), std::move(afterReports));
                             },
                             [&] { return sends.stopping(); },
                             [&](const ApplyOutcome& outcome) { finished.set_value(outcome); }};
  const ApplyOutcome now = runApply(s, runtime, ini, targets);
  EXPECT_TRUE(now.filesSaved);
  EXPECT_EQ(configWrites(), 1);
  EXPECT_EQ(section(3), section(6));
  std::future<ApplyOutcome> done = finished.get_future();
  ASSERT_EQ(done.wait_for(std::chrono::seconds(30)), std::future_status::ready);
  const ApplyOutcome outcome = done.get();
  EXPECT_EQ(outcome.failedGroups, 0);
  EXPECT_TRUE(outcome.filesSaved);
  EXPECT_EQ(device.reportBytes().size(), kApplyReports);
}

TEST_F(ApplyTest, AFailureStopsNothingElseAndTheOutcomeNamesIt) {
  struct Case {
    const char* what;
    std::function<void(ApplyTest&, FakeCollection&)> fault;
    int failedSends;
    WriteProblem filesSaved;  // the failed write's reason, as the outcome carries it
    bool desktopSet;
  };
  const Case cases[] = {
      {"the desktop does not answer",
       [](ApplyTest& t, FakeCollection&) {
         t.pointer.speed.reset();
         t.pointer.lines.reset();
       },
       0, WriteProblem::None, false},
      {"the mouse refuses a report", [](ApplyTest&, FakeCollection& mouse) { mouse.failSends({0}); }, 1,
       WriteProblem::None, true},
      {"the file is not written", [](ApplyTest& t, FakeCollection&) { t.store.failing = true; }, 0, WriteProblem::Full,
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FreshChannel fresh;
    // The fixture is shared by all cases, so the store, the pointer's answers, the events and the
    // settings are reset before each fault is applied.
    store.failing = false;
    pointer.speed = 10;
    pointer.lines = 3;
    events.clear();
    restoreBuiltInDefaults(s);
    c.fault(*this, fresh.device);
    const ApplyOutcome outcome = apply(fresh.channel);
    EXPECT_EQ(fresh.device.reportBytes().size(), kApplyReports) << "every report is still sent";
    EXPECT_EQ(outcome.failedSends, c.failedSends);
    EXPECT_EQ(outcome.filesSaved.problem, c.filesSaved);
    EXPECT_EQ(std::count(events.begin(), events.end(), "speed 8"), c.desktopSet ? 1 : 0);
    // Whatever failed, every report is sent and "finished" is the last event.
    EXPECT_EQ(events.back(), "finished");
  }
}

TEST_F(ApplyTest, OnceTheToolIsEndingTheReportsLeftAreSkippedButTheFileIsStillWritten) {
  int asked = 0;
  bool finished = false;
  // The stopping check answers true from its eighth call on. Seven reports go out, finished is
  // never called, and the file is still written.
  const ApplyOutcome now =
      runApply(s, runtime, ini,
               {channel, session, {}, [&] { return ++asked > 7; }, [&](const ApplyOutcome&) { finished = true; }});
  EXPECT_TRUE(now.filesSaved);
  EXPECT_EQ(device.reportBytes().size(), 7u);
  EXPECT_FALSE(finished) << "nobody is left to tell";
  EXPECT_EQ(section(3), section(6));
}

TEST_F(ApplyTest, WithoutSavingNoFileIsWrittenButTheMouseAndTheDesktopFollow) {
  // With ApplySaving::Leave the file is not written. The repaired left click and the corrected
  // fire time still shape the reports, and finished is called.
  s.buttonFunction[0] = 2;  // no left click: repaired in what is sent
  s.fireTime = 9999;
  bool finished = false;
  const ApplyOutcome now = runApply(
      s, runtime, ini, {channel, session, {}, {}, [&](const ApplyOutcome&) { finished = true; }}, ApplySaving::Leave);
  EXPECT_TRUE(now.repairedLeftClick);
  EXPECT_EQ(now.correctedKeys, std::vector<std::string_view>{"FIRE_TIME"});
  EXPECT_TRUE(finished);
  EXPECT_EQ(configWrites(), 0);
  const auto sent = device.reportBytes();
  ASSERT_EQ(sent.size(), kApplyReports);
  EXPECT_EQ(hex(sent[0]), "07 10 01 01 00 00 00 00");
  EXPECT_EQ(hex(sent.back()), "07 12 00 25 00 00 00 00");
  EXPECT_EQ(std::count(events.begin(), events.end(), "speed 8"), 1);
}

TEST_F(ApplyTest, AConfigurationWithoutLeftClickIsRepairedBeforeAnythingIsSentOrSaved) {
  // Every slot is a right click except slot 3, so slot 0 is given kLeftClickFunction before
  // sending. Both the repaired K0 and the untouched K3 are saved.
  for (auto& f : s.buttonFunction) f = 2;  // every slot a right click
  s.buttonFunction[3] = 41;
  const ApplyOutcome outcome = apply();
  EXPECT_TRUE(outcome.repairedLeftClick);
  EXPECT_EQ(s.buttonFunction[0], kLeftClickFunction);
  const auto sent = device.reportBytes();
  ASSERT_FALSE(sent.empty());
  EXPECT_EQ(hex(sent[0]), "07 10 01 01 00 00 00 00");
  EXPECT_NE(section(6).find("K0=1\r\n"), std::string::npos);
  EXPECT_NE(section(6).find("K3=41\r\n"), std::string::npos);
  EXPECT_EQ(section(3), section(6));
}

TEST_F(ApplyTest, ValuesTheWindowCannotSetAreSentAsTheNearestItCanAndSavedSo) {
  // The profile's factory section, where a function code without a meaning takes its code from.
  test::writeFile(runtime.configFilePath(), "[CfgReset3]\r\nK3=16\r\n");
  struct Case {
    const char* what;
    std::function<void(MouseSettings&)> edit;
    std::vector<std::string_view> keys;
    std::vector<std::pair<std::size_t, std::string>> reports;  // index in sending order, bytes
  };
  const Case cases[] = {
      {"K3=-100 (never function 0x9C)",
       [](MouseSettings& m) { m.buttonFunction[3] = -100; },
       {"K3"},
       {{3, "07 10 05 0C 00 00 00 00"}}},
      {"K1=7, a code without a meaning",
       [](MouseSettings& m) { m.buttonFunction[1] = 7; },
       {"K1"},
       {{1, "07 10 02 02 00 00 00 00"}}},
      {"DPI_LEVEL=9 (never 07 09 49)",
       [](MouseSettings& m) { m.dpiLevel = 9; },
       {"DPI_LEVEL"},
       {{7, "07 09 43 48 0F 00 00 00"}, {10, "07 09 43 DB 0F 00 00 00"}}},
      {"WHEEL_STATUS=7",
       [](MouseSettings& m) { m.wheelStatus = 7; },
       {"WHEEL_STATUS"},
       {{6, "07 11 01 00 00 00 00 00"}}},
      {"FIRE_TIME=-8 (never 07 12 FF FF)",
       [](MouseSettings& m) { m.fireTime = -8; },
       {"FIRE_TIME"},
       {{12, "07 12 00 00 00 00 00 00"}}},
      {"FIRE_TIME=9999", [](MouseSettings& m) { m.fireTime = 9999; }, {"FIRE_TIME"}, {{12, "07 12 00 25 00 00 00 00"}}},
      {"every DPI_SET_EN 0: the current level stays on",
       [](MouseSettings& m) {
         m.dpiLevelEnabled = {0, 0, 0, 0};
         m.dpiLevel = 1;
       },
       {"DPI_SET_EN1"},
       {{7, "07 09 41 48 02 00 00 00"}, {8, "07 09 41 69 02 00 00 00"}}},
      {"LED_STATUS=9", [](MouseSettings& m) { m.ledMode = 9; }, {"LED_STATUS"}, {{11, "07 13 3F 17 0F 00 00 00"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FreshChannel fresh;
    restoreBuiltInDefaults(s);
    c.edit(s);
    // The outcome names exactly the keys that were corrected.
    const ApplyOutcome outcome = apply(fresh.channel);
    EXPECT_EQ(outcome.correctedKeys, c.keys);
    const auto sent = fresh.device.reportBytes();
    ASSERT_EQ(sent.size(), kApplyReports);
    for (const auto& [index, bytes] : c.reports) EXPECT_EQ(hex(sent[index]), bytes) << "report " << index;
    // What was sent is what both sections now hold: the next apply has nothing to correct.
    EXPECT_EQ(section(3), section(6));
    // Reading section 3 back and checking the range again finds nothing to correct, so the saved
    // values already match what was sent.
    MouseSettings saved;
    loadSettings(ini, runtime.configFilePath(), 3, saved);
    EXPECT_TRUE(keepWithinSettableRange(saved, {}).empty());
  }
}

// Every path that sends settings to the mouse keeps what a file holds the same way: the apply
// that saves, the one that does not (a profile linked to an application), and the re-send of
// the applied buttons after a macro delete, which reads [Config6] as the file holds it. Values
// are read whole (never through their low byte), kept within range, and the left click stays.
TEST_F(ApplyTest, EverySenderKeepsTheFilesValuesWithinRangeAndTheLeftClick) {
  // buttonsOnly marks the re-send, which sends only the six button reports.
  struct Sender {
    const char* name;
    bool buttonsOnly;
    std::function<void(ApplyTest&, CommandChannel&)> send;
  };
  const Sender senders[] = {
      {"apply", false,
       [](ApplyTest& t, CommandChannel& to) {
         loadSettings(t.ini, t.runtime.configFilePath(), 3, t.s);
         (void)t.apply(to);
       }},
      {"apply without saving", false,
       [](ApplyTest& t, CommandChannel& to) {
         loadSettings(t.ini, t.runtime.configFilePath(), 3, t.s);
         (void)runApply(t.s, t.runtime, t.ini, {to, t.session, {}, {}, {}}, ApplySaving::Leave);
       }},
      {"re-send of the buttons on the mouse after a macro change", true,
       [](ApplyTest& t, CommandChannel& to) {
         // What the mouse carries is what an apply of the file's section sent (to another mouse
         // here); the re-send takes it from there, never from the file again.
         loadSettings(t.ini, t.runtime.configFilePath(), 3, t.s);
         // The apply goes to a separate channel, so `to` receives only the button re-send taken
         // from what that apply left in t.s.
         FreshChannel first;
         (void)runApply(t.s, t.runtime, t.ini, {first.channel, t.session, {}, {}, {}}, ApplySaving::Leave);
         AppliedFunctions onMouse;
         onMouse.take(t.s, 3);
         (void)sendApplyReports(onMouse.buttonReports(), kApplyButtonFunctions, to);
       }},
  };
  struct Case {
    const char* what;
    std::vector<std::pair<const char*, const char*>> values;   // key, as the file holds it
    std::vector<std::pair<std::size_t, std::string>> reports;  // index in sending order, bytes
  };
  const Case cases[] = {
      {"K0=-100: the factory function, never 0x9C", {{"K0", "-100"}}, {{0, "07 10 01 01 00 00 00 00"}}},
      {"K3=-100 takes profile 3's factory code", {{"K3", "-100"}}, {{3, "07 10 05 0C 00 00 00 00"}}},
      {"no slot with the left click: slot 0 gets it",
       {{"K0", "2"}, {"K1", "2"}, {"K2", "2"}, {"K3", "2"}, {"K4", "2"}, {"K5", "2"}},
       {{0, "07 10 01 01 00 00 00 00"}, {1, "07 10 02 02 00 00 00 00"}}},
      {"K2=259: whole, not its low byte 3", {{"K2", "259"}}, {{2, "07 10 03 03 00 00 00 00"}}},
      {"DPI_SET0=257: 3200 DPI, not 1200", {{"DPI_SET0", "257"}}, {{7, "07 09 40 D8 0F 00 00 00"}}},
      {"DPI_SET2=256: 3200 DPI, not 800", {{"DPI_SET2", "256"}}, {{9, "07 09 40 DA 0F 00 00 00"}}},
      {"LED_STATUS=256: mode 3, not off", {{"LED_STATUS", "256"}}, {{11, "07 13 3F 17 0F 00 00 00"}}},
      {"LED_STATUS=-253: off, not mode 3", {{"LED_STATUS", "-253"}}, {{11, "07 13 3F 10 0F 00 00 00"}}},
  };
  for (const Sender& sender : senders) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(sender.name) + ": " + c.what);
      // Each case starts over with the factory section. It saves defaults to section 3 and to
      // kAppliedConfig, then overwrites the listed keys in both with the raw text the case gives.
      test::writeFile(runtime.configFilePath(), "[CfgReset3]\r\nK3=16\r\n");
      MouseSettings defaults;
      restoreBuiltInDefaults(defaults);
      for (const int section : {3, kAppliedConfig}) {
        ASSERT_TRUE(saveSettings(ini, runtime.configFilePath(), section, defaults));
        for (const auto& [key, value] : c.values)
          ASSERT_TRUE(ini.setString(runtime.configFilePath(), configSectionName(section), key, value));
      }
      restoreBuiltInDefaults(s);
      FreshChannel fresh;
      sender.send(*this, fresh.channel);
      const auto sent = fresh.device.reportBytes();
      ASSERT_EQ(sent.size(), sender.buttonsOnly ? std::size_t{kButtonSlots} : kApplyReports);
      bool leftClick = false;
      // substr(9, 2) is the fourth byte of a report in hex ("07 10 01 01" has it at characters
      // 9-10). At least one button report must carry 01 there.
      for (std::size_t i = 0; i < kButtonSlots; ++i) leftClick |= hex(sent[i]).substr(9, 2) == "01";
      EXPECT_TRUE(leftClick) << "the mouse keeps a left click";
      for (const auto& [index, bytes] : c.reports) {
        // For the buttons-only sender, indexes 6 and above are not sent, so those expectations are
        // skipped.
        if (index >= sent.size()) continue;  // a report the sender does not send
        EXPECT_EQ(hex(sent[index]), bytes) << "report " << index;
      }
    }
  }
}

}  // namespace
}  // namespace kov
