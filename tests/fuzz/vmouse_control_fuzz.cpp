// The virtual mouse's control protocol: every line of the input is one command to a fresh
// virtual mouse, and every reply is well formed (data lines that cannot pass for a final line,
// then exactly one final line). The first bytes also go to another mouse as a feature report.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "fuzz_support.hpp"
#include "platform/virtual_mouse/control_protocol.hpp"
#include "platform/virtual_mouse/virtual_mouse.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  {
    kov::VirtualMouse fresh;
    auto opened = fresh.open(fresh.enumerate().back(), false);
    (void)opened.collection->sendFeatureReport(std::span<const std::uint8_t>(data, std::min<std::size_t>(size, 16)));
  }
  // Sends never happen below, so a command that slows or fails sends costs nothing here.
  kov::VirtualMouse mouse;

  std::size_t start = 0;
  while (start < input.size()) {
    std::size_t end = input.find('\n', start);
    if (end == std::string_view::npos) end = input.size();
    const std::string_view line = input.substr(start, std::min<std::size_t>(end - start, kov::vmouse::kMaxCommandLine));
    const std::string reply = kov::vmouse::encodeReply(kov::vmouse::runControlCommand(mouse, line));
    kov::fuzz::check(!reply.empty() && reply.back() == '\n', "a reply does not end its last line");
    std::size_t lineStart = 0;
    std::size_t finals = 0;
    while (lineStart < reply.size()) {
      const std::size_t lineEnd = reply.find('\n', lineStart);
      const bool last = lineEnd + 1 == reply.size();
      const bool isFinal =
          kov::vmouse::isFinalReplyLine(std::string_view(reply).substr(lineStart, lineEnd - lineStart));
      kov::fuzz::check(isFinal == last, "a data line reads as a final line, or the last line is not final");
      finals += isFinal ? 1 : 0;
      lineStart = lineEnd + 1;
    }
    kov::fuzz::check(finals == 1, "a reply without exactly one final line");
    start = end + 1;
  }
  return 0;
}
