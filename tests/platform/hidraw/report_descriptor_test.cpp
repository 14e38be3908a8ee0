#include "platform/hidraw/report_descriptor.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "core/device/hid_backend.hpp"
#include "mouse_descriptor.hpp"

namespace kov {
namespace {

using Bytes = std::vector<std::uint8_t>;

struct Expected {
  std::uint16_t usagePage;
  std::uint16_t usage;
  std::size_t input;
  std::size_t output;
  std::size_t feature;
};

struct DescriptorCase {
  const char* name;
  Bytes descriptor;
  std::vector<Expected> collections;
  bool numberedInput;
};

void expectCollections(const ReportDescriptorInfo& info, const std::vector<Expected>& expected) {
  ASSERT_EQ(info.collections.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(i);
    const TopLevelCollection& c = info.collections[i];
    EXPECT_EQ(c.usagePage, expected[i].usagePage);
    EXPECT_EQ(c.usage, expected[i].usage);
    EXPECT_EQ(c.inputReportLength, expected[i].input);
    EXPECT_EQ(c.outputReportLength, expected[i].output);
    EXPECT_EQ(c.featureReportLength, expected[i].feature);
  }
}

class WellFormedDescriptor : public testing::TestWithParam<DescriptorCase> {};

TEST_P(WellFormedDescriptor, GivesCollectionsWithWindowsReportLengths) {
  const DescriptorCase& c = GetParam();
  const ReportDescriptorInfo info = parseReportDescriptor(c.descriptor);
  EXPECT_TRUE(info.wellFormed);
  EXPECT_EQ(info.numberedInputReports, c.numberedInput);
  expectCollections(info, c.collections);
}

INSTANTIATE_TEST_SUITE_P(Cases, WellFormedDescriptor,
                         testing::Values(
                             // The mouse: input without a report id (7 data bytes), feature report 7 (7 data bytes);
                             // both count 8 with the id byte.
                             DescriptorCase{"mouse",
                                            Bytes(kMouseReportDescriptor.begin(), kMouseReportDescriptor.end()),
                                            {{kReadUsagePage, 1, 8, 0, 0}, {kWriteUsagePage, 1, 0, 0, 8}},
                                            false},
                             // A boot keyboard, no report ids at all: 8 input bytes and a 5-bit LED field padded to
                             // a byte of output still count the (absent) id byte.
                             DescriptorCase{"keyboard_without_report_ids",
                                            {0x05, 0x01, 0x09, 0x06, 0xA1, 0x01,  // Generic Desktop / Keyboard
                                             0x05, 0x07, 0x19, 0xE0, 0x29, 0xE7, 0x15, 0x00,  // modifiers
                                             0x25, 0x01, 0x75, 0x01, 0x95, 0x08, 0x81, 0x02,  //   8 x 1 bit
                                             0x95, 0x01, 0x75, 0x08, 0x81, 0x01,              // reserved byte
                                             0x95, 0x05, 0x75, 0x01, 0x05, 0x08, 0x19, 0x01,  // LEDs
                                             0x29, 0x05, 0x91, 0x02,                          //   5 x 1 bit output
                                             0x95, 0x01, 0x75, 0x03, 0x91, 0x01,              //   3 bits padding
                                             0x95, 0x06, 0x75, 0x08, 0x15, 0x00, 0x25, 0x65,  // six key codes
                                             0x05, 0x07, 0x19, 0x00, 0x29, 0x65, 0x81, 0x00,  //
                                             0xC0},
                                            {{0x01, 0x06, 9, 2, 0}},
                                            false},
                             // Several report ids in one collection: the longest one counts; nested collections
                             // belong to their top-level collection; a 3-bit report rounds up to a byte.
                             DescriptorCase{"numbered_reports_and_nesting",
                                            {0x05, 0x01, 0x09, 0x02, 0xA1, 0x01,              // Generic Desktop / Mouse
                                             0x09, 0x01, 0xA1, 0x00,                          //   Pointer, physical
                                             0x85, 0x01, 0x75, 0x01, 0x95, 0x03, 0x81, 0x02,  // id 1: 3 bits
                                             0x85, 0x02, 0x75, 0x08, 0x95, 0x09, 0x81, 0x02,  // id 2: 9 bytes
                                             0xC0,                                            //   end physical
                                             0x85, 0x03, 0x95, 0x02, 0xB1, 0x02,              // id 3: 2 feature bytes
                                             0xC0, 0x06, 0x00, 0xFF, 0x09, 0x05, 0xA1, 0x01,  // Vendor / 5
                                             0x85, 0x04, 0x75, 0x08, 0x95, 0x3F, 0xB1, 0x02,  // id 4: 63 feature bytes
                                             0xC0},
                                            {{0x01, 0x02, 10, 0, 3}, {0xFF00, 0x05, 0, 0, 64}},
                                            true},
                             // A four-byte usage carries its page; a long item is skipped; push/pop restores the
                             // report size and count (the 2-byte input after the pop, not the 16-byte one inside).
                             DescriptorCase{"extended_usage_long_item_push_pop",
                                            {0x0B, 0x01, 0x00, 0x01, 0xFF,  // Usage FF01:0001
                                             0xA1, 0x01,                    // Collection
                                             0xFE, 0x02, 0x10, 0xAA, 0xBB,  // long item, 2 data bytes
                                             0x75, 0x08, 0x95, 0x02,        // 2 x 8 bits
                                             0xA4, 0x95, 0x10, 0xB4,        // push, count 16, pop
                                             0x81, 0x02, 0xC0},
                                            {{0xFF01, 0x01, 3, 0, 0}},
                                            false}),
                         [](const testing::TestParamInfo<DescriptorCase>& info) { return info.param.name; });

struct MalformedCase {
  const char* name;
  Bytes descriptor;
  std::vector<Expected> collections;  // what is still reported
};

class MalformedDescriptor : public testing::TestWithParam<MalformedCase> {};

TEST_P(MalformedDescriptor, IsFlaggedAndKeepsWhatParsed) {
  const MalformedCase& c = GetParam();
  const ReportDescriptorInfo info = parseReportDescriptor(c.descriptor);
  EXPECT_FALSE(info.wellFormed);
  expectCollections(info, c.collections);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MalformedDescriptor,
    testing::Values(
        MalformedCase{
            "item_cut_off", {0x06, 0x00, 0xFF, 0x09, 0x01, 0xA1, 0x01, 0x75, 0x08, 0x95}, {{0xFF00, 1, 0, 0, 0}}},
        MalformedCase{"long_item_cut_off", {0xFE, 0x10, 0x00, 0x01}, {}},
        MalformedCase{"long_item_header_cut_off", {0xFE, 0x10}, {}},
        MalformedCase{"end_without_collection", {0xC0, 0xC0, 0x09, 0x01, 0xA1, 0x01, 0xC0}, {{0, 1, 0, 0, 0}}},
        // A collection never closed still counts what it declared.
        MalformedCase{
            "collection_left_open", {0x09, 0x01, 0xA1, 0x01, 0x75, 0x08, 0x95, 0x07, 0x81, 0x02}, {{0, 1, 8, 0, 0}}},
        MalformedCase{"report_id_zero", {0xA1, 0x01, 0x85, 0x00, 0xC0}, {{0, 0, 0, 0, 0}}},
        MalformedCase{"report_id_above_255", {0xA1, 0x01, 0x86, 0x00, 0x01, 0xC0}, {{0, 0, 0, 0, 0}}},
        MalformedCase{"pop_without_push", {0xB4}, {}}, MalformedCase{"push_past_the_stack", Bytes(64, 0xA4), {}}),
    [](const testing::TestParamInfo<MalformedCase>& info) { return info.param.name; });

TEST(ReportDescriptor, HugeReportSizesSaturateInsteadOfWrapping) {
  // Report Size and Report Count 0xFFFFFFFF, three inputs: far beyond any buffer, and the
  // length must say so rather than wrap to something small.
  const Bytes d{0xA1, 0x01, 0x77, 0xFF, 0xFF, 0xFF, 0xFF, 0x97, 0xFF, 0xFF,
                0xFF, 0xFF, 0x81, 0x02, 0x81, 0x02, 0x81, 0x02, 0xC0};
  const ReportDescriptorInfo info = parseReportDescriptor(d);
  ASSERT_EQ(info.collections.size(), 1u);
  EXPECT_GT(info.collections[0].inputReportLength, std::size_t{1} << 60);
}

TEST(ReportDescriptor, EveryPrefixOfTheMouseDescriptorAndRandomBytesParseWithinBounds) {
  // Run under AddressSanitizer this shows any read past the end; everywhere it shows that
  // garbage gives bounded results and never more collections than bytes.
  const Bytes mouse(kMouseReportDescriptor.begin(), kMouseReportDescriptor.end());
  for (std::size_t n = 0; n <= mouse.size(); ++n) {
    const Bytes prefix(mouse.begin(), mouse.begin() + static_cast<std::ptrdiff_t>(n));
    const ReportDescriptorInfo info = parseReportDescriptor(prefix);
    EXPECT_LE(info.collections.size(), 2u);
    for (const auto& c : info.collections) {
      EXPECT_LE(c.inputReportLength, 8u);
      EXPECT_LE(c.featureReportLength, 8u);
    }
  }
  std::mt19937 random(12345);
  for (int round = 0; round < 5000; ++round) {
    Bytes garbage(random() % 200);
    for (auto& b : garbage) b = static_cast<std::uint8_t>(random());
    const ReportDescriptorInfo info = parseReportDescriptor(garbage);
    EXPECT_LE(info.collections.size(), garbage.size());
  }
}

}  // namespace
}  // namespace kov
