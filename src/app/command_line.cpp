#include "app/command_line.hpp"

#include <algorithm>
#include <array>
#include <string_view>

#include "app/version.hpp"

namespace kov {

namespace {

// Qt's own command-line options (QGuiApplication/QApplication): they reach Qt unchanged.
constexpr std::array<std::string_view, 11> kQtOptionsWithValue = {
    "-platform",        "-platformpluginpath", "-platformtheme", "-display", "-style",  "-stylesheet",
    "-qwindowgeometry", "-qwindowtitle",       "-qwindowicon",   "-plugin",  "-session"};
constexpr std::array<std::string_view, 5> kQtFlags = {"-reverse", "-nograb", "-dograb", "-sync", "-widgetcount"};

bool contains(auto const& list, std::string_view name) {
  return std::find(list.begin(), list.end(), name) != list.end();
}

CommandLineResult usageError(std::string message) {
  CommandLineResult result;
  result.action = CommandLineAction::UsageError;
  result.error = std::move(message);
  return result;
}

}  // namespace

CommandLineResult parseCommandLine(const std::vector<std::string>& args) {
  CommandLineResult result;
  CommandLine& o = result.options;
  for (std::size_t i = 1; i < args.size(); ++i) {
    std::string name = args[i];
    std::string value;
    bool hasInlineValue = false;
    if (name.rfind("--", 0) == 0) {
      if (const auto eq = name.find('='); eq != std::string::npos) {
        value = name.substr(eq + 1);
        name.resize(eq);
        hasInlineValue = true;
      }
    }
    // Takes the option's value: "--name=value" or the next argument.
    auto takeValue = [&](std::string& out) -> bool {
      if (hasInlineValue) {
        out = value;
        return true;
      }
      if (i + 1 >= args.size()) return false;
      out = args[++i];
      return true;
    };
    auto flag = [&](bool& out) -> bool {
      out = true;
      return !hasInlineValue;
    };

    if (name == "--help" || name == "-h") {
      result.action = CommandLineAction::ShowHelp;
      return result;
    }
    if (name == "--version") {
      result.action = CommandLineAction::ShowVersion;
      return result;
    }
    if (name == "--data-dir") {
      if (!takeValue(o.dataDir) || o.dataDir.empty()) return usageError("--data-dir needs a folder");
    } else if (name == "--virtual-mouse-socket") {
      if (!takeValue(o.virtualMouseSocket) || o.virtualMouseSocket.empty())
        return usageError("--virtual-mouse-socket needs a path");
    } else if (name == "--virtual-mouse-state") {
      if (!takeValue(o.virtualMouseState) || o.virtualMouseState.empty())
        return usageError("--virtual-mouse-state needs a file");
    } else if (name == "--profile") {
      std::string n;
      if (!takeValue(n)) return usageError("--profile needs a number from 1 to 5");
      if (n.size() != 1 || n[0] < '1' || n[0] > '5')
        return usageError("--profile takes a number from 1 to 5, not '" + n + "'");
      o.profile = n[0] - '0';
    } else if (name == "--virtual-mouse") {
      if (!flag(o.virtualMouse)) return usageError("--virtual-mouse takes no value");
    } else if (name == "--no-message-boxes") {
      if (!flag(o.noMessageBoxes)) return usageError("--no-message-boxes takes no value");
    } else if (name == "--hidden") {
      if (!flag(o.hidden)) return usageError("--hidden takes no value");
    } else if (name == "--verbose") {
      if (!flag(o.verbose)) return usageError("--verbose takes no value");
    } else if (contains(kQtOptionsWithValue, name)) {
      if (i + 1 >= args.size()) return usageError(name + " needs a value");
      ++i;
      if (name == "-platform") o.qtPlatform = args[i];
    } else if (contains(kQtFlags, name)) {
      // Qt's own; nothing to do here.
    } else {
      return usageError("unknown option '" + args[i] + "'");
    }
  }
  return result;
}

std::string usageLine() {
  return "usage: kov-glide [--hidden] [--profile N] [--data-dir DIR] [--virtual-mouse "
         "[--virtual-mouse-socket PATH] [--virtual-mouse-state FILE]]\n"
         "                 [--no-message-boxes] [--verbose] [--help] [--version]\n";
}

std::string versionText() { return std::string("kov-glide ") + kVersion + "\n"; }

std::string helpText() {
  return usageLine() +
         "\n"
         "KOV Glide: configuration tool for the Orvel Q512R mouse (USB 18f8:1286).\n"
         "\n"
         "Options:\n"
         "  --hidden                     start in the tray (minimised where there is no tray);\n"
         "                               start-up problems go to stderr, no message box\n"
         "  --profile N                  select configuration N (1-5) and apply it, in the\n"
         "                               running instance if there is one (status 1, and\n"
         "                               what failed, when that did not apply or save it)\n"
         "  --data-dir DIR               keep the user's files in DIR\n"
         "  --virtual-mouse              run on a virtual mouse inside the process\n"
         "  --virtual-mouse-socket PATH  control socket of the virtual mouse\n"
         "  --virtual-mouse-state FILE   keep the virtual mouse's state in FILE across runs,\n"
         "                               as a real mouse keeps it while the tool is gone\n"
         "  --no-message-boxes           write messages to stderr only (scripts, tests)\n"
         "  --verbose                    log every report sent to and received from the mouse\n"
         "  -h, --help                   show this help and exit\n"
         "  --version                    show the version and exit\n"
         "\n"
         "Exit status:\n"
         "  0  the tool ended normally, or --help/--version\n"
         "  1  the tool could not start (no display, no mouse, a missing or unwritable file,\n"
         "     a data folder others can write in), or --profile failed in the running tool\n"
         "  2  bad command line\n";
}

}  // namespace kov
