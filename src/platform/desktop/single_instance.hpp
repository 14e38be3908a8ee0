#pragma once
// One running tool per user (and per data folder): the first start holds the tool's claim and
// listens on a local socket; a later start finds the claim held, sends the first its request,
// and ends. The claim is the platform's (InstanceLock, chosen by the build): on Linux a lock file
// in the user's runtime folder, as below; on Windows a named mutex in the user's session, which
// no killed process can leave behind, and a pipe for this user alone.
//
// The runtime folder is $XDG_RUNTIME_DIR when that is a folder private to the user, else
// $XDG_STATE_HOME/kov-glide (~/.local/state/kov-glide), under the user's own home where no other
// user can make the name first, made 0700 and checked (lstat: the user's, no link, no bits for
// group or others); when neither is, the start is refused. A lock or socket of another user is
// never taken for a running tool: a foreign lock refuses the start, and each end of the socket
// checks that the other runs as the same user.
//
// The request is one line: "show" (bring the window up), "profile N" (select configuration N,
// 1..5, and apply it), or "none" (a start in the background: the tool already runs, nothing
// to do). The first instance closes the connection once it has acted on the line, so a later
// start that waits for the close knows the work is done. A profile request is answered first,
// once the apply is over: "applied", or "failed <what failed>".

#include <QHash>
#include <QLocalServer>
#include <QObject>
#include <QPointer>
#include <QString>
#include <memory>

#include "platform/desktop/instance_lock.hpp"

class QLocalSocket;

namespace kov {

// What a later start asks of the running tool.
struct InstanceRequest {
  enum class Kind { Show, Profile, None };
  Kind kind = Kind::Show;
  int profile = 0;  // 1..5 for Kind::Profile

  [[nodiscard]] QByteArray toLine() const;
  // Reads one request line (without its newline); anything else reads as Kind::None.
  [[nodiscard]] static InstanceRequest fromLine(const QByteArray& line);
};

// What came of a request, as the later start learns it.
struct InstanceAnswer {
  enum class Outcome {
    Done,          // acted on (a profile: applied and saved)
    Failed,        // a profile the running tool could not apply or save; text says what failed
    NotDelivered,  // nobody listens (text: why, when it is not simply that)
    NoAnswer,      // delivered, but no outcome came back (the tool ended, or took too long)
  };
  Outcome outcome = Outcome::NotDelivered;
  QString text;
};

class SingleInstance : public QObject {
  Q_OBJECT
 public:
  // key names the instance: the same key means the same tool.
  explicit SingleInstance(const QString& key, QObject* parent = nullptr);
  ~SingleInstance() override;

  enum class Claim {
    First,    // this process is the first: it now listens for later starts
    Running,  // a tool runs already
    Refused,  // no private runtime folder, or the lock is another user's: see problem()
  };
  [[nodiscard]] Claim claim();
  [[nodiscard]] const QString& problem() const { return problem_; }
  // The private runtime folder claim() found (empty before, when it refused, or where the
  // platform needs none).
  [[nodiscard]] const QString& runtimeFolder() const { return folder_; }

  // For a later start: sends the request to the first instance and waits (a few seconds at
  // most; for a profile, until its apply is over) for what came of it.
  [[nodiscard]] InstanceAnswer notifyRunningInstance(const InstanceRequest& request);

  // The outcome of the profile request `ticket` (from profileRequested): an empty failure
  // means applied and saved. The start that asked is told, and the connection closed.
  void answerProfile(quint64 ticket, const QString& failure);

  // The key of the tool that keeps its files in userFolder: the folder's device and inode, so
  // every path to the same folder (a link, a second spelling, a bind mount) gives the same key;
  // defaultFolder, the folder used without --data-dir, keeps the plain key "kov-glide". A folder
  // that does not exist is keyed by its path, resolved as far as it goes.
  [[nodiscard]] static QString keyFor(const QString& userFolder, const QString& defaultFolder);

 Q_SIGNALS:
  void showRequested();
  // Answer with answerProfile(ticket, …) once the apply is over.
  void profileRequested(int profile, quint64 ticket);

 private:
  [[nodiscard]] QString serverPath() const;
  void handle(const InstanceRequest& request, QLocalSocket* client);

  QString key_;
  QString folder_;   // the private runtime folder, once claim() found one
  QString problem_;  // why claim() refused
  std::unique_ptr<InstanceLock> lock_;
  QLocalServer server_;
  quint64 nextTicket_ = 1;
  QHash<quint64, QPointer<QLocalSocket>> waiting_;  // profile requests awaiting their outcome
};

}  // namespace kov
