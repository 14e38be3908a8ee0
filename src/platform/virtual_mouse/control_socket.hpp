#pragma once
// Where the virtual mouse's control socket lives, and the client side of it (one command, one
// reply); the server is VirtualMouseControl. A Unix socket on Linux (control_socket.cpp); on
// Windows a named pipe through QLocalSocket (windows/local_control_socket.cpp), named by
// defaultControlSocketPath() and given to --socket by its name; controlSocketPathFor and
// ensurePrivateFolder are the Unix socket's only.

#include <string>
#include <string_view>
#include <vector>

namespace kov::vmouse {

constexpr std::string_view kSocketFolderName = "kov-glide";
constexpr std::string_view kSocketFileName = "virtual-mouse.sock";

// `<runtimeDir>/kov-glide/virtual-mouse.sock`, or `<fallbackFolder>/virtual-mouse.sock` when the
// runtime folder is unknown (empty): the folder under the user's home that the tool's own lock
// falls back to (fallbackRuntimeFolder), never a shared temporary folder, where another user
// could make the folder first and so keep the virtual mouse from starting.
[[nodiscard]] std::string controlSocketPathFor(std::string_view runtimeDir, std::string_view fallbackFolder);
// The same from this process's XDG_RUNTIME_DIR, XDG_STATE_HOME and HOME (the user list's home
// when HOME is not set).
[[nodiscard]] std::string defaultControlSocketPath();

// Makes sure `folder` is a private folder of this user: creates it with mode 0700 when it is
// missing (its parent must exist), and accepts an existing one only when it is a real folder
// (not a symbolic link), owned by this user and closed to group and others. Returns why not,
// or an empty string when it is fine.
[[nodiscard]] std::string ensurePrivateFolder(const std::string& folder);

// One command sent and its reply read back.
struct ControlResult {
  enum class Status {
    Ok,            // the final line was "ok"
    ErrorReply,    // the server refused the command; `message` holds its reason
    NoConnection,  // no server, or the connection broke before a whole reply; `message` says which
  };
  Status status = Status::NoConnection;
  std::vector<std::string> lines;  // data lines of the reply
  std::string message;
};

// Sends `command` (one line, no newline inside) to the server at `socketPath` and waits up to
// `timeoutSeconds` for each piece of the reply.
[[nodiscard]] ControlResult sendControlCommand(const std::string& socketPath, std::string_view command,
                                               int timeoutSeconds = 10);

}  // namespace kov::vmouse
