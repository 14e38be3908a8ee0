#pragma once
// The command line, read before any window system is touched, so that --help, --version and a
// bad option answer on a machine without a display.
//
// Exit statuses of the program (also in --help and the README):
//   0  the tool ended by its exit sequence, or --help / --version
//   1  the tool could not start (no display, no mouse, a missing or unwritable file)
//   2  bad command line (unknown option, missing or bad value)

#include <string>
#include <vector>

namespace kov {

inline constexpr int kExitOk = 0;
inline constexpr int kExitCannotStart = 1;
inline constexpr int kExitUsage = 2;

struct CommandLine {
  std::string dataDir;             // --data-dir DIR: every file of the user under DIR
  bool virtualMouse = false;       // --virtual-mouse
  std::string virtualMouseSocket;  // --virtual-mouse-socket PATH
  std::string virtualMouseState;   // --virtual-mouse-state FILE
  bool noMessageBoxes = false;     // --no-message-boxes
  bool hidden = false;             // --hidden: start in the tray
  int profile = 0;                 // --profile N: 1..5, 0 when not given
  bool verbose = false;            // --verbose
  std::string qtPlatform;          // -platform NAME, passed on to Qt
};

enum class CommandLineAction { Run, ShowHelp, ShowVersion, UsageError };

struct CommandLineResult {
  CommandLineAction action = CommandLineAction::Run;
  CommandLine options;
  std::string error;  // for UsageError: what was wrong, one line
};

// Reads argv (argv[0] is the program). Options may be given as "--name value" or
// "--name=value". Qt's own options (-platform, -display, -style …) are let through for Qt.
[[nodiscard]] CommandLineResult parseCommandLine(const std::vector<std::string>& args);

// The --help text and the one-line usage that follows a usage error.
[[nodiscard]] std::string helpText();
[[nodiscard]] std::string usageLine();
[[nodiscard]] std::string versionText();

}  // namespace kov
