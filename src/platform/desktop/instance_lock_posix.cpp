#include <QDir>
#include <QFileInfo>
#include <QLocalSocket>
#include <QLockFile>
#include <system_error>

#include "core/common/file_store.hpp"
#include "core/settings/data_paths.hpp"
#include "platform/desktop/instance_lock.hpp"
#include "platform/posix/private_folder.hpp"

namespace kov {

namespace {

// Where the lock and the socket live, or empty with *problem saying why there is no such folder.
QString privateRuntimeFolder(QString* problem) {
  const QByteArray xdg = qgetenv("XDG_RUNTIME_DIR");
  // A relative XDG_RUNTIME_DIR is invalid by the XDG rules; one open to others is not used.
  if (xdg.startsWith('/') && privateFolderProblem(xdg.toStdString()).empty()) return QString::fromLocal8Bit(xdg);
  // Under the user's own home, never a shared temporary folder (see fallbackRuntimeFolder).
  const std::string fallback =
      fallbackRuntimeFolder(qEnvironmentVariable("XDG_STATE_HOME").toStdString(), QDir::homePath().toStdString());
  if (const std::error_code made = makeFolders(fallback)) {
    *problem = QString::fromStdString("cannot create " + fallback + ": " + made.message());
    return {};
  }
  const std::string why = privateFolderProblem(fallback);
  if (why.empty()) return QString::fromStdString(fallback);
  *problem = QString::fromStdString(why);
  return {};
}

// A lock file (QLockFile: flock, and the process id it names checked alive) in the private
// runtime folder.
class LockFileInstance : public InstanceLock {
 public:
  explicit LockFileInstance(const QString& key) : key_(key) {}

  Result take() override {
    folder_ = privateRuntimeFolder(&problem_);
    if (folder_.isEmpty()) return Result::Refused;
    const QString lockPath = folder_ + "/" + key_ + ".lock";
    lock_ = std::make_unique<QLockFile>(lockPath);
    lock_->setStaleLockTime(0);  // a lock of a dead process is taken over at once
    if (lock_->tryLock(0)) return Result::Taken;
    const QFileInfo lock(lockPath);
    if ((lock.exists() || lock.isSymLink()) && !ownedByUser(lockPath.toStdString())) {
      problem_ = lockPath + QStringLiteral(" is not this user's own file");
      return Result::Refused;
    }
    if (lock_->error() != QLockFile::LockFailedError) {
      problem_ = QStringLiteral("cannot create ") + lockPath;
      return Result::Refused;
    }
    return Result::Held;
  }
  const QString& problem() const override { return problem_; }
  // In the user's own runtime folder: a bare name would put the socket in /tmp, where a second
  // user's tool would find the first user's socket in its place and could reach no instance of
  // its own.
  QString serverName() const override { return folder_ + "/" + key_ + ".socket"; }
  QString runtimeFolder() const override { return folder_; }
  bool sameUser(const QLocalSocket& socket) const override {
    return peerUserId(static_cast<int>(socket.socketDescriptor())) == static_cast<long>(effectiveUserId());
  }

 private:
  QString key_;
  QString folder_;
  QString problem_;
  std::unique_ptr<QLockFile> lock_;
};

}  // namespace

std::unique_ptr<InstanceLock> makeInstanceLock(const QString& key) { return std::make_unique<LockFileInstance>(key); }

QString folderIdentityOf(const QString& folder) { return QString::fromStdString(folderIdentity(folder.toStdString())); }

}  // namespace kov
