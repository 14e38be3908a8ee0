/*
 * Subscribes in the constructor to logind's PrepareForSleep signal on the system bus and turns its
 * false argument, sent after the machine wakes, into resumed(); connected() tells whether the
 * subscription took.
 */
#include "platform/desktop/logind_power_events.hpp"

#include <QDBusConnection>

namespace kov {

LogindPowerEvents::LogindPowerEvents(QObject* parent) : PowerEvents(parent) {
  QDBusConnection bus = QDBusConnection::systemBus();
  if (!bus.isConnected()) return;
  connected_ = bus.connect(QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
                           QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("PrepareForSleep"), this,
                           SLOT(onPrepareForSleep(bool)));
}

void LogindPowerEvents::onPrepareForSleep(bool goingToSleep) {
  // A true argument comes just before sleep and is dropped.
  if (!goingToSleep) Q_EMIT resumed();
}

std::unique_ptr<PowerEvents> makePowerEvents() { return std::make_unique<LogindPowerEvents>(); }

}  // namespace kov
