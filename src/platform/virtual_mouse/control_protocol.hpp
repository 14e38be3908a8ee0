#pragma once
// The virtual mouse's control language, apart from any socket: one command per line in, reply
// lines out.
//
//   press B | release B   B = device button 1..6; reply: the input report sent, in hex
//   unplug                the mouse goes away for good
//   reports               one line per feature report since the start or the last clear:
//                         "<micros> <byte> <byte> ..." (hex, upper case), " refused" appended to
//                         a refused one; a first line "# N earlier reports dropped" when the
//                         bounded log let some go
//   clear                 empties the report log
//   state                 the device state, one name=value per line
//   fail-sends N          the next N feature reports fail at once (EIO, EPIPE)
//   stall-sends N MS      the next N feature reports each hang MS ms, then fail (a timeout)
//   unplug-during-apply   the mouse goes away after the button reports of the next apply
//
// A report a fault made fail is listed by `reports` with " failed" or " timed-out" appended.
//
// Every reply ends with exactly one final line: "ok", or "error: <reason>" after which no data
// lines were sent. No data line can be mistaken for a final line.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/virtual_mouse/virtual_mouse.hpp"

namespace kov::vmouse {

// Longest command line the server takes, newline excluded.
constexpr std::size_t kMaxCommandLine = 256;
constexpr std::string_view kReplyOk = "ok";
constexpr std::string_view kReplyErrorPrefix = "error: ";

struct ControlReply {
  std::vector<std::string> lines;  // data lines, without newlines
  bool ok = true;
  std::string error;  // why, when !ok
};

// Runs one command line (without its newline; surrounding blanks and a trailing '\r' are
// ignored). Unknown or malformed commands give an error reply and change nothing.
[[nodiscard]] ControlReply runControlCommand(VirtualMouse& mouse, std::string_view line);

// The reply as it travels: every data line, then the final line, each ending in '\n'.
[[nodiscard]] std::string encodeReply(const ControlReply& reply);

// True for the line that ends a reply ("ok" or "error: ...").
[[nodiscard]] bool isFinalReplyLine(std::string_view line) noexcept;

// "<micros> <hex bytes>[ refused][ failed| timed-out]"
[[nodiscard]] std::string formatReportLine(const ReceivedReport& report);

}  // namespace kov::vmouse
