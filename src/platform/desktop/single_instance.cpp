#include "platform/desktop/single_instance.hpp"

#include <QCryptographicHash>
#include <QDir>
#include <QLocalSocket>
#include <QPointer>
#include <QStandardPaths>

namespace kov {

namespace {

constexpr int kMaxProfile = 5;
// A request is a few bytes; a client that sends more without a newline is not one of ours.
constexpr qint64 kMaxRequestLength = 64;
constexpr int kConnectTimeoutMs = 1000;
// Long enough for the running tool to apply a configuration (thirteen feature reports).
constexpr int kDoneTimeoutMs = 5000;

QString runtimeFolder() {
  QString base = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  if (base.isEmpty()) base = QDir::tempPath();
  return base;
}

}  // namespace

QByteArray InstanceRequest::toLine() const {
  switch (kind) {
    case Kind::Show: return "show\n";
    case Kind::Profile: return "profile " + QByteArray::number(profile) + "\n";
    case Kind::None: break;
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

SingleInstance::SingleInstance(const QString& key, QObject* parent) : QObject(parent), key_(key) {
  connect(&server_, &QLocalServer::newConnection, this, [this] {
    while (QLocalSocket* client = server_.nextPendingConnection()) {
      connect(client, &QLocalSocket::readyRead, this, [this, client] {
        if (!client->canReadLine() && client->bytesAvailable() < kMaxRequestLength) return;  // wait for the rest
        const InstanceRequest request = InstanceRequest::fromLine(client->readLine(kMaxRequestLength));
        client->disconnect(this);
        // Acting on it may open a message box, whose event loop may delete the client.
        const QPointer<QLocalSocket> guard(client);
        handle(request);
        if (guard) guard->disconnectFromServer();  // tells the later start that the request is done
      });
      connect(client, &QLocalSocket::disconnected, client, &QObject::deleteLater);
    }
  });
}

SingleInstance::~SingleInstance() { server_.close(); }

QString SingleInstance::keyFor(const QString& dataDirOverride) {
  if (dataDirOverride.isEmpty()) return QStringLiteral("kov-glide");
  const QByteArray hash = QCryptographicHash::hash(QDir(dataDirOverride).absolutePath().toUtf8(),
                                                   QCryptographicHash::Sha1);
  return QStringLiteral("kov-glide-") + QString::fromLatin1(hash.toHex().left(12));
}

// In the user's own runtime folder: a bare name would put the socket in /tmp, where a second
// user's tool would find the first user's socket in its place and could reach no instance of
// its own.
QString SingleInstance::serverPath() const { return runtimeFolder() + "/" + key_ + ".socket"; }

bool SingleInstance::claim() {
  lock_ = std::make_unique<QLockFile>(runtimeFolder() + "/" + key_ + ".lock");
  lock_->setStaleLockTime(0);  // a lock of a dead process is taken over at once
  if (!lock_->tryLock(0)) return false;
  QLocalServer::removeServer(serverPath());  // a socket left by a crashed instance
  server_.setSocketOptions(QLocalServer::UserAccessOption);
  (void)server_.listen(serverPath());  // without it a later start simply finds no one to notify
  return true;
}

bool SingleInstance::notifyRunningInstance(const InstanceRequest& request) {
  QLocalSocket socket;
  socket.connectToServer(serverPath());
  if (!socket.waitForConnected(kConnectTimeoutMs)) return false;
  socket.write(request.toLine());
  if (!socket.waitForBytesWritten(kConnectTimeoutMs)) return false;
  // Delivered. The close says the work is done; a tool busy with a message box takes longer,
  // and does the work all the same.
  if (socket.state() != QLocalSocket::UnconnectedState) (void)socket.waitForDisconnected(kDoneTimeoutMs);
  return true;
}

void SingleInstance::handle(const InstanceRequest& request) {
  switch (request.kind) {
    case InstanceRequest::Kind::Show: Q_EMIT showRequested(); break;
    case InstanceRequest::Kind::Profile: Q_EMIT profileRequested(request.profile); break;
    case InstanceRequest::Kind::None: break;
  }
}

}  // namespace kov
