#pragma once
// The virtual mouse's control socket: a Unix stream socket that takes the commands of
// control_protocol.hpp, one per line, from any number of clients in turn. The server runs on
// its own thread, asleep in poll() until a client or stop() needs it. On Windows the same class
// serves a named pipe (QLocalServer, this user only) from a Qt thread of its own
// (windows/local_control_server.cpp; it needs the Qt application to exist).

#include <cstdint>
#include <memory>
#include <string>

#include "platform/virtual_mouse/virtual_mouse.hpp"

namespace kov {

class VirtualMouseControl {
 public:
  // Serves `mouse`, which must outlive this object. An empty `socketPath` stands for the
  // default path (vmouse::defaultControlSocketPath()), whose folder is made private to the user
  // first; a given path is used as it is, its folder must exist.
  explicit VirtualMouseControl(VirtualMouse& mouse, std::string socketPath = {});
  ~VirtualMouseControl();  // stops
  VirtualMouseControl(const VirtualMouseControl&) = delete;
  VirtualMouseControl& operator=(const VirtualMouseControl&) = delete;

  struct StartResult {
    bool started = false;
    std::string error;  // why not, for the user
  };
  // Binds the socket (mode 0600) and starts serving. Refuses when another server answers on the
  // path or the path holds something other than a socket; a socket file nobody answers on is
  // left over from a crash and is replaced.
  [[nodiscard]] StartResult start();
  // Ends the server thread, closes every connection and removes the socket file (only if it is
  // still the one this server made). Safe to call when not running.
  void stop();

  [[nodiscard]] const std::string& socketPath() const noexcept;
  [[nodiscard]] bool running() const noexcept;

 private:
  class Server;
  VirtualMouse& mouse_;
  bool defaultPath_;
  std::string path_;
  // Identity of the socket file this server bound, so that stop() removes only that file.
  std::uint64_t socketDevice_ = 0;
  std::uint64_t socketInode_ = 0;
  std::unique_ptr<Server> server_;
};

}  // namespace kov
