#pragma once
// Resume from sleep: the mouse loses its settings while the machine sleeps, so the tool applies
// them again. Where the platform cannot tell (no system bus in a container), nothing is ever
// signalled.

#include <QObject>
#include <memory>

namespace kov {

class PowerEvents : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;

 Q_SIGNALS:
  void resumed();
};

// The platform's power events; never null.
[[nodiscard]] std::unique_ptr<PowerEvents> makePowerEvents();

}  // namespace kov
