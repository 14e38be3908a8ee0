#include "platform/desktop/posix_exit_signals.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>

namespace kov {

namespace {

constexpr int kExitSignalNumbers[] = {SIGTERM, SIGINT, SIGHUP};

// The one piece of process-wide state a signal handler cannot do without: where to write. Set
// while an ExitSignals object exists, -1 otherwise.
std::atomic<int> signalPipeWriteFd{-1};
static_assert(std::atomic<int>::is_always_lock_free, "read inside a signal handler");

extern "C" void onExitSignal(int signalNumber) {
  const int savedErrno = errno;
  const int fd = signalPipeWriteFd.load();
  if (fd >= 0) {
    const unsigned char byte = static_cast<unsigned char>(signalNumber);
    // A full pipe already holds a request to exit: losing this byte changes nothing.
    (void)!::write(fd, &byte, 1);
  }
  errno = savedErrno;
}

}  // namespace

PosixExitSignals::PosixExitSignals(QObject* parent) : ExitRequests(parent) {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) return;
  readFd_ = fds[0];
  writeFd_ = fds[1];
  signalPipeWriteFd.store(writeFd_);
  notifier_ = std::make_unique<QSocketNotifier>(readFd_, QSocketNotifier::Read);
  connect(notifier_.get(), &QSocketNotifier::activated, this, [this] { readPipe(); });

  struct sigaction action {};
  action.sa_handler = onExitSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;  // a blocked read or poll elsewhere goes on, not fails with EINTR
  for (const int number : kExitSignalNumbers) (void)::sigaction(number, &action, nullptr);
}

PosixExitSignals::~PosixExitSignals() {
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  if (installed())
    for (const int number : kExitSignalNumbers) (void)::sigaction(number, &action, nullptr);
  signalPipeWriteFd.store(-1);
  notifier_.reset();
  if (readFd_ >= 0) ::close(readFd_);
  if (writeFd_ >= 0) ::close(writeFd_);
}

void PosixExitSignals::readPipe() {
  unsigned char bytes[16];
  ssize_t got = 0;
  while ((got = ::read(readFd_, bytes, sizeof bytes)) > 0)
    for (ssize_t i = 0; i < got; ++i) Q_EMIT received();
}

std::unique_ptr<ExitRequests> makeExitRequests() { return std::make_unique<PosixExitSignals>(); }

}  // namespace kov
