/*
 * Exercises VirtualMouse, an in-process model of the mouse behind a HID backend. enumerate offers
 * a read and a write collection on one path. Feature reports sent on the write collection change a
 * DeviceState, which formatState prints for comparison, and are logged with time and a refused
 * flag. press and release produce 8-byte input reports queued for every collection open at the
 * time. unplug and cancelRead end blocked reads with Gone or Cancelled. Other tests cover state
 * kept in a file across runs and senders, reader and presses running on several threads at once.
 */
#include "platform/virtual_mouse/virtual_mouse.hpp"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <functional>
#include <future>
#include <sstream>
#include <thread>

#include <unistd.h>
#include <cstdio>

namespace kov {
namespace {

using vmouse::DeviceState;
using vmouse::formatState;

// Reads whitespace-separated hex numbers until the first one that does not parse. An empty string
// gives no bytes, and each value is cut to its low 8 bits.
std::vector<std::uint8_t> bytesOf(const std::string& hex) {
  std::vector<std::uint8_t> bytes;
  std::istringstream in(hex);
  unsigned value = 0;
  while (in >> std::hex >> value) bytes.push_back(static_cast<std::uint8_t>(value));
  return bytes;
}

// Looks the collection up on a fresh mouse, which relies on every VirtualMouse enumerating the
// same collections. Returns a default-constructed info when no usage page matches.
HidCollectionInfo collectionWith(std::uint16_t usagePage) {
  for (const HidCollectionInfo& info : VirtualMouse().enumerate()) {
    if (info.usagePage == usagePage) return info;
  }
  return {};
}

// Only the read usage page is opened for reading. A failed open is reported, and the returned
// pointer is then empty.
std::unique_ptr<HidCollection> openCollection(VirtualMouse& mouse, std::uint16_t usagePage) {
  auto result = mouse.open(collectionWith(usagePage), usagePage == kReadUsagePage);
  EXPECT_EQ(result.error, HidBackend::OpenError::None);
  return std::move(result.collection);
}

TEST(VirtualMouseCollections, EnumeratesBothCollectionsOfTheMouseOnOnePath) {
  VirtualMouse mouse;
  const auto infos = mouse.enumerate();
  ASSERT_EQ(infos.size(), 2U);
  for (const HidCollectionInfo& info : infos) {
    EXPECT_EQ(info.path, VirtualMouse::kPath);
    EXPECT_EQ(info.vendorId, kVendorId);
    EXPECT_EQ(info.productId, kProductId);
    EXPECT_EQ(info.usage, kCollectionUsage);
    EXPECT_EQ(info.inputReportLength, 8U);
    EXPECT_EQ(info.featureReportLength, 8U);
  }
  EXPECT_EQ(infos[0].usagePage, kReadUsagePage);
  EXPECT_EQ(infos[1].usagePage, kWriteUsagePage);

  // A copy of a real collection with only the usage changed fails to open. So does a copy with
  // only the path changed.
  HidCollectionInfo foreign = infos[1];
  foreign.usage = 2;
  EXPECT_EQ(mouse.open(foreign, false).error, HidBackend::OpenError::Failed);
  foreign = infos[1];
  foreign.path = "/dev/hidraw0";
  EXPECT_EQ(mouse.open(foreign, false).collection, nullptr);
}

// The reports of an apply of the tool's built-in defaults, in sending order.
const char* const kDefaultsApply[] = {
    "07 10 01 01 00 00 00 00", "07 10 02 02 00 00 00 00", "07 10 03 03 00 00 00 00", "07 10 05 05 00 00 00 00",
    "07 10 04 04 00 00 00 00", "07 10 06 06 00 00 00 00", "07 11 00 00 00 00 00 00", "07 09 40 48 0F 00 00 00",
    "07 09 40 69 0F 00 00 00", "07 09 40 7A 0F 00 00 00", "07 09 40 DB 0F 00 00 00", "07 13 3F 10 0F 00 00 00",
    "07 12 00 06 00 00 00 00",
};

// Sending the defaults to a mouse whose state was zeroed must rebuild exactly the factory state,
// which is what a default-constructed DeviceState holds.
TEST(VirtualMouseFeatureReports, DefaultsApplyGivesTheFactoryStateFromAZeroedMouse) {
  VirtualMouse mouse(vmouse::zeroedState());
  const auto out = openCollection(mouse, kWriteUsagePage);
  for (const char* hex : kDefaultsApply) EXPECT_TRUE(out->sendFeatureReport(bytesOf(hex))) << hex;

  EXPECT_EQ(formatState(mouse.state()),
            "button1=1\nbutton2=2\nbutton3=3\nbutton4=4\nbutton5=5\nbutton6=6\n"
            "dpi_codes=4,6,7,13\ndpi_enable_mask=15\ndpi_level=0\nled=0\nwheel=0\nfire=6\n"
            "held_keys=0,0,0,0,0,0\nbuttons=255\nconsumer=0\ndriver_exit=0\nplugged=1\n");
  EXPECT_EQ(formatState(mouse.state()), formatState(DeviceState{}));

  const ReportLog log = mouse.reports();
  ASSERT_EQ(log.entries.size(), std::size(kDefaultsApply));
  for (std::size_t i = 0; i < log.entries.size(); ++i) {
    EXPECT_EQ(log.entries[i].bytes, bytesOf(kDefaultsApply[i]));
    EXPECT_FALSE(log.entries[i].refused);
    if (i > 0) {
      // Log timestamps never go backwards between consecutive entries.
      EXPECT_GE(log.entries[i].micros, log.entries[i - 1].micros);
    }
  }
}

// change is applied to a factory DeviceState to give the state expected after the report.
struct FeatureCase {
  const char* name;
  const char* report;
  std::function<void(DeviceState&)> change;  // what the report does to the factory state
};

// Each case uses a fresh factory-state mouse. A case whose change does nothing expects the report
// to be accepted, since the send must still return true, while the state stays unchanged.
TEST(VirtualMouseFeatureReports, EachCommandSetsItsPartOfTheState) {
  const FeatureCase cases[] = {
      {"button function", "07 10 03 0B 00 00 00 00", [](DeviceState& s) { s.buttonFunction[2] = 11; }},
      {"button 0 does not exist", "07 10 00 0B 00 00 00 00", [](DeviceState&) {}},
      {"button 7 does not exist", "07 10 07 0B 00 00 00 00", [](DeviceState&) {}},
      {"dpi level, code and mask", "07 09 42 BB 0B 00 00 00",
       [](DeviceState& s) {
         // Expected result of "07 09 42 BB 0B" per the case name: the level, the code of the
         // fourth DPI slot and the enable mask.
         s.dpiLevel = 2;
         s.dpiCode[3] = 11;
         s.dpiEnableMask = 0x0B;
       }},
      {"dpi bytes out of range keep level and codes", "07 09 47 35 0F 00 00 00",
       [](DeviceState& s) { s.dpiEnableMask = 0x0F; }},
      {"wheel status", "07 11 01 00 00 00 00 00", [](DeviceState& s) { s.wheel = 1; }},
      {"fire value high and low byte", "07 12 01 25 00 00 00 00", [](DeviceState& s) { s.fire = 0x0125; }},
      {"lighting", "07 13 3F 17 0F 00 00 00", [](DeviceState& s) { s.led = 7; }},
      {"lighting below its base", "07 13 3F 05 0F 00 00 00", [](DeviceState&) {}},
      {"held keys", "07 15 04 05 06 07 08 09", [](DeviceState& s) { s.heldKeys = {4, 5, 6, 7, 8, 9}; }},
      {"mouse buttons", "07 16 00 FE 00 00 00 00", [](DeviceState& s) { s.buttons = 0xFE; }},
      {"consumer key", "07 17 01 92 00 00 00 00", [](DeviceState& s) { s.consumer = 0x0192; }},
      {"driver exit", "07 20 00 00 00 00 00 00", [](DeviceState& s) { s.driverExit = true; }},
      {"unknown command", "07 33 01 02 03 04 05 06", [](DeviceState&) {}},
  };
  for (const FeatureCase& c : cases) {
    SCOPED_TRACE(c.name);
    VirtualMouse mouse;
    const auto out = openCollection(mouse, kWriteUsagePage);
    DeviceState expected;
    c.change(expected);
    EXPECT_TRUE(out->sendFeatureReport(bytesOf(c.report)));
    EXPECT_EQ(formatState(mouse.state()), formatState(expected));
  }
}

// A wrong report ID or a length other than 8, including an empty report, is refused. Each is still
// logged with its bytes exactly as sent, marked refused.
TEST(VirtualMouseFeatureReports, WrongIdOrLengthIsRefusedLoggedAndChangesNothing) {
  const char* const cases[] = {
      "08 10 01 0B 00 00 00 00",     // report id
      "00 10 01 0B 00 00 00 00",     // no report id
      "07 10 01 0B 00 00 00",        // one byte short
      "07 10 01 0B 00 00 00 00 00",  // one byte long
      "",                            // nothing
  };
  VirtualMouse mouse;
  const auto out = openCollection(mouse, kWriteUsagePage);
  for (const char* hex : cases) EXPECT_FALSE(out->sendFeatureReport(bytesOf(hex))) << hex;

  EXPECT_EQ(formatState(mouse.state()), formatState(DeviceState{}));
  const ReportLog log = mouse.reports();
  ASSERT_EQ(log.entries.size(), std::size(cases));
  for (std::size_t i = 0; i < log.entries.size(); ++i) {
    EXPECT_TRUE(log.entries[i].refused);
    EXPECT_EQ(log.entries[i].bytes, bytesOf(cases[i]));
  }

  mouse.clearReports();
  // clearReports empties the log.
  EXPECT_TRUE(mouse.reports().entries.empty());
}

TEST(VirtualMouseStateFile, KeepsTheStateAcrossRunsAsTheMouseKeepsItWithoutTheTool) {
  // The process ID in the name keeps concurrent test runs from sharing a file.
  const std::string path = ::testing::TempDir() + "kov-vmouse-state-" + std::to_string(::getpid());
  {
    VirtualMouse mouse(vmouse::zeroedState());
    mouse.keepStateIn(path);
    const auto out = openCollection(mouse, kWriteUsagePage);
    EXPECT_TRUE(out->sendFeatureReport(bytesOf("07 15 E0 E1 E2 04 00 00")));
    // The mouse is unplugged and then destroyed at the end of the block. Reading the file
    // afterwards models plugging the same mouse in again.
    mouse.unplug();
  }
  DeviceState expected = vmouse::zeroedState();
  expected.heldKeys = {0xE0, 0xE1, 0xE2, 0x04, 0, 0};
  EXPECT_EQ(formatState(VirtualMouse::loadStateFile(path)), formatState(expected)) << "plugged in again";
  std::remove(path.c_str());
  // With no file, the mouse starts in the factory state, not the zeroed one.
  EXPECT_EQ(VirtualMouse::loadStateFile(path), DeviceState{}) << "no file: a fresh mouse";
  // The held_keys list of two values, led=999, wheel=x and the unknown key button9 are each
  // ignored. Only fire=7 changes the default state.
  EXPECT_EQ(vmouse::parseState("held_keys=1,2\nled=999\nwheel=x\nbutton9=1\nfire=7\n"), [] {
    DeviceState s;
    s.fire = 7;
    return s;
  }()) << "malformed values keep the base";
}

// Button 6's function and the DPI state before a press of button 6, with the level expected after
// it.
struct DpiCase {
  std::uint8_t function;
  std::uint8_t mask;
  std::uint8_t level;
  std::uint8_t expected;
};

TEST(VirtualMousePresses, DpiButtonsMoveWithinTheEnabledLevelsAndReportTheLevel) {
  // A mask bit enables a level, bit 0 being level 0. With mask 0b1011, levels 0, 1 and 3 are
  // enabled, so a press at level 1 moves to 3 for both cycle and up. With mask 0b0100, cycle lands
  // on level 2 even from level 0, which is not enabled.
  const DpiCase cases[] = {
      // cycle: upward through the enabled levels, round to the lowest
      {6, 0b1111, 0, 1},
      {6, 0b1111, 3, 0},
      {6, 0b1011, 1, 3},
      {6, 0b1011, 3, 0},
      {6, 0b0110, 2, 1},
      {6, 0b0100, 2, 2},
      {6, 0b0100, 0, 2},
      // up: the next enabled level above, staying at the top
      {11, 0b1111, 0, 1},
      {11, 0b1011, 1, 3},
      {11, 0b1111, 3, 3},
      {11, 0b0011, 1, 1},
      // down: the next enabled level below, staying at the bottom
      {12, 0b1111, 3, 2},
      {12, 0b1011, 3, 1},
      {12, 0b1111, 0, 0},
      {12, 0b1100, 2, 2},
      // nothing enabled: the level stays
      {6, 0, 1, 1},
      {11, 0, 1, 1},
      {12, 0, 1, 1},
  };
  for (const DpiCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << "function " << int{c.function} << " mask " << int{c.mask} << " level "
                                      << int{c.level});
    DeviceState initial;
    // Index 5 is button 6, the button pressed below.
    initial.buttonFunction[5] = c.function;
    initial.dpiEnableMask = c.mask;
    initial.dpiLevel = c.level;
    VirtualMouse mouse(initial);
    const ButtonEventResult result = mouse.press(6);
    ASSERT_EQ(result.status, ButtonEventResult::Status::Sent);
    // The new level is carried in the third byte of the input report.
    EXPECT_EQ(result.report, (vmouse::Report{0, 0xF6, c.expected, 0, 0, 0, 0, 0}));
    EXPECT_EQ(mouse.state().dpiLevel, c.expected);
  }
}

TEST(VirtualMousePresses, OtherFunctionsReportZeroAndReleasesReport0x80) {
  DeviceState initial;
  initial.dpiLevel = 2;
  // Button 1 holds a DPI function. The release of button 1 below must leave the level at 2 and
  // still report 0x80.
  initial.buttonFunction[0] = 6;  // a DPI button: its release still changes nothing
  VirtualMouse mouse(initial);
  EXPECT_EQ(mouse.press(4).report, (vmouse::Report{0, 0xF4, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(mouse.release(4).report, (vmouse::Report{0, 0xF4, 0x80, 0, 0, 0, 0, 0}));
  EXPECT_EQ(mouse.release(1).report, (vmouse::Report{0, 0xF1, 0x80, 0, 0, 0, 0, 0}));
  EXPECT_EQ(mouse.state().dpiLevel, 2);
  // Only buttons 1 to 6 exist: pressing 0 or 7 sends nothing.
  EXPECT_EQ(mouse.press(0).status, ButtonEventResult::Status::NoSuchButton);
  EXPECT_EQ(mouse.press(7).status, ButtonEventResult::Status::NoSuchButton);
}

// The members are initialised in declaration order, so mouse_ exists before both collections are
// opened on it.
class VirtualMouseReads : public ::testing::Test {
 protected:
  // Starts a read on another thread; the future is ready when it returns.
  std::future<std::pair<InputRead, vmouse::Report>> readAsync(HidCollection& collection) {
    // The collection is captured by reference and must outlive the future. Every test waits for
    // its result through get.
    return std::async(std::launch::async, [&collection] {
      vmouse::Report buffer{};
      const InputRead read = collection.readInputReport(buffer);
      return std::pair{read, buffer};
    });
  }

  // A read that returns within this time was not blocked. (Only a wrong result can fail here,
  // never a slow machine: a blocked read stays blocked however long one waits.)
  static constexpr auto kBlocked = std::chrono::milliseconds(50);

  VirtualMouse mouse_;
  std::unique_ptr<HidCollection> in_ = openCollection(mouse_, kReadUsagePage);
  std::unique_ptr<HidCollection> out_ = openCollection(mouse_, kWriteUsagePage);
};

TEST_F(VirtualMouseReads, ABlockedReadReturnsThePressedButton) {
  auto pending = readAsync(*in_);
  // Not ready after 50 ms means the read is blocked waiting for a report.
  ASSERT_EQ(pending.wait_for(kBlocked), std::future_status::timeout);
  (void)mouse_.press(5);
  const auto [read, report] = pending.get();
  EXPECT_EQ(read.status, InputRead::Status::Report);
  EXPECT_EQ(read.length, 8U);
  EXPECT_EQ(report, (vmouse::Report{0, 0xF5, 0, 0, 0, 0, 0, 0}));
}

TEST_F(VirtualMouseReads, EveryOpenCollectionGetsReportsThatArriveWhileItIsOpen) {
  (void)mouse_.press(1);
  // `late` opened between the press and the release, so its queue holds only the release (0x80).
  // in_ holds both reports.
  const auto late = openCollection(mouse_, kReadUsagePage);  // the press came before it opened
  (void)mouse_.release(1);

  vmouse::Report buffer{};
  ASSERT_EQ(in_->readInputReport(buffer).status, InputRead::Status::Report);
  EXPECT_EQ(buffer[2], 0x00);
  ASSERT_EQ(in_->readInputReport(buffer).status, InputRead::Status::Report);
  EXPECT_EQ(buffer[2], 0x80);
  ASSERT_EQ(late->readInputReport(buffer).status, InputRead::Status::Report);
  EXPECT_EQ(buffer[2], 0x80);

  // A short buffer takes the front of the report.
  (void)mouse_.press(3);
  // Two bytes take the report ID 0 and the button byte 0xF3, and the read reports a length of 2.
  std::array<std::uint8_t, 2> shortBuffer{};
  const InputRead read = in_->readInputReport(shortBuffer);
  EXPECT_EQ(read.length, 2U);
  EXPECT_EQ(shortBuffer, (std::array<std::uint8_t, 2>{0, 0xF3}));
}

TEST_F(VirtualMouseReads, UnplugEndsABlockedReadAsGoneAndFailsEverythingAfter) {
  auto pending = readAsync(*in_);
  ASSERT_EQ(pending.wait_for(kBlocked), std::future_status::timeout);
  mouse_.unplug();
  // The unplug wakes the blocked read, which returns Gone rather than a report.
  EXPECT_EQ(pending.get().first.status, InputRead::Status::Gone);

  vmouse::Report buffer{};
  EXPECT_EQ(in_->readInputReport(buffer).status, InputRead::Status::Gone);
  EXPECT_FALSE(out_->sendFeatureReport(bytesOf(kDefaultsApply[0])));
  // The failed send above was not logged.
  EXPECT_TRUE(mouse_.reports().entries.empty());  // a gone mouse receives nothing
  EXPECT_EQ(mouse_.press(1).status, ButtonEventResult::Status::Unplugged);
  EXPECT_TRUE(mouse_.enumerate().empty());
  EXPECT_EQ(mouse_.open(collectionWith(kReadUsagePage), true).error, HidBackend::OpenError::Gone);
  EXPECT_FALSE(mouse_.state().plugged);
}

TEST_F(VirtualMouseReads, CancelEndsThisCollectionsReadsOnly) {
  auto pending = readAsync(*in_);
  ASSERT_EQ(pending.wait_for(kBlocked), std::future_status::timeout);
  // Cancelling in_ wakes its blocked read with Cancelled.
  in_->cancelRead();
  EXPECT_EQ(pending.get().first.status, InputRead::Status::Cancelled);

  (void)mouse_.press(2);
  vmouse::Report buffer{};
  // The cancel lasts: a later read on in_ returns Cancelled even with a report queued.
  EXPECT_EQ(in_->readInputReport(buffer).status, InputRead::Status::Cancelled);
  // out_ was opened for writing, yet it still receives the press as an input report.
  EXPECT_EQ(out_->readInputReport(buffer).status, InputRead::Status::Report);
  EXPECT_EQ(buffer[1], 0xF2);
}

// The collection stays usable after the VirtualMouse object is destroyed, so it must not depend on
// the mouse object staying alive.
TEST_F(VirtualMouseReads, CollectionsOutliveTheMouseObject) {
  auto mouse = std::make_unique<VirtualMouse>();
  auto collection = openCollection(*mouse, kWriteUsagePage);
  mouse.reset();
  EXPECT_TRUE(collection->sendFeatureReport(bytesOf(kDefaultsApply[0])));
}

// 3 senders each send 300 feature reports, giving 900 log entries. Meanwhile 30 press and release
// pairs produce 60 input events, which must reach the reader in order, alternating 0x00 and 0x80.
TEST_F(VirtualMouseReads, SendersReaderAndControlRunAtOnce) {
  constexpr int kSenders = 3;
  constexpr int kSends = 300;
  // The reader stops after 60 events, which fit in its queue however slowly it reads.
  constexpr std::size_t kEvents = 60;  // within the reader's queue, whatever its pace

  auto reader = std::async(std::launch::async, [this] {
    std::vector<std::uint8_t> values;
    vmouse::Report buffer{};
    while (values.size() < kEvents && in_->readInputReport(buffer).status == InputRead::Status::Report) {
      values.push_back(buffer[2]);
    }
    return values;
  });
  std::vector<std::thread> senders;
  for (int t = 0; t < kSenders; ++t) {
    senders.emplace_back([this] {
      for (int i = 0; i < kSends; ++i) EXPECT_TRUE(out_->sendFeatureReport(bytesOf("07 16 00 FE 00 00 00 00")));
    });
  }
  for (std::size_t i = 0; i < kEvents / 2; ++i) {
    (void)mouse_.press(1);
    (void)mouse_.release(1);
  }
  for (std::thread& t : senders) t.join();
  EXPECT_EQ(mouse_.reports().entries.size(), static_cast<std::size_t>(kSenders * kSends));

  // A lost event would leave the reader waiting: end it rather than hang the test.
  if (reader.wait_for(std::chrono::seconds(10)) != std::future_status::ready) in_->cancelRead();
  const std::vector<std::uint8_t> values = reader.get();
  ASSERT_EQ(values.size(), kEvents);
  for (std::size_t i = 0; i < values.size(); ++i) EXPECT_EQ(values[i], i % 2 == 0 ? 0x00 : 0x80) << i;
}

}  // namespace
}  // namespace kov
