// The client side of the virtual mouse's control channel on Windows, and the pipe's name.

#include <QLocalSocket>
#include <QString>
#include <cstdlib>

#include "platform/virtual_mouse/control_protocol.hpp"
#include "platform/virtual_mouse/control_socket.hpp"

namespace kov::vmouse {

// Names the pipe that the server and this client share, then sends one command over it. The name
// is the fixed base name, plus '-' and USERNAME when that is set and not empty. sendControlCommand
// collects reply lines until kReplyOk, or a line starting with kReplyErrorPrefix, ends the reply.
// Each failure before that returns with the status a fresh ControlResult holds.
std::string defaultControlSocketPath() {
  // Pipe names are one namespace for the whole machine: the user's name keeps two users' tools
  // apart (the pipe refuses other users anyway).
  const char* user = std::getenv("USERNAME");
  std::string name = "kov-glide-virtual-mouse";
  if (user != nullptr && *user != '\0') name += std::string("-") + user;
  return name;
}

ControlResult sendControlCommand(const std::string& socketPath, std::string_view command, int timeoutSeconds) {
  ControlResult result;
  // A newline inside the command would reach the server as a second command, so the command is
  // refused before any connection is made.
  if (command.find_first_of("\r\n") != std::string_view::npos) {
    result.status = ControlResult::Status::ErrorReply;
    result.message = "a command is a single line";
    return result;
  }
  // Each wait gets the full timeout on its own: the connect, the write, and every wait for more
  // reply bytes. A slow reply can therefore take longer than timeoutSeconds in all; 5 s gives 5000
  // ms per wait.
  const int timeout = timeoutSeconds * 1000;
  QLocalSocket socket;
  socket.connectToServer(QString::fromStdString(socketPath));
  if (!socket.waitForConnected(timeout)) {
    // Qt calls a pipe nobody serves an "invalid name".
    result.message =
        socket.error() == QLocalSocket::ServerNotFoundError
            ? "no virtual mouse serves the pipe " + socketPath
            : "cannot connect to the virtual mouse at " + socketPath + ": " + socket.errorString().toStdString();
    return result;
  }
  const std::string line = std::string(command) + '\n';
  (void)socket.write(line.data(), static_cast<qint64>(line.size()));
  if (!socket.waitForBytesWritten(timeout)) {
    result.message = "cannot send to the virtual mouse: " + socket.errorString().toStdString();
    return result;
  }

  std::string pending;
  while (true) {
    std::size_t newline = 0;
    // A partial line stays in pending until its newline arrives. Each complete line before the
    // ending one is kept as output.
    while ((newline = pending.find('\n')) != std::string::npos) {
      std::string reply = pending.substr(0, newline);
      pending.erase(0, newline + 1);
      if (reply == kReplyOk) {
        result.status = ControlResult::Status::Ok;
        return result;
      }
      if (reply.starts_with(kReplyErrorPrefix)) {
        result.status = ControlResult::Status::ErrorReply;
        result.message = reply.substr(kReplyErrorPrefix.size());
        return result;
      }
      result.lines.push_back(std::move(reply));
    }
    // Buffered bytes are read without waiting. A failed wait is told apart by the socket's state:
    // a dropped connection or a plain timeout.
    if (socket.bytesAvailable() == 0 && !socket.waitForReadyRead(timeout)) {
      if (socket.state() != QLocalSocket::ConnectedState) {
        result.message = "the virtual mouse closed the connection before its reply ended";
      } else {
        result.message = "no reply from the virtual mouse within " + std::to_string(timeoutSeconds) + " s";
      }
      return result;
    }
    const QByteArray bytes = socket.readAll();
    pending.append(bytes.constData(), static_cast<std::size_t>(bytes.size()));
  }
}

}  // namespace kov::vmouse
