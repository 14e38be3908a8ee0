// kov-glide-vmouse [--socket PATH] COMMAND...
// Sends one command to the virtual mouse of a running kov-glide and prints the reply.
// Exit status: 0 when the reply ends in "ok", 1 when it is an error, 2 when no reply could be
// had (no server, broken connection) or the command line is wrong.
// kov-glide-vmouse --apply-reports prints, without asking the mouse, how many reports an apply
// sends and the first two bytes of its last one as `reports` shows them, on one line: what the
// end-to-end scripts wait for, from the one place the tool counts them (kApplyReportCount).

#include <cstdio>
#include <string>
#include <string_view>

#include "core/device/apply_settings.hpp"
#include "platform/virtual_mouse/control_socket.hpp"

namespace {

constexpr int kExitOk = 0;
constexpr int kExitErrorReply = 1;
constexpr int kExitNoReply = 2;

void printUsage(std::FILE* to) {
  std::fputs(
      "usage: kov-glide-vmouse [--socket PATH] COMMAND... | --apply-reports\n"
      "commands: press B | release B (B = device button 1..6) | unplug | reports | clear | state\n"
      "          fail-sends N | stall-sends N MS | unplug-during-apply\n"
      "the default socket is $XDG_RUNTIME_DIR/kov-glide/virtual-mouse.sock\n"
      "(without XDG_RUNTIME_DIR, ~/.local/state/kov-glide/virtual-mouse.sock)\n",
      to);
}

}  // namespace

int main(int argc, char** argv) {
  std::string socketPath;
  std::string command;
  int i = 1;
  for (; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      printUsage(stdout);
      return kExitOk;
    }
    if (arg == "--apply-reports") {
      std::printf("%d %02X %02X\n", kov::kApplyReportCount, kov::kFeatureReportId, kov::kApplyLastCommand);
      return kExitOk;
    }
    if (arg == "--socket") {
      if (i + 1 >= argc) {
        std::fputs("kov-glide-vmouse: --socket needs a path\n", stderr);
        return kExitNoReply;
      }
      socketPath = argv[++i];
    } else if (arg.starts_with("--socket=")) {
      socketPath = arg.substr(std::string_view("--socket=").size());
    } else if (arg == "--") {
      ++i;
      break;
    } else {
      break;
    }
  }
  for (; i < argc; ++i) {
    const std::string_view word = argv[i];
    if (word.find_first_of("\r\n") != std::string_view::npos) {
      std::fputs("kov-glide-vmouse: a command is a single line\n", stderr);
      return kExitNoReply;
    }
    if (!command.empty()) command += ' ';
    command += word;
  }
  if (command.empty()) {
    printUsage(stderr);
    return kExitNoReply;
  }
  if (socketPath.empty()) socketPath = kov::vmouse::defaultControlSocketPath();

  const kov::vmouse::ControlResult result = kov::vmouse::sendControlCommand(socketPath, command);
  for (const std::string& line : result.lines) std::printf("%s\n", line.c_str());
  std::fflush(stdout);
  switch (result.status) {
    case kov::vmouse::ControlResult::Status::Ok:
      return kExitOk;
    case kov::vmouse::ControlResult::Status::ErrorReply:
      std::fprintf(stderr, "kov-glide-vmouse: %s\n", result.message.c_str());
      return kExitErrorReply;
    case kov::vmouse::ControlResult::Status::NoConnection:
      break;
  }
  std::fprintf(stderr, "kov-glide-vmouse: %s\n", result.message.c_str());
  if (result.lines.empty()) std::fputs("kov-glide-vmouse: is kov-glide running with --virtual-mouse?\n", stderr);
  return kExitNoReply;
}
