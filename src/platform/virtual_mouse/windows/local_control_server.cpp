// The virtual mouse's control channel on Windows: a QLocalServer (a named pipe that only this
// user may open) on a Qt thread of its own, taking the commands of control_protocol.hpp one per
// line, as the Unix socket server does on Linux.

#include <QCoreApplication>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>
#include <map>
#include <memory>
#include <string>

#include "platform/virtual_mouse/control_protocol.hpp"
#include "platform/virtual_mouse/control_server.hpp"
#include "platform/virtual_mouse/control_socket.hpp"

namespace kov {

namespace {

// Time a reply already computed may take to leave when the server stops ("unplug" makes the
// tool exit, and the exit may stop the server right after the command ran).
constexpr int kFlushMilliseconds = 500;
// Reply bytes a client may leave unread before its next command waits.
constexpr qint64 kMaxPendingReply = 64 * 1024;

// Lives on the server thread: the listening pipe and its clients.
class PipeEndpoint {
 public:
  explicit PipeEndpoint(VirtualMouse& mouse) : mouse_(mouse) {}

  std::string listen(const QString& name) {
    server_ = std::make_unique<QLocalServer>();
    // A DACL for this user alone: other users' programs cannot open the pipe.
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server_->listen(name)) {
      return "cannot serve " + name.toStdString() + ": " + server_->errorString().toStdString();
    }
    QObject::connect(server_.get(), &QLocalServer::newConnection, server_.get(), [this] { acceptClients(); });
    return {};
  }

  void stop() {
    if (server_) server_->close();
    // Taken out first: closing a socket says "disconnected" at once, and that drops its entry.
    std::map<QLocalSocket*, Client> clients = std::move(clients_);
    clients_.clear();
    for (auto& [socket, client] : clients) {
      QObject::disconnect(socket, nullptr, nullptr, nullptr);
      if (socket->bytesToWrite() > 0) (void)socket->waitForBytesWritten(kFlushMilliseconds);
      socket->abort();
    }
    clients.clear();
    server_.reset();
  }

 private:
  struct Client {
    std::unique_ptr<QLocalSocket> socket;
    std::string in;
    bool closing = false;
  };

  void acceptClients() {
    while (QLocalSocket* raw = server_->nextPendingConnection()) {
      // Owned here, not by the server: a client leaves the map when it hangs up.
      raw->setParent(nullptr);
      Client client{std::unique_ptr<QLocalSocket>(raw), {}, false};
      QObject::connect(raw, &QLocalSocket::readyRead, raw, [this, raw] { readFrom(raw); });
      QObject::connect(raw, &QLocalSocket::disconnected, raw, [this, raw] { drop(raw); });
      QObject::connect(raw, &QLocalSocket::bytesWritten, raw, [this, raw] { advance(raw); });
      clients_.emplace(raw, std::move(client));
      readFrom(raw);
    }
  }

  void drop(QLocalSocket* socket) {
    const auto it = clients_.find(socket);
    if (it == clients_.end()) return;
    // Not deleted inside its own signal.
    it->second.socket.release()->deleteLater();
    clients_.erase(it);
  }

  void readFrom(QLocalSocket* socket) {
    const auto it = clients_.find(socket);
    if (it == clients_.end()) return;
    const QByteArray bytes = socket->readAll();
    it->second.in.append(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    advance(socket);
  }

  // Commands in turn while little of the replies waits to be sent: a client that never reads
  // cannot make the server pile up replies.
  void advance(QLocalSocket* socket) {
    while (true) {
      const auto it = clients_.find(socket);
      if (it == clients_.end()) return;
      Client& c = it->second;
      if (c.closing || socket->bytesToWrite() > kMaxPendingReply) return;
      std::size_t end = c.in.find('\n');
      if (end == std::string::npos) {
        if (c.in.size() <= vmouse::kMaxCommandLine) return;  // wait for the rest
        end = c.in.size();
      }
      std::string reply;
      if (end > vmouse::kMaxCommandLine) {
        // The rest of an overlong line cannot be told from the next command: say so and close
        // (the socket sends what it holds before it hangs up).
        reply = vmouse::encodeReply(
            {{}, false, "command line longer than " + std::to_string(vmouse::kMaxCommandLine) + " characters"});
        c.in.clear();
        c.closing = true;
      } else {
        const std::string line = c.in.substr(0, end);
        c.in.erase(0, std::min(end + 1, c.in.size()));
        reply = vmouse::encodeReply(vmouse::runControlCommand(mouse_, line));
      }
      const bool closing = c.closing;
      (void)socket->write(reply.data(), static_cast<qint64>(reply.size()));
      if (closing) {
        socket->disconnectFromServer();  // may drop the client at once: touch nothing after
        return;
      }
    }
  }

  VirtualMouse& mouse_;
  std::unique_ptr<QLocalServer> server_;
  std::map<QLocalSocket*, Client> clients_;
};

}  // namespace

class VirtualMouseControl::Server {
 public:
  explicit Server(VirtualMouse& mouse) : endpoint_(mouse) {
    context_.moveToThread(&thread_);
    thread_.setObjectName("kov-vmouse-control");
    thread_.start();
  }
  ~Server() {
    run([this] { endpoint_.stop(); });
    thread_.quit();
    thread_.wait();
  }
  Server(const Server&) = delete;
  Server& operator=(const Server&) = delete;

  std::string listen(const std::string& name) {
    std::string error;
    run([&] { error = endpoint_.listen(QString::fromStdString(name)); });
    return error;
  }

 private:
  template <typename Work>
  void run(Work work) {
    QMetaObject::invokeMethod(&context_, work, Qt::BlockingQueuedConnection);
  }

  QThread thread_;
  QObject context_;  // the thread's anchor for calls made from other threads
  PipeEndpoint endpoint_;
};

VirtualMouseControl::VirtualMouseControl(VirtualMouse& mouse, std::string socketPath)
    : mouse_(mouse),
      defaultPath_(socketPath.empty()),
      path_(defaultPath_ ? vmouse::defaultControlSocketPath() : std::move(socketPath)) {}

VirtualMouseControl::~VirtualMouseControl() { stop(); }

const std::string& VirtualMouseControl::socketPath() const noexcept { return path_; }

bool VirtualMouseControl::running() const noexcept { return server_ != nullptr; }

VirtualMouseControl::StartResult VirtualMouseControl::start() {
  if (server_) return {false, "the control socket already runs"};
  if (QCoreApplication::instance() == nullptr) return {false, "the control channel needs the Qt application"};
  {
    // A second server would share the pipe's name with the first: refuse while one answers.
    QLocalSocket probe;
    probe.connectToServer(QString::fromStdString(path_));
    if (probe.waitForConnected(200)) return {false, "another virtual mouse already serves " + path_};
  }
  auto server = std::make_unique<Server>(mouse_);
  const std::string error = server->listen(path_);
  if (!error.empty()) return {false, error};
  server_ = std::move(server);
  return {true, {}};
}

void VirtualMouseControl::stop() { server_.reset(); }

}  // namespace kov
