#include "platform/desktop/single_instance.hpp"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QLocalSocket>
#include <filesystem>
#include <system_error>

#include "core/common/file_store.hpp"

namespace kov {

namespace {

constexpr int kMaxProfile = 5;
// A request is a few bytes; a client that sends more without a newline is not one of ours.
constexpr qint64 kMaxRequestLength = 64;
// An answer: "applied", or "failed " and one line of what failed.
constexpr qint64 kMaxAnswerLength = 4096;
constexpr int kConnectTimeoutMs = 1000;
// Long enough for the running tool to apply a configuration (an apply's feature reports).
constexpr int kDoneTimeoutMs = 5000;
// A profile's apply waits behind the applies before it, and the running tool may first have a
// question open; a mouse that stops answering costs each report the kernel's 5 s.
constexpr int kProfileAnswerTimeoutMs = 30000;

}  // namespace

QByteArray InstanceRequest::toLine() const {
  switch (kind) {
    case Kind::Show:
      return "show\n";
    case Kind::Profile:
      return "profile " + QByteArray::number(profile) + "\n";
    case Kind::None:
      break;
  }
  return "none\n";
}

InstanceRequest InstanceRequest::fromLine(const QByteArray& line) {
  const QByteArray text = line.trimmed();
  if (text == "show") return {Kind::Show, 0};
  if (text.startsWith("profile ")) {
    bool ok = false;
    const int n = text.mid(8).toInt(&ok);
    if (ok && n >= 1 && n <= kMaxProfile) return {Kind::Profile, n};
  }
  return {Kind::None, 0};
}

SingleInstance::SingleInstance(const QString& key, QObject* parent)
    : QObject(parent), key_(key), lock_(makeInstanceLock(key)) {
  connect(&server_, &QLocalServer::newConnection, this, [this] {
    while (QLocalSocket* client = server_.nextPendingConnection()) {
      connect(client, &QLocalSocket::disconnected, client, &QObject::deleteLater);
      if (!lock_->sameUser(*client)) {  // never steered by another user
        client->abort();
        continue;
      }
      connect(client, &QLocalSocket::readyRead, this, [this, client] {
        if (!client->canReadLine() && client->bytesAvailable() < kMaxRequestLength) return;  // wait for the rest
        const InstanceRequest request = InstanceRequest::fromLine(client->readLine(kMaxRequestLength));
        client->disconnect(this);
        handle(request, client);
      });
    }
  });
}

SingleInstance::~SingleInstance() { server_.close(); }

QString SingleInstance::keyFor(const QString& userFolder, const QString& defaultFolder) {
  // The folder itself, however it is reached (a link, a second spelling, a bind mount).
  const QString identity = folderIdentityOf(userFolder);
  if (!identity.isEmpty()) {
    if (identity == folderIdentityOf(defaultFolder)) return QStringLiteral("kov-glide");
    return QStringLiteral("kov-glide-") + identity;
  }
  // A folder not there (it could not be made): its spelling, resolved as far as it goes.
  const auto resolved = [](const QString& folder) {
    std::error_code ec;
    const auto path = std::filesystem::weakly_canonical(pathOf(folder.toStdString()), ec);
    return ec ? QDir::cleanPath(QDir(folder).absolutePath()) : QString::fromStdString(utf8Of(path));
  };
  const QString folder = resolved(userFolder);
  if (folder == resolved(defaultFolder)) return QStringLiteral("kov-glide");
  const QByteArray hash = QCryptographicHash::hash(folder.toUtf8(), QCryptographicHash::Sha1);
  return QStringLiteral("kov-glide-") + QString::fromLatin1(hash.toHex().left(12));
}

QString SingleInstance::serverPath() const { return lock_->serverName(); }

SingleInstance::Claim SingleInstance::claim() {
  const InstanceLock::Result taken = lock_->take();
  folder_ = lock_->runtimeFolder();
  switch (taken) {
    case InstanceLock::Result::Refused:
      problem_ = lock_->problem();
      return Claim::Refused;
    case InstanceLock::Result::Held:
      return Claim::Running;
    case InstanceLock::Result::Taken:
      break;
  }
  QLocalServer::removeServer(serverPath());  // a socket left by a crashed instance
  server_.setSocketOptions(QLocalServer::UserAccessOption);
  (void)server_.listen(serverPath());  // without it a later start simply finds no one to notify
  return Claim::First;
}

InstanceAnswer SingleInstance::notifyRunningInstance(const InstanceRequest& request) {
  using Outcome = InstanceAnswer::Outcome;
  QLocalSocket socket;
  socket.connectToServer(serverPath());
  if (!socket.waitForConnected(kConnectTimeoutMs)) return {Outcome::NotDelivered, {}};
  if (!lock_->sameUser(socket))
    return {Outcome::NotDelivered, serverPath() + QStringLiteral(" is another user's socket: nothing was sent")};
  socket.write(request.toLine());
  if (!socket.waitForBytesWritten(kConnectTimeoutMs)) return {Outcome::NotDelivered, {}};
  if (request.kind != InstanceRequest::Kind::Profile) {
    // Delivered. The close says the work is done; a tool busy with a message box takes longer,
    // and does the work all the same.
    if (socket.state() != QLocalSocket::UnconnectedState) (void)socket.waitForDisconnected(kDoneTimeoutMs);
    return {Outcome::Done, {}};
  }
  const QDeadlineTimer deadline(kProfileAnswerTimeoutMs);
  while (!socket.canReadLine() && socket.bytesAvailable() < kMaxAnswerLength) {
    if (!socket.waitForReadyRead(static_cast<int>(deadline.remainingTime()))) break;
  }
  const QByteArray answer = socket.readLine(kMaxAnswerLength).trimmed();
  if (answer == "applied") return {Outcome::Done, {}};
  if (answer.startsWith("failed ")) return {Outcome::Failed, QString::fromUtf8(answer.mid(7))};
  if (deadline.hasExpired())
    return {Outcome::NoAnswer, QStringLiteral("no answer within %1 s").arg(kProfileAnswerTimeoutMs / 1000)};
  return {Outcome::NoAnswer, QStringLiteral("it ended before it answered")};
}

void SingleInstance::answerProfile(quint64 ticket, const QString& failure) {
  const QPointer<QLocalSocket> client = waiting_.take(ticket);
  if (!client) return;
  QByteArray line = failure.isEmpty() ? QByteArray("applied") : "failed " + failure.toUtf8();
  line.replace('\n', ' ');
  client->write(line.left(kMaxAnswerLength - 1) + "\n");
  client->disconnectFromServer();  // after the answer is written
}

void SingleInstance::handle(const InstanceRequest& request, QLocalSocket* client) {
  // Acting on it may open a message box, whose event loop may delete the client.
  const QPointer<QLocalSocket> guard(client);
  switch (request.kind) {
    case InstanceRequest::Kind::Show:
      Q_EMIT showRequested();
      break;
    case InstanceRequest::Kind::Profile: {
      const quint64 ticket = nextTicket_++;
      waiting_.insert(ticket, guard);
      Q_EMIT profileRequested(request.profile, ticket);
      return;  // closed by answerProfile, once the apply is over
    }
    case InstanceRequest::Kind::None:
      break;
  }
  if (guard) guard->disconnectFromServer();  // tells the later start that the request is done
}

}  // namespace kov
