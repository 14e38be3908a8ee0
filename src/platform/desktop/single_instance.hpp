#pragma once
// One running tool per user (and per data folder): the first start holds a lock file and
// listens on a local socket; a later start finds the lock taken, asks the first to show its
// window, and ends silently.

#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QString>
#include <memory>

namespace kov {

class SingleInstance : public QObject {
  Q_OBJECT
 public:
  // key names the instance: the same key means the same tool.
  explicit SingleInstance(const QString& key, QObject* parent = nullptr);
  ~SingleInstance() override;

  // True when this process is the first: it then listens for later starts.
  [[nodiscard]] bool claim();
  // For a later start: asks the first instance to show its window. Returns whether it answered.
  bool notifyRunningInstance();

  // A key from the data folder override (empty for the normal per-user instance).
  [[nodiscard]] static QString keyFor(const QString& dataDirOverride);

 Q_SIGNALS:
  void showRequested();

 private:
  QString key_;
  std::unique_ptr<QLockFile> lock_;
  QLocalServer server_;
};

}  // namespace kov
