#pragma once
// The application in front on Sway and compositors that speak its IPC (the socket in
// $SWAYSOCK): subscribed to window events, read when the socket has something (no polling).
// The application id is the window's Wayland app_id, else (XWayland) its X class and instance.
// Nothing waits for the compositor: the connection, the subscription and the first window tree
// are asked without blocking and must all come within one deadline. Messages are
// length-prefixed; one announced longer than kMaxMessageBytes ends the connection rather than
// being read. Each end of following is said in --verbose (kov.focus).

#include <QByteArray>
#include <QLocalSocket>
#include <QObject>
#include <QString>
#include <QTimer>
#include <chrono>
#include <cstdint>

#include "core/device/focus_watcher.hpp"

namespace kov {

class SwayFocusWatcher : public QObject, public FocusWatcher {
  Q_OBJECT
 public:
  static constexpr std::uint32_t kMaxMessageBytes = 8u * 1024u * 1024u;
  static constexpr std::chrono::milliseconds kHandshake{2000};

  // Starts connecting and returns at once.
  explicit SwayFocusWatcher(QString socketPath, QObject* parent = nullptr,
                            std::chrono::milliseconds handshake = kHandshake);
  ~SwayFocusWatcher() override;

  [[nodiscard]] std::string_view name() const override { return "sway"; }
  [[nodiscard]] std::string_view displayName() const override { return "Sway"; }
  // Following the compositor's window events, or on the way to it within the deadline; false
  // once following ended (no compositor, no answer in time, a message that is not one).
  [[nodiscard]] bool available() const override { return state_ != State::Stopped; }
  void setListener(Listener listener) override;
  // The windows of the last window tree, asked again as windows come, go or change their title.
  [[nodiscard]] std::vector<OpenApplication> openApplications() override;

 private:
  enum class State { Connecting, Following, Stopped };

  void readMessages();
  void askTree();
  void stop(const QString& why);
  void report(std::vector<std::string> ids);

  QString path_;
  QLocalSocket socket_;
  QTimer deadline_;
  QByteArray buffer_;
  Listener listener_;
  std::vector<std::string> last_;
  std::vector<OpenApplication> open_;
  State state_ = State::Connecting;
  bool subscribed_ = false;
  bool treeAsked_ = false;  // a window tree asked and not yet answered
  bool treeAgain_ = false;  // and the windows changed since it was asked
  bool reported_ = false;
};

}  // namespace kov
