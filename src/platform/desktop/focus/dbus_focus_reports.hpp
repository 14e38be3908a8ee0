#pragma once
// Focus reports that a script inside the desktop's compositor (a KWin script, a GNOME Shell
// extension) sends to the tool over the session bus. What arrives is outside input: a report is
// taken only from the bus name of the compositor that runs the script, its strings are bounded
// and checked as application ids, and a burst is coalesced into one report of where it ended,
// handed on from the event loop. Nothing received is ever run or used as a path.

#include <QDBusConnection>
#include <QDBusContext>
#include <QObject>
#include <QString>
#include <optional>
#include <string>
#include <vector>

namespace kov {

class DBusFocusReports : public QObject, protected QDBusContext {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "io.github.kov_glide.Focus")
 public:
  static constexpr const char* kPath = "/io/github/kov_glide/Focus";

  // Takes reports only from `sender`, the unique bus name of the compositor.
  DBusFocusReports(QDBusConnection bus, QString sender, QObject* parent = nullptr);
  ~DBusFocusReports() override;

  [[nodiscard]] bool registered() const { return registered_; }
  // The last report taken; nothing before the first.
  [[nodiscard]] const std::optional<std::vector<std::string>>& last() const { return last_; }

 public Q_SLOTS:
  // One window activated: its ids as the compositor knows them (most specific first; any may be
  // empty). Called over the bus.
  void Activated(const QString& first, const QString& second);

 Q_SIGNALS:
  void changed(const std::vector<std::string>& ids);

 private:
  QDBusConnection bus_;
  QString sender_;
  bool registered_ = false;
  bool queued_ = false;
  std::vector<std::string> pending_;
  std::optional<std::vector<std::string>> last_;
};

}  // namespace kov
