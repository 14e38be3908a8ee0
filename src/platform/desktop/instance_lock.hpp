#pragma once
// What of the single instance the platform decides, chosen by the build: how the first start
// claims the tool, where it listens for later starts, and who may talk to it.
//  - Linux (instance_lock_posix.cpp): a lock file (QLockFile, flock) and the socket in the
//    user's private runtime folder; the other end of a connection is checked by its user id.
//  - Windows (platform/windows/files/instance_lock_windows.cpp): a named mutex in the user's
//    session, which ends with the process that holds it, so a killed tool never leaves a claim
//    behind; the pipe is named for the user and checked by the user of the process at its other
//    end.

#include <QString>
#include <memory>

class QLocalSocket;

namespace kov {

class InstanceLock {
 public:
  virtual ~InstanceLock() = default;

  enum class Result {
    Taken,    // this process now holds the tool's claim
    Held,     // a running tool holds it
    Refused,  // nowhere to claim it safely: see problem()
  };
  [[nodiscard]] virtual Result take() = 0;
  [[nodiscard]] virtual const QString& problem() const = 0;
  // The name the first start listens at and later starts connect to (QLocalServer).
  [[nodiscard]] virtual QString serverName() const = 0;
  // The private runtime folder the claim is in; empty where the platform needs none.
  [[nodiscard]] virtual QString runtimeFolder() const = 0;
  // Whether the process at the other end of a connected socket runs as this user.
  [[nodiscard]] virtual bool sameUser(const QLocalSocket& socket) const = 0;
};

// The claim of the tool named `key` (SingleInstance::keyFor).
[[nodiscard]] std::unique_ptr<InstanceLock> makeInstanceLock(const QString& key);

// A folder's identity on its disk, the same for every path that reaches it (a link, a second
// spelling); empty when it is no folder.
[[nodiscard]] QString folderIdentityOf(const QString& folder);

}  // namespace kov
