#pragma once
// Resume from suspend, from logind's PrepareForSleep(false) on the system bus. Without a system
// bus (containers, CI) nothing is ever signalled.

#include "platform/system/power_events.hpp"

namespace kov {

class LogindPowerEvents final : public PowerEvents {
  Q_OBJECT
 public:
  explicit LogindPowerEvents(QObject* parent = nullptr);
  [[nodiscard]] bool connected() const { return connected_; }

 private Q_SLOTS:
  void onPrepareForSleep(bool goingToSleep);

 private:
  bool connected_ = false;
};

}  // namespace kov
