#pragma once
// SIGTERM, SIGINT and SIGHUP (logout, `systemctl --user stop`, Ctrl+C in a terminal) as a Qt
// signal on the window's thread, so that they end the tool through its one exit sequence
// (keys released, the mouse told the driver ends, the pointer speed restored) instead of
// killing it with keys held.
//
// The handler only writes the signal number to a pipe (the self-pipe pattern: write() is safe
// in a signal handler, nothing else is); a QSocketNotifier on the pipe's other end hands it to
// the event loop. signalfd would need the signals blocked in every thread, and a blocked mask is
// inherited by the programs the tool starts (the calculator would then ignore SIGTERM).

#include <QSocketNotifier>
#include <memory>

#include "platform/system/exit_requests.hpp"

namespace kov {

class PosixExitSignals final : public ExitRequests {
  Q_OBJECT
 public:
  // Installs the handlers. Only one object may exist at a time: a process has one set of
  // handlers. installed() is false when the pipe could not be made (the signals then keep
  // their default action).
  explicit PosixExitSignals(QObject* parent = nullptr);
  ~PosixExitSignals() override;  // restores the default actions
  PosixExitSignals(const PosixExitSignals&) = delete;
  PosixExitSignals& operator=(const PosixExitSignals&) = delete;

  [[nodiscard]] bool installed() const { return notifier_ != nullptr; }

 private:
  void readPipe();

  int readFd_ = -1;
  int writeFd_ = -1;
  std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace kov
