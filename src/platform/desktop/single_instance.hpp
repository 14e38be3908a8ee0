#pragma once
// One running tool per user (and per data folder): the first start holds a lock file and
// listens on a local socket in the user's runtime folder; a later start finds the lock taken,
// sends the first its request, and ends.
//
// The request is one line: "show" (bring the window up), "profile N" (select configuration N,
// 1..5, and apply it), or "none" (a start in the background: the tool already runs, nothing
// to do). The first instance closes the connection once it has acted on the line, so a later
// start that waits for the close knows the work is done.

#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QString>
#include <memory>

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

class SingleInstance : public QObject {
  Q_OBJECT
 public:
  // key names the instance: the same key means the same tool.
  explicit SingleInstance(const QString& key, QObject* parent = nullptr);
  ~SingleInstance() override;

  // True when this process is the first: it then listens for later starts.
  [[nodiscard]] bool claim();
  // For a later start: sends the request to the first instance and waits (a few seconds at
  // most) until it has acted on it. Returns whether the request was delivered.
  [[nodiscard]] bool notifyRunningInstance(const InstanceRequest& request);

  // A key from the data folder override (empty for the normal per-user instance).
  [[nodiscard]] static QString keyFor(const QString& dataDirOverride);

 Q_SIGNALS:
  void showRequested();
  void profileRequested(int profile);

 private:
  [[nodiscard]] QString serverPath() const;
  void handle(const InstanceRequest& request);

  QString key_;
  std::unique_ptr<QLockFile> lock_;
  QLocalServer server_;
};

}  // namespace kov
