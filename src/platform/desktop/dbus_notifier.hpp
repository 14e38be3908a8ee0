#pragma once
// Desktop notes through org.freedesktop.Notifications on the session bus. The id the service
// gives a note is kept, and the next note names it to be replaced. Calls are asynchronous: the
// window's thread never waits for the service, and a missing service costs one failed call.

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <utility>

#include "core/device/desktop_notifier.hpp"

namespace kov {

class DBusNotifier : public QObject, public DesktopNotifier {
  Q_OBJECT
 public:
  // appName: as the notification says where it comes from, asked at each note (it follows the
  // interface language); desktopEntry: the desktop file's id, which names the icon too.
  DBusNotifier(QDBusConnection bus, std::function<QString()> appName, QString desktopEntry, QObject* parent = nullptr);

  void notify(std::string_view summary, std::string_view body) override;
  // A call is unanswered (or a note waits for it).
  [[nodiscard]] bool busy() const { return inFlight_; }

  // How long a note stays, in milliseconds.
  static constexpr int kShownMs = 2500;

 private:
  QDBusConnection bus_;
  std::function<QString()> appName_;
  QString desktopEntry_;
  void send(const QString& summary, const QString& body);

  std::uint32_t lastId_ = 0;
  // A note asked for while the previous call is unanswered waits for its id (the last one
  // asked for only), so that it replaces it instead of appearing beside it.
  bool inFlight_ = false;
  std::optional<std::pair<QString, QString>> waiting_;
};

}  // namespace kov
