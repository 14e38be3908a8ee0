/*
 * Turns logind's PrepareForSleep signal on the system bus into resumed(), emitted only for the
 * false argument sent on waking. connected_ records whether subscribing worked.
 */
#include "platform/desktop/power_events.hpp"

#include <QDBusConnection>

namespace kov {

PowerEvents::PowerEvents(QObject* parent) : QObject(parent) {
  QDBusConnection bus = QDBusConnection::systemBus();
  if (!bus.isConnected()) return;
  connected_ = bus.connect(QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
                           QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("PrepareForSleep"), this,
                           SLOT(onPrepareForSleep(bool)));
}

void PowerEvents::onPrepareForSleep(bool goingToSleep) {
  if (!goingToSleep) Q_EMIT resumed();
}

}  // namespace kov
