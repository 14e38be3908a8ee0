#pragma once
// Focus reports that a script inside the desktop's compositor (a KWin script, a GNOME Shell
// extension) sends to the tool over the session bus. What arrives is outside input: a report is
// taken only from the bus name of the compositor that runs the script, its strings are bounded
// and checked as application ids, and a burst is coalesced into one report of where it ended,
// handed on from the event loop. Nothing received is ever run or used as a path.
//
// The compositor may restart (GNOME Shell's Alt+F2 r, `kwin --replace`, a crash): its
// well-known name is followed, and reports are taken from its new owner from then on.

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusServiceWatcher>
#include <QObject>
#include <QString>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "core/device/focus_watcher.hpp"

namespace kov {

class DBusFocusReports : public QObject, protected QDBusContext {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "io.github.kov_glide.Focus")
 public:
  static constexpr const char* kPath = "/io/github/kov_glide/Focus";
  // Applications kept of those seen in front, the latest first: the list to link from offers
  // them, and a desktop that reports ever new ids does not make it grow.
  static constexpr std::size_t kMaxSeen = 64;

  // Takes reports only from the owner of `compositorName` (org.kde.KWin, org.gnome.Shell):
  // `owner` now, its unique name, and whoever owns the name after it.
  DBusFocusReports(QDBusConnection bus, const QString& compositorName, QString owner, QObject* parent = nullptr);
  ~DBusFocusReports() override;

  [[nodiscard]] bool registered() const { return registered_; }
  // The last report taken; nothing before the first.
  [[nodiscard]] const std::optional<std::vector<std::string>>& last() const { return last_; }
  // The applications seen in front, each once, the latest first (at most kMaxSeen).
  [[nodiscard]] const std::vector<OpenApplication>& seen() const { return seen_; }

 public Q_SLOTS:
  // One window activated: its ids as the compositor knows them (most specific first; any may be
  // empty). Called over the bus.
  void Activated(const QString& first, const QString& second);

 Q_SIGNALS:
  void changed(const std::vector<std::string>& ids);
  // The compositor's name has a new owner (it restarted), or none for now (empty).
  void ownerChanged(const QString& owner);

 private:
  void noteSeen(const std::string& id);

  QDBusConnection bus_;
  QDBusServiceWatcher owner_;
  QString sender_;
  bool registered_ = false;
  bool queued_ = false;
  std::vector<std::string> pending_;
  std::optional<std::vector<std::string>> last_;
  std::vector<OpenApplication> seen_;
};

}  // namespace kov
