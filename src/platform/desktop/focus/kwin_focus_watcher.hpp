#pragma once
// The application in front on Plasma (KWin, Wayland and X11): a small KWin script, loaded over
// D-Bus (org.kde.KWin /Scripting) for the tool's lifetime, calls the tool's focus service on
// every window activation; the script is unloaded when the watcher goes. The script names the
// tool's unique bus name, and the service takes reports only from KWin's.

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QTemporaryFile>
#include <memory>

#include "core/device/focus_watcher.hpp"
#include "platform/desktop/focus/dbus_focus_reports.hpp"

namespace kov {

class KWinFocusWatcher : public QObject, public FocusWatcher {
  Q_OBJECT
 public:
  explicit KWinFocusWatcher(QDBusConnection bus, QObject* parent = nullptr);
  ~KWinFocusWatcher() override;

  [[nodiscard]] std::string_view name() const override { return "kwin"; }
  [[nodiscard]] bool available() const override { return loaded_; }
  void setListener(Listener listener) override;
  // KWin does not list its windows to other programs; the list offers what it has seen in front.
  [[nodiscard]] std::vector<OpenApplication> openApplications() override;

  // The script's text for a tool reachable at `busName` (a unique name, ":1.42"); empty when the
  // name is not one.
  [[nodiscard]] static QString scriptText(const QString& busName);

 private:
  QDBusConnection bus_;
  QString pluginName_;
  std::unique_ptr<QTemporaryFile> script_;
  std::unique_ptr<DBusFocusReports> reports_;
  Listener listener_;
  std::vector<OpenApplication> seen_;
  bool loaded_ = false;
};

}  // namespace kov
