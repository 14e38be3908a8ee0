#pragma once
// The application in front on Plasma (KWin, Wayland and X11): a small KWin script, loaded over
// D-Bus (org.kde.KWin /Scripting) for the tool's lifetime, calls the tool's focus service on
// every window activation; the script is unloaded when the watcher goes. The script names the
// tool's unique bus name, and the service takes reports only from KWin's. When KWin restarts
// (`kwin --replace`, a crash) the script is loaded into the new KWin, and its reports taken.

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QTimer>
#include <memory>

#include "core/device/focus_watcher.hpp"
#include "platform/desktop/focus/dbus_focus_reports.hpp"

namespace kov {

class KWinFocusWatcher : public QObject, public FocusWatcher {
  Q_OBJECT
 public:
  // privateFolder: a folder only this user can write in (the tool's private runtime folder),
  // for the script file KWin reads. Without one nothing is loaded.
  KWinFocusWatcher(QDBusConnection bus, const QString& privateFolder, QObject* parent = nullptr);
  ~KWinFocusWatcher() override;

  [[nodiscard]] std::string_view name() const override { return "kwin"; }
  [[nodiscard]] std::string_view displayName() const override { return "KDE Plasma (KWin)"; }
  // Whether KWin runs the script now (false from a restart until it runs it again).
  [[nodiscard]] bool available() const override { return loaded_; }
  void setListener(Listener listener) override;
  // KWin does not list its windows to other programs; the list offers what it has seen in front
  // (the latest DBusFocusReports::kMaxSeen).
  [[nodiscard]] std::vector<OpenApplication> openApplications() override;

  // The script's text for a tool reachable at `busName` (a unique name, ":1.42"); empty when the
  // name is not one.
  [[nodiscard]] static QString scriptText(const QString& busName);
  // The script file KWin reads; empty when none was written.
  [[nodiscard]] const QString& scriptPath() const { return scriptPath_; }

 private:
  void kwinRestarted(const QString& owner);
  void loadAgain();

  QDBusConnection bus_;
  QString pluginName_;
  QString scriptPath_;
  std::unique_ptr<DBusFocusReports> reports_;
  Listener listener_;
  QTimer retry_;
  int retries_ = 0;
  int generation_ = 0;  // KWins seen so far
  bool loaded_ = false;
};

}  // namespace kov
