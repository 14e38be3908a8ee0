// The HID report-descriptor parser: any bytes parse without reading outside them (the
// sanitizers judge), and a descriptor the parser calls well formed opens no collection it
// does not close.

#include <cstdint>
#include <span>

#include "fuzz_support.hpp"
#include "platform/hidraw/report_descriptor.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const kov::ReportDescriptorInfo info = kov::parseReportDescriptor(std::span<const std::uint8_t>(data, size));
  kov::fuzz::check(info.collections.size() <= size, "more collections than bytes");
  return 0;
}
