#include "platform/virtual_mouse/control_server.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <thread>
#include <vector>

#include "core/common/file_store.hpp"
#include "platform/virtual_mouse/control_protocol.hpp"
#include "platform/virtual_mouse/control_socket.hpp"
#include "platform/virtual_mouse/unix_socket.hpp"

namespace kov {

namespace {

using vmouse::UniqueFd;

// Clients served at once; more wait in the listen backlog until one leaves.
constexpr std::size_t kMaxClients = 16;
constexpr int kListenBacklog = 16;
constexpr std::size_t kReadChunk = 4096;

std::string systemError(const std::string& what) { return what + ": " + std::strerror(errno); }

struct Connection {
  UniqueFd fd;
  std::string in;        // received bytes not yet taken as a command
  std::string out;       // reply bytes not sent yet
  bool eof = false;      // the client sends no more
  bool closing = false;  // no more commands: close once `out` is sent
  bool broken = false;   // the peer is gone: close now

  // Commands are read only while no reply waits, so that a client that never reads cannot make
  // the server pile up replies.
  [[nodiscard]] bool wantsInput() const noexcept { return !eof && !closing && out.empty(); }
};

}  // namespace

// The running part: the listening socket, the stop pipe and the serving thread.
class VirtualMouseControl::Server {
 public:
  Server(VirtualMouse& mouse, UniqueFd listenFd, UniqueFd stopRead, UniqueFd stopWrite)
      : mouse_(mouse),
        listenFd_(std::move(listenFd)),
        stopRead_(std::move(stopRead)),
        stopWrite_(std::move(stopWrite)),
        thread_([this] { serve(); }) {}

  ~Server() {
    // One byte on the pipe wakes the poll(); the thread ends and is joined here.
    const char wake = 1;
    while (::write(stopWrite_.get(), &wake, 1) < 0 && errno == EINTR) {
    }
    thread_.join();
  }

  Server(const Server&) = delete;
  Server& operator=(const Server&) = delete;

 private:
  void serve();
  void acceptClient();
  void readFrom(Connection& c);
  void advance(Connection& c);
  static void writeTo(Connection& c);
  void flushReplies();

  VirtualMouse& mouse_;
  UniqueFd listenFd_;
  UniqueFd stopRead_;
  UniqueFd stopWrite_;
  std::vector<Connection> clients_;  // touched by the thread only
  std::thread thread_;               // last: starts once everything above exists
};

void VirtualMouseControl::Server::serve() {
  std::vector<pollfd> fds;
  while (true) {
    fds.clear();
    fds.push_back({stopRead_.get(), POLLIN, 0});
    // A negative descriptor is skipped by poll(): the listener rests while the server is full.
    fds.push_back({clients_.size() < kMaxClients ? listenFd_.get() : -1, POLLIN, 0});
    for (const Connection& c : clients_) {
      const short events = c.wantsInput() ? POLLIN : c.out.empty() ? 0 : POLLOUT;
      fds.push_back({c.fd.get(), events, 0});
    }

    if (::poll(fds.data(), fds.size(), -1) < 0) {
      if (errno == EINTR) continue;
      return;  // cannot happen with valid descriptors; end rather than spin
    }
    if (fds[0].revents != 0) {
      flushReplies();
      return;
    }

    for (std::size_t i = 0; i < clients_.size(); ++i) {
      Connection& c = clients_[i];
      const short revents = fds[i + 2].revents;
      if (revents == 0) continue;
      // A hang-up or error shows up as a failed or empty read or send; handled there.
      if (c.wantsInput()) {
        readFrom(c);
      } else if (!c.out.empty()) {
        writeTo(c);
      }
      advance(c);
    }
    std::erase_if(clients_, [](const Connection& c) { return c.broken || (c.closing && c.out.empty()); });

    if ((fds[1].revents & POLLIN) != 0) acceptClient();
  }
}

void VirtualMouseControl::Server::flushReplies() {
  // A reply already computed still goes out before the server ends: "unplug" makes the tool
  // exit, and the exit may stop the server before the next poll would have sent its "ok".
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
  for (Connection& c : clients_) {
    while (!c.out.empty() && !c.broken && std::chrono::steady_clock::now() < deadline) {
      pollfd p{c.fd.get(), POLLOUT, 0};
      if (::poll(&p, 1, 50) < 0 && errno != EINTR) break;
      writeTo(c);
    }
  }
}

void VirtualMouseControl::Server::acceptClient() {
  UniqueFd fd(::accept4(listenFd_.get(), nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK));
  // A client that gave up between poll() and accept() leaves nothing to accept: not an error.
  if (!fd.valid()) return;
  Connection client;
  client.fd = std::move(fd);
  clients_.push_back(std::move(client));
}

void VirtualMouseControl::Server::readFrom(Connection& c) {
  char chunk[kReadChunk];
  const ssize_t got = ::recv(c.fd.get(), chunk, sizeof chunk, 0);
  if (got < 0) {
    if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) c.broken = true;
  } else if (got == 0) {
    c.eof = true;
  } else {
    c.in.append(chunk, static_cast<std::size_t>(got));
  }
}

void VirtualMouseControl::Server::advance(Connection& c) {
  // One command at a time: the next one runs when the previous reply is out.
  if (c.broken || c.closing || !c.out.empty()) return;
  std::size_t end = c.in.find('\n');
  if (end == std::string::npos) {
    if (c.in.size() <= vmouse::kMaxCommandLine && !c.eof) return;  // wait for the rest
    end = c.in.size();  // an overlong line, or a last line without its newline
  }
  if (end > vmouse::kMaxCommandLine) {
    // The rest of an overlong line cannot be told from the next command: say so and close.
    c.out = vmouse::encodeReply(
        {{}, false, "command line longer than " + std::to_string(vmouse::kMaxCommandLine) + " characters"});
    c.in.clear();
    c.closing = true;
    return;
  }
  if (end == 0 && c.in.empty()) {
    c.closing = c.eof;
    return;
  }
  const std::string line = c.in.substr(0, end);
  c.in.erase(0, std::min(end + 1, c.in.size()));
  c.out = vmouse::encodeReply(vmouse::runControlCommand(mouse_, line));
}

void VirtualMouseControl::Server::writeTo(Connection& c) {
  // MSG_NOSIGNAL: a client that hung up must not kill the process with SIGPIPE.
  const ssize_t sent = ::send(c.fd.get(), c.out.data(), c.out.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
  if (sent < 0) {
    if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) c.broken = true;
    return;
  }
  c.out.erase(0, static_cast<std::size_t>(sent));
}

VirtualMouseControl::VirtualMouseControl(VirtualMouse& mouse, std::string socketPath)
    : mouse_(mouse),
      defaultPath_(socketPath.empty()),
      path_(defaultPath_ ? vmouse::defaultControlSocketPath() : std::move(socketPath)) {}

VirtualMouseControl::~VirtualMouseControl() { stop(); }

const std::string& VirtualMouseControl::socketPath() const noexcept { return path_; }

bool VirtualMouseControl::running() const noexcept { return server_ != nullptr; }

VirtualMouseControl::StartResult VirtualMouseControl::start() {
  if (server_) return {false, "the control socket already runs"};
  if (defaultPath_) {
    // The folder above it may be missing too under the home (~/.local/state): made 0700.
    const std::filesystem::path folder = std::filesystem::path(path_).parent_path();
    (void)makeFolders(folder.parent_path().string());
    const std::string folderError = vmouse::ensurePrivateFolder(folder.string());
    if (!folderError.empty()) return {false, folderError};
  }
  sockaddr_un address{};
  if (!vmouse::makeUnixAddress(path_, address)) return {false, "socket path too long: " + path_};

  struct stat existing {};
  if (::lstat(path_.c_str(), &existing) == 0) {
    if (!S_ISSOCK(existing.st_mode)) return {false, path_ + " exists and is not a socket"};
    if (vmouse::connectUnix(path_).valid()) return {false, "another virtual mouse already serves " + path_};
    // Nobody listens: a server that died left its socket file behind.
    if (errno != ECONNREFUSED) return {false, systemError("cannot check " + path_)};
    if (::unlink(path_.c_str()) != 0) return {false, systemError("cannot remove the stale socket " + path_)};
  }

  UniqueFd listenFd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
  if (!listenFd.valid()) return {false, systemError("cannot create a socket")};
  if (::bind(listenFd.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    return {false, systemError("cannot bind " + path_)};
  }
  // Only the user may connect; nobody can connect before listen(), so the mode is set first.
  struct stat bound {};
  if (::chmod(path_.c_str(), 0600) != 0 || ::lstat(path_.c_str(), &bound) != 0 ||
      ::listen(listenFd.get(), kListenBacklog) != 0) {
    const std::string error = systemError("cannot prepare " + path_);
    (void)::unlink(path_.c_str());
    return {false, error};
  }
  int pipeFds[2];
  if (::pipe2(pipeFds, O_CLOEXEC | O_NONBLOCK) != 0) {
    const std::string error = systemError("cannot create the stop pipe");
    (void)::unlink(path_.c_str());
    return {false, error};
  }
  socketDevice_ = static_cast<std::uint64_t>(bound.st_dev);
  socketInode_ = static_cast<std::uint64_t>(bound.st_ino);
  server_ = std::make_unique<Server>(mouse_, std::move(listenFd), UniqueFd(pipeFds[0]), UniqueFd(pipeFds[1]));
  return {true, {}};
}

void VirtualMouseControl::stop() {
  if (!server_) return;
  server_.reset();
  // Remove the socket file only if it is still ours: never a file someone else put there since.
  struct stat current {};
  if (::lstat(path_.c_str(), &current) == 0 && static_cast<std::uint64_t>(current.st_dev) == socketDevice_ &&
      static_cast<std::uint64_t>(current.st_ino) == socketInode_) {
    (void)::unlink(path_.c_str());
  }
}

}  // namespace kov
