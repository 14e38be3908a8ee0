#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <initializer_list>
#include <span>

#include "core/device/wire_layout.hpp"

namespace kov::wire {
namespace {

using Report = std::array<std::uint8_t, kProtocolReportBytes>;

// Every case encodes to a report of its command that decodes to the same values; a report of
// another command, or one cut short, decodes to nothing.
template <class Message>
void expectRoundTrips(std::initializer_list<Message> cases) {
  for (const Message& sent : cases) {
    Report report{};
    sent.encode(report);
    SCOPED_TRACE(::testing::PrintToString(report));
    EXPECT_EQ(report[kReportIdByte], kFeatureReportId);
    EXPECT_EQ(commandOf(report), Message::kCommand);
    const auto read = Message::decode(report);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(*read, sent);

    Report other = report;
    other[kCommandByte] = static_cast<std::uint8_t>(Message::kCommand + 1);
    EXPECT_FALSE(Message::decode(other).has_value()) << "another command";
    other = report;
    other[kReportIdByte] = 0;
    EXPECT_FALSE(Message::decode(other).has_value()) << "not a feature report";
    EXPECT_FALSE(Message::decode(std::span(report).first(kCommandByte)).has_value()) << "cut short";
  }
}

TEST(WireLayout, DpiLevel) {
  // Levels in range, every code of the nibble, masks from none to all bits, and a current level
  // whose byte wraps past 0xFF.
  expectRoundTrips<DpiLevelReport>(
      {{0, 0, 0, 0x00}, {0, 0, 4, 0x0F}, {1, 2, 7, 0x0B}, {3, 3, 13, 0x0F}, {3, 7, 15, 0xFF}, {0xBF, 1, 11, 0x01}});
  // Bytes the mouse cannot place read as levels of 4 or more, never as one of its levels.
  Report report{kFeatureReportId, kCmdDpiLevel, 0x3F, 0x47, 0x0F};
  const auto read = DpiLevelReport::decode(report);
  ASSERT_TRUE(read.has_value());
  EXPECT_GE(read->currentLevel, kDeviceDpiLevels);
  EXPECT_GE(read->level, kDeviceDpiLevels);
}

TEST(WireLayout, ButtonFunction) { expectRoundTrips<ButtonFunctionReport>({{1, 1}, {6, 12}, {0, 0}, {255, 255}}); }

TEST(WireLayout, WheelStatus) { expectRoundTrips<WheelStatusReport>({{0}, {1}, {255}}); }

TEST(WireLayout, FireTime) { expectRoundTrips<FireTimeReport>({{0}, {1}, {0x25}, {0x0102}, {0xFFFF}}); }

TEST(WireLayout, LedStatus) {
  expectRoundTrips<LedStatusReport>({{0}, {3}, {7}, {0xEF}});
  // A code byte below the base is no lighting code.
  const Report report{kFeatureReportId, kCmdLedStatus, kLedParameter, kLedCodeBase - 1};
  EXPECT_FALSE(LedStatusReport::decode(report).has_value());
}

TEST(WireLayout, KeyState) {
  expectRoundTrips<KeyStateReport>(
      {{}, {{4, 0, 0, 0, 0, 0}}, {{4, 5, 6, 7, 8, 9}}, {{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}}});
}

TEST(WireLayout, MouseButtonState) {
  expectRoundTrips<MouseButtonStateReport>({{kMouseButtonsReleased},
                                            {static_cast<std::uint8_t>(~kMouseButtonLeft)},
                                            {static_cast<std::uint8_t>(kMouseButtonsReleased & ~kMouseButtonsAll)},
                                            {0}});
}

TEST(WireLayout, ConsumerKey) { expectRoundTrips<ConsumerKeyReport>({{0}, {0x00E9}, {0x0192}, {0xFFFF}}); }

TEST(WireLayout, DriverExit) {
  expectRoundTrips<DriverExitReport>({{}});
  Report report{};
  report.fill(0xAA);
  DriverExitReport{}.encode(report);
  EXPECT_EQ(report, (Report{kFeatureReportId, kCmdDriverExit, 0, 0, 0xAA, 0xAA, 0xAA, 0xAA}));
}

TEST(WireLayout, ButtonEvent) {
  // A press and a release of the first and the last button, a DPI button's new level, and the
  // highest event code a byte holds.
  for (const ButtonEventReport sent :
       {ButtonEventReport{1, 0}, ButtonEventReport{1, kEventReleased}, ButtonEventReport{6, 3},
        ButtonEventReport{6, kEventReleased}, ButtonEventReport{15, 0xFF}}) {
    Report report{};
    report.fill(0xAA);
    sent.encode(report);
    const auto code = static_cast<std::uint8_t>(kEventCodeBase + sent.deviceButton);
    EXPECT_EQ(report, (Report{0, code, sent.value, 0, 0, 0, 0, 0}));
    EXPECT_EQ(ButtonEventReport::decode(report), sent);
    EXPECT_EQ(sent.released(), sent.value == kEventReleased);
    // Three bytes carry an event; a shorter report carries none.
    EXPECT_EQ(ButtonEventReport::decode(std::span(report).first(ButtonEventReport::kBytes)), sent);
    EXPECT_FALSE(ButtonEventReport::decode(std::span(report).first(ButtonEventReport::kBytes - 1)).has_value());
  }
  // Event codes up to the base are no event.
  for (const std::uint8_t code : {std::uint8_t{0}, std::uint8_t{1}, kEventCodeBase}) {
    const Report report{0, code, 0, 0, 0, 0, 0, 0};
    EXPECT_FALSE(ButtonEventReport::decode(report).has_value()) << int(code);
  }
}

}  // namespace
}  // namespace kov::wire
