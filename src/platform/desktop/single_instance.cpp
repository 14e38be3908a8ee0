#include "platform/desktop/single_instance.hpp"

#include <QCryptographicHash>
#include <QDir>
#include <QLocalSocket>
#include <QStandardPaths>

namespace kov {

namespace {

constexpr char kShowCommand[] = "show\n";

QString runtimeFolder() {
  QString base = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  if (base.isEmpty()) base = QDir::tempPath();
  return base;
}

}  // namespace

SingleInstance::SingleInstance(const QString& key, QObject* parent) : QObject(parent), key_(key) {
  connect(&server_, &QLocalServer::newConnection, this, [this] {
    while (QLocalSocket* client = server_.nextPendingConnection()) {
      connect(client, &QLocalSocket::readyRead, this, [this, client] {
        if (client->readAll().startsWith("show")) Q_EMIT showRequested();
        client->disconnectFromServer();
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

bool SingleInstance::claim() {
  lock_ = std::make_unique<QLockFile>(runtimeFolder() + "/" + key_ + ".lock");
  lock_->setStaleLockTime(0);  // a lock of a dead process is taken over at once
  if (!lock_->tryLock(0)) return false;
  QLocalServer::removeServer(key_);  // a socket left by a crashed instance
  server_.setSocketOptions(QLocalServer::UserAccessOption);
  (void)server_.listen(key_);  // without it a later start simply finds no one to notify
  return true;
}

bool SingleInstance::notifyRunningInstance() {
  QLocalSocket socket;
  socket.connectToServer(key_);
  if (!socket.waitForConnected(1000)) return false;
  socket.write(kShowCommand);
  socket.waitForBytesWritten(1000);
  socket.waitForDisconnected(1000);
  return true;
}

}  // namespace kov
