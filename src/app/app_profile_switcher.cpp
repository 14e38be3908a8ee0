#include "app/app_profile_switcher.hpp"

#include <algorithm>

namespace kov {

AppProfileSwitcher::AppProfileSwitcher(FocusWatcher& watcher, DesktopNotifier& notifier, std::int32_t userProfile,
                                       std::function<bool(std::int32_t)> sendProfile, QObject* parent)
    : QObject(parent),
      watcher_(watcher),
      notifier_(notifier),
      policy_(userProfile),
      sendProfile_(std::move(sendProfile)) {
  timer_.setSingleShot(true);
  timer_.setTimerType(Qt::PreciseTimer);  // a coarse timer may fire before the settle time is over
  connect(&timer_, &QTimer::timeout, this, &AppProfileSwitcher::poll);
}

void AppProfileSwitcher::start(AppProfileLinks links) {
  policy_.setLinks(std::move(links), now());
  started_ = true;
  watcher_.setListener([this](std::vector<std::string> ids) {
    policy_.focusChanged(std::move(ids), now());
    reschedule();
  });
  reschedule();
}

void AppProfileSwitcher::setLinks(AppProfileLinks links) {
  policy_.setLinks(std::move(links), now());
  reschedule();
}

void AppProfileSwitcher::userChoseProfile(std::int32_t profile) {
  policy_.userChoseProfile(profile);
  reschedule();
  Q_EMIT onMouseChanged();
}

void AppProfileSwitcher::setDeviceBusy(bool busy) {
  policy_.setBusy(busy, now());
  reschedule();
}

void AppProfileSwitcher::noteDpiChange(const QString& text) {
  if (notesEnabled_ && !windowShown_()) notifier_.notify(text.toStdString(), {});
}

QString AppProfileSwitcher::onMouseText() const {
  const auto& on = policy_.onMouse();
  const QString profile = profilePattern_().arg(on.profile);
  return on.appId.empty() ? profile : profile + QStringLiteral(" · ") + QString::fromStdString(on.appId);
}

void AppProfileSwitcher::reschedule() {
  if (!started_) return;
  const auto due = policy_.deadline();
  if (!due) {
    timer_.stop();
    return;
  }
  const auto wait = std::chrono::ceil<std::chrono::milliseconds>(*due - now());
  timer_.start(static_cast<int>(std::max<std::chrono::milliseconds::rep>(0, wait.count())));
}

void AppProfileSwitcher::poll() {
  if (const auto made = policy_.poll(now())) {
    if (made->sendReports) {
      if (!sendProfile_(made->target.profile)) {
        policy_.userChoseProfile(policy_.userProfile());  // nothing was sent
      } else if (notesEnabled_ && !windowShown_()) {
        notifier_.notify(onMouseText().toStdString(), {});
      }
    }
    Q_EMIT onMouseChanged();
  }
  reschedule();
}

}  // namespace kov
