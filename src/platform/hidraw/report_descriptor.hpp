#pragma once
// A HID report descriptor reduced to what the device link needs: the top-level collections with
// their usages and report lengths. hidraw hands out the raw descriptor only, while the rest of
// the program counts report lengths the way Windows' HIDP_CAPS does; this parser bridges the two.
//
// Pure and bounded: it reads only inside the given bytes, never recurses, and treats any
// descriptor, however malformed, as data (a truncated item ends the parse, nothing overruns).

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace kov {

struct TopLevelCollection {
  std::uint16_t usagePage = 0;
  std::uint16_t usage = 0;
  // Length in bytes of the longest report of each kind in this collection, plus one byte for
  // the report id, also when the device numbers no reports (the HIDP_CAPS convention: the byte
  // is then 0). 0 when the collection has no report of that kind.
  std::size_t inputReportLength = 0;
  std::size_t outputReportLength = 0;
  std::size_t featureReportLength = 0;
};

struct ReportDescriptorInfo {
  // Every collection opened at nesting depth 0, in descriptor order (the same entries hidapi
  // lists for the node).
  std::vector<TopLevelCollection> collections;
  // True when any input report of the device carries a report id. The kernel then delivers
  // input reports with the id in front; otherwise they come without one.
  bool numberedInputReports = false;
  // False when the parse met something a conforming descriptor never holds (a truncated item,
  // a report id of 0 or above 255, unbalanced collections or push/pop). What was parsed is kept.
  bool wellFormed = true;
};

[[nodiscard]] ReportDescriptorInfo parseReportDescriptor(std::span<const std::uint8_t> descriptor);

}  // namespace kov
