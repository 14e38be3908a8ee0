/*
 * Runs the virtual mouse's text commands. A line is cut into blank-separated words, and the first
 * word picks a handler that calls the VirtualMouse and returns a ControlReply. encodeReply later
 * flattens that reply to newline-ended text. Every failure goes through one helper that carries no
 * data lines, so an error is never preceded by data. isFinalReplyLine lets a reader find the end
 * of a reply, and formatReportLine gives the line form the reports command lists.
 */
#include "platform/virtual_mouse/control_protocol.hpp"

#include <algorithm>
#include <charconv>
#include <chrono>

#include "core/common/text.hpp"

namespace kov::vmouse {

namespace {

// '\r' counts as a blank, so the carriage return of a CRLF line is dropped like any trailing
// space; '\n' is absent because lines arrive without it.
constexpr std::string_view kBlanks = " \t\r";
// An unknown command is quoted back only this far, so a reply line stays short.
constexpr std::size_t kQuotedCommandLimit = 32;

// The words are views into line, so line must outlive them. " press 3\r" gives {"press", "3"}, and
// an empty or all-blank line gives no words.
std::vector<std::string_view> splitWords(std::string_view line) {
  std::vector<std::string_view> words;
  std::size_t pos = 0;
  while (true) {
    pos = line.find_first_not_of(kBlanks, pos);
    if (pos == std::string_view::npos) break;
    const std::size_t end = std::min(line.find_first_of(kBlanks, pos), line.size());
    words.push_back(line.substr(pos, end - pos));
    pos = end;
  }
  return words;
}

ControlReply failure(std::string why) { return {{}, false, std::move(why)}; }

// The whole word must be the number: "+1" or "1x" are not buttons.
bool parseButton(std::string_view word, int& button) {
  // from_chars takes a leading '-' but not '+', so "-1" parses and is then refused by the range
  // check.
  const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), button);
  return ec == std::errc{} && end == word.data() + word.size() && button >= 1 && button <= kDeviceButtons;
}

// words[0] always exists here because the caller refuses an empty line. A sent event replies with
// one data line, the input report in hex; any status other than Sent or Unplugged ends at the
// failure after the switch.
ControlReply buttonCommand(VirtualMouse& mouse, const std::vector<std::string_view>& words, bool press) {
  int button = 0;
  if (words.size() != 2 || !parseButton(words[1], button)) {
    return failure(std::string(words[0]) + " takes one device button 1..6");
  }
  const ButtonEventResult result = press ? mouse.press(button) : mouse.release(button);
  switch (result.status) {
    case ButtonEventResult::Status::Sent:
      return {{hexBytes(result.report)}, true, {}};
    case ButtonEventResult::Status::Unplugged:
      return failure("the mouse is unplugged");
    case ButtonEventResult::Status::NoSuchButton:
      break;
  }
  return failure("no such device button");
}

// A count or a time: the whole word, 0..limit.
bool parseAmount(std::string_view word, int& value, int limit) {
  const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
  return ec == std::errc{} && end == word.data() + word.size() && value >= 0 && value <= limit;
}

constexpr int kMaxFaultCount = 1000000;
// Longer than the kernel's 5 s, short enough that a mistyped command does not hang a test.
constexpr int kMaxStallMs = 60000;

// Any command other than fail-sends is handled as stall-sends. "stall-sends 2 5000" calls
// stallSends(2, 5000 ms), and a default-constructed reply is a bare ok.
ControlReply faultCommand(VirtualMouse& mouse, const std::vector<std::string_view>& words) {
  int count = 0;
  int stall = 0;
  if (words[0] == "fail-sends") {
    if (words.size() != 2 || !parseAmount(words[1], count, kMaxFaultCount))
      return failure("fail-sends takes a count 0.." + std::to_string(kMaxFaultCount));
    mouse.failSends(count);
    return {};
  }
  if (words.size() != 3 || !parseAmount(words[1], count, kMaxFaultCount) || !parseAmount(words[2], stall, kMaxStallMs))
    return failure("stall-sends takes a count and milliseconds 0.." + std::to_string(kMaxStallMs));
  mouse.stallSends(count, std::chrono::milliseconds(stall));
  return {};
}

// One slot beyond the entries is reserved for the dropped-count line, which starts with '#' and so
// cannot be read as a final line.
ControlReply reportsCommand(const VirtualMouse& mouse) {
  const ReportLog log = mouse.reports();
  ControlReply reply;
  reply.lines.reserve(log.entries.size() + 1);
  if (log.dropped != 0) reply.lines.push_back("# " + std::to_string(log.dropped) + " earlier reports dropped");
  for (const ReceivedReport& report : log.entries) reply.lines.push_back(formatReportLine(report));
  return reply;
}

// Each newline-ended line of formatState's text becomes one data line; an empty text gives no
// lines.
ControlReply stateCommand(const VirtualMouse& mouse) {
  const std::string text = formatState(mouse.state());
  ControlReply reply;
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t end = text.find('\n', pos);
    reply.lines.emplace_back(text.substr(pos, end - pos));
    pos = end + 1;
  }
  return reply;
}

}  // namespace

ControlReply runControlCommand(VirtualMouse& mouse, std::string_view line) {
  const std::vector<std::string_view> words = splitWords(line);
  if (words.empty()) return failure("empty command");
  const std::string_view command = words[0];

  if (command == "press" || command == "release") return buttonCommand(mouse, words, command == "press");
  if (command == "fail-sends" || command == "stall-sends") return faultCommand(mouse, words);

  // The five commands without arguments match only when they stand alone; with extra words they
  // fall through to the check below.
  const bool bare = words.size() == 1;
  if (command == "unplug" && bare) {
    mouse.unplug();
    return {};
  }
  if (command == "reports" && bare) return reportsCommand(mouse);
  if (command == "clear" && bare) {
    mouse.clearReports();
    return {};
  }
  if (command == "state" && bare) return stateCommand(mouse);
  if (command == "unplug-during-apply" && bare) {
    mouse.unplugDuringApply();
    return {};
  }

  if (command == "unplug" || command == "reports" || command == "clear" || command == "state" ||
      command == "unplug-during-apply") {
    return failure(std::string(command) + " takes no arguments");
  }
  // A 40-character unknown word is quoted as its first 32 characters.
  std::string quoted(command.substr(0, kQuotedCommandLimit));
  return failure("unknown command '" + quoted +
                 "' (commands: press B, release B, unplug, reports, clear, state, "
                 "fail-sends N, stall-sends N MS, unplug-during-apply)");
}

// Lines {"a"} with ok give "a\nok\n"; a failure with reason "x" and no lines gives "error: x\n".
std::string encodeReply(const ControlReply& reply) {
  std::string out;
  for (const std::string& line : reply.lines) {
    out += line;
    out += '\n';
  }
  if (reply.ok) {
    out += kReplyOk;
  } else {
    out += kReplyErrorPrefix;
    out += reply.error;
  }
  out += '\n';
  return out;
}

bool isFinalReplyLine(std::string_view line) noexcept {
  return line == kReplyOk || line.starts_with(kReplyErrorPrefix);
}

// Parts are joined by single spaces in a fixed order: time, hex bytes, " refused", then the fault
// name. An empty byte list leaves no gap, so a report with no bytes and fault "failed" gives
// "<micros> failed".
std::string formatReportLine(const ReceivedReport& report) {
  std::string line = std::to_string(report.micros);
  if (!report.bytes.empty()) line += ' ' + hexBytes(report.bytes);
  if (report.refused) line += " refused";
  if (!report.fault.empty()) line += ' ' + report.fault;
  return line;
}

}  // namespace kov::vmouse
