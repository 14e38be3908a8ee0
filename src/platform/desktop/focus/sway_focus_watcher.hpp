#pragma once
// The application in front on Sway and compositors that speak its IPC (the socket in
// $SWAYSOCK): subscribed to window events, read when the socket has something (no polling).
// The application id is the window's Wayland app_id, else (XWayland) its X class and instance.
// Messages are length-prefixed; one longer than kMaxMessageBytes ends the connection rather
// than being read.

#include <QByteArray>
#include <QLocalSocket>
#include <QObject>
#include <QString>
#include <cstdint>

#include "core/device/focus_watcher.hpp"

namespace kov {

class SwayFocusWatcher : public QObject, public FocusWatcher {
  Q_OBJECT
 public:
  static constexpr std::uint32_t kMaxMessageBytes = 8u * 1024u * 1024u;

  // Connects at once; available() says whether the compositor answered.
  explicit SwayFocusWatcher(QString socketPath, QObject* parent = nullptr);

  [[nodiscard]] std::string_view name() const override { return "sway"; }
  [[nodiscard]] bool available() const override { return subscribed_; }
  void setListener(Listener listener) override;
  [[nodiscard]] std::vector<OpenApplication> openApplications() override;

 private:
  void readMessages();
  void handle(std::uint32_t type, const QByteArray& payload);
  void report(std::vector<std::string> ids);

  QString path_;
  QLocalSocket socket_;
  QByteArray buffer_;
  Listener listener_;
  std::vector<std::string> last_;
  bool reported_ = false;
  bool subscribed_ = false;
};

}  // namespace kov
