#pragma once
// Requests from the system to end the tool (termination signals on Linux; the end of the
// session on Windows), as a Qt signal on the window's thread, so that they end it through its
// one exit sequence (keys released, the mouse told the driver ends, the pointer speed restored)
// instead of killing it with keys held.
//
// received() may be emitted from inside a native event handler that must not return before the
// tool is done (the end of a Windows session ends the process right after): connect it directly
// and finish the exit sequence in the slot.

#include <QObject>
#include <memory>

namespace kov {

class ExitRequests : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;

 Q_SIGNALS:
  void received();
};

// The platform's requests; never null. Only one may exist at a time: a process has one set of
// handlers.
[[nodiscard]] std::unique_ptr<ExitRequests> makeExitRequests();

}  // namespace kov
