#include "platform/hidraw/report_descriptor.hpp"

#include <algorithm>
#include <array>
#include <limits>
#include <map>

namespace kov {
namespace {

// Item encoding of the HID 1.11 report descriptor: a one-byte prefix (size in bits 0-1, type in
// bits 2-3, tag in bits 4-7) followed by 0, 1, 2 or 4 data bytes; 0xFE starts a long item.
constexpr std::uint8_t kLongItemPrefix = 0xFE;
constexpr std::size_t kLongItemHeader = 3;

enum class ItemType : std::uint8_t { Main = 0, Global = 1, Local = 2, Reserved = 3 };

constexpr std::uint8_t kTagInput = 0x8;
constexpr std::uint8_t kTagOutput = 0x9;
constexpr std::uint8_t kTagCollection = 0xA;
constexpr std::uint8_t kTagFeature = 0xB;
constexpr std::uint8_t kTagEndCollection = 0xC;

constexpr std::uint8_t kTagUsagePage = 0x0;
constexpr std::uint8_t kTagReportSize = 0x7;
constexpr std::uint8_t kTagReportId = 0x8;
constexpr std::uint8_t kTagReportCount = 0x9;
constexpr std::uint8_t kTagPush = 0xA;
constexpr std::uint8_t kTagPop = 0xB;

constexpr std::uint8_t kTagUsage = 0x0;

// Real descriptors push a level or two; the bound only keeps garbage from growing the stack.
constexpr std::size_t kGlobalStackLimit = 16;
constexpr std::uint32_t kMaxReportId = 255;

// The three kinds of main item, as indices of a report's lengths.
constexpr std::size_t kInput = 0;
constexpr std::size_t kOutput = 1;
constexpr std::size_t kFeature = 2;
constexpr std::size_t kKindCount = 3;

struct GlobalState {
  std::uint32_t usagePage = 0;
  std::uint32_t reportSize = 0;
  std::uint32_t reportCount = 0;
  std::uint32_t reportId = 0;
};

std::uint64_t saturatingAdd(std::uint64_t a, std::uint64_t b) {
  return a > std::numeric_limits<std::uint64_t>::max() - b ? std::numeric_limits<std::uint64_t>::max() : a + b;
}

// Whole bytes for `bits` of data plus the report-id byte.
std::size_t reportLength(std::uint64_t bits) {
  const std::uint64_t bytes = bits / 8 + (bits % 8 != 0 ? 1 : 0) + 1;
  return static_cast<std::size_t>(std::min<std::uint64_t>(bytes, std::numeric_limits<std::size_t>::max()));
}

class Parser {
 public:
  ReportDescriptorInfo run(std::span<const std::uint8_t> d) {
    std::size_t pos = 0;
    while (pos < d.size()) {
      const std::uint8_t prefix = d[pos];
      const std::size_t left = d.size() - pos - 1;  // bytes after the prefix
      if (prefix == kLongItemPrefix) {
        // Long items carry vendor data the device link has no use for: skip them whole.
        if (left < kLongItemHeader - 1 || left - (kLongItemHeader - 1) < d[pos + 1]) {
          info_.wellFormed = false;
          break;
        }
        pos += kLongItemHeader + d[pos + 1];
        continue;
      }
      const std::size_t size = (prefix & 3) == 3 ? 4 : (prefix & 3);
      if (left < size) {
        info_.wellFormed = false;
        break;
      }
      std::uint32_t value = 0;
      for (std::size_t i = 0; i < size; ++i) {
        value |= static_cast<std::uint32_t>(d[pos + 1 + i]) << (8 * i);
      }
      item(static_cast<ItemType>((prefix >> 2) & 3), static_cast<std::uint8_t>(prefix >> 4), value, size);
      pos += 1 + size;
    }
    if (depth_ != 0) {
      // A collection left open still counts with what it declared so far.
      info_.wellFormed = false;
      finishCollection();
    }
    return std::move(info_);
  }

 private:
  void item(ItemType type, std::uint8_t tag, std::uint32_t value, std::size_t size) {
    switch (type) {
      case ItemType::Main:
        mainItem(tag);
        break;
      case ItemType::Global:
        globalItem(tag, value);
        break;
      case ItemType::Local:
        if (tag == kTagUsage && !haveUsage_) {
          haveUsage_ = true;
          usage_ = value;
          usageSize_ = size;
        }
        break;
      case ItemType::Reserved:
        break;
    }
  }

  void mainItem(std::uint8_t tag) {
    switch (tag) {
      case kTagInput:
        addReport(kInput);
        break;
      case kTagOutput:
        addReport(kOutput);
        break;
      case kTagFeature:
        addReport(kFeature);
        break;
      case kTagCollection:
        if (depth_ == 0) startCollection();
        ++depth_;
        break;
      case kTagEndCollection:
        if (depth_ == 0) {
          info_.wellFormed = false;
        } else if (--depth_ == 0) {
          finishCollection();
        }
        break;
      default:
        break;
    }
    // Local items apply to the next main item only.
    haveUsage_ = false;
  }

  void globalItem(std::uint8_t tag, std::uint32_t value) {
    switch (tag) {
      case kTagUsagePage:
        global_.usagePage = value;
        break;
      case kTagReportSize:
        global_.reportSize = value;
        break;
      case kTagReportCount:
        global_.reportCount = value;
        break;
      case kTagReportId:
        if (value == 0 || value > kMaxReportId) info_.wellFormed = false;
        global_.reportId = value;
        break;
      case kTagPush:
        if (stack_.size() < kGlobalStackLimit) {
          stack_.push_back(global_);
        } else {
          info_.wellFormed = false;
        }
        break;
      case kTagPop:
        if (stack_.empty()) {
          info_.wellFormed = false;
        } else {
          global_ = stack_.back();
          stack_.pop_back();
        }
        break;
      default:
        break;
    }
  }

  void startCollection() {
    TopLevelCollection c;
    if (haveUsage_) {
      // A four-byte usage carries its own page in the high half; a shorter one takes the
      // usage page in effect.
      c.usagePage = static_cast<std::uint16_t>(usageSize_ == 4 ? usage_ >> 16 : global_.usagePage);
      c.usage = static_cast<std::uint16_t>(usage_);
    } else {
      c.usagePage = static_cast<std::uint16_t>(global_.usagePage);
    }
    info_.collections.push_back(c);
    reports_.clear();
  }

  void addReport(std::size_t kind) {
    if (kind == kInput && global_.reportId != 0) info_.numberedInputReports = true;
    if (depth_ == 0) return;  // data outside every collection belongs to no collection
    const std::uint64_t bits =
        static_cast<std::uint64_t>(global_.reportSize) * static_cast<std::uint64_t>(global_.reportCount);
    auto& entry = reports_[global_.reportId];
    entry[kind] = saturatingAdd(entry[kind], bits);
  }

  void finishCollection() {
    TopLevelCollection& c = info_.collections.back();
    for (const auto& [id, bits] : reports_) {
      std::size_t* lengths[kKindCount] = {&c.inputReportLength, &c.outputReportLength, &c.featureReportLength};
      for (std::size_t k = 0; k < kKindCount; ++k) {
        if (bits[k] != 0) *lengths[k] = std::max(*lengths[k], reportLength(bits[k]));
      }
    }
    reports_.clear();
  }

  ReportDescriptorInfo info_;
  GlobalState global_;
  std::vector<GlobalState> stack_;
  bool haveUsage_ = false;
  std::uint32_t usage_ = 0;
  std::size_t usageSize_ = 0;
  std::size_t depth_ = 0;
  // Bits per report id and kind inside the current top-level collection.
  std::map<std::uint32_t, std::array<std::uint64_t, kKindCount>> reports_;
};

}  // namespace

ReportDescriptorInfo parseReportDescriptor(std::span<const std::uint8_t> descriptor) {
  return Parser{}.run(descriptor);
}

}  // namespace kov
