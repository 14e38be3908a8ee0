#include "app/app_following.hpp"

#include <QGuiApplication>

#include "app/app_model.hpp"
#include "app/device_link.hpp"
#include "app/logging.hpp"
#include "app/main_window.hpp"
#include "platform/system/session_services.hpp"
#include "core/settings/language_texts.hpp"
#include "core/settings/mouse_settings.hpp"

namespace kov {

namespace {

std::unique_ptr<DesktopNotifier> sessionNotifier(const MainWindow& window) {
  // The window's title, in the language of the moment.
  return makeSessionNotifier([&window] { return window.windowTitle(); }, QGuiApplication::desktopFileName());
}

}  // namespace

AppFollowing::AppFollowing(AppModel& model, MainWindow& window, DeviceLink& device, const QString& privateFolder)
    : AppFollowing(model, window, device, makeSessionFocusWatcher(privateFolder),
                  sessionNotifier(window)) {}

AppFollowing::AppFollowing(AppModel& model, MainWindow& window, DeviceLink& device, std::unique_ptr<FocusWatcher> focus,
                         std::unique_ptr<DesktopNotifier> notifier)
    : model_(model), window_(window), focus_(std::move(focus)), notifier_(std::move(notifier)) {
  switcher_ = std::make_unique<AppProfileSwitcher>(*focus_, *notifier_, model.runtime.currentConfig.load(),
                                                   [&window](std::int32_t n) { return window.takeLinkedProfile(n); });
  switcher_->setWindowShown([&window] { return window.isVisible() && !window.isMinimized(); });
  switcher_->setProfilePattern([&model] { return toQString(resources(model.runtime.language).texts.profileOnMouse); });

  QObject::connect(switcher_.get(), &AppProfileSwitcher::onMouseChanged, &window,
                   [this] { window_.showOnMouse(switcher_->onMouseText()); });
  QObject::connect(&device, &DeviceLink::busyChanged, switcher_.get(), &AppProfileSwitcher::setDeviceBusy);
  // Every apply of the window after the start-up's (Apply, a profile chosen, --profile, resume)
  // is the user's own choice. The start-up's is not a choice made over the application in
  // front: once it is out, following the focus begins (applies finish in the order they start).
  QObject::connect(&device, &DeviceLink::applyFinished, switcher_.get(), [this] {
    if (startUpApplies_ > 0) {
      if (--startUpApplies_ == 0) switcher_->start(readAppProfiles(model_.ini.read(model_.runtime.configFilePath())));
      return;
    }
    switcher_->userChoseProfile(model_.runtime.currentConfig.load());
  });
  QObject::connect(&device, &DeviceLink::dpiChanged, switcher_.get(), [this, &device] {
    const MouseSettings& s = model_.settings;
    const std::int32_t level = device.applied().dpiLevel.load();  // the mouse's, whatever the window shows
    if (level < 0 || level >= kDpiLevels) return;
    switcher_->noteDpiChange(QStringLiteral("DPI %1 · %2 %3")
                                 .arg(dpiValue(s.dpiStep[static_cast<std::size_t>(level)]))
                                 .arg(toQString(resources(model_.runtime.language).texts.dpiLevelWord))
                                 .arg(level + 1));
  });
}

AppFollowing::~AppFollowing() { window_.setAppList(nullptr); }

void AppFollowing::start() {
  AppProfileLinks links = readAppProfiles(model_.ini.read(model_.runtime.configFilePath()));
  for (const std::string& entry : links.rejected) qCDebug(lcFiles, "[AppProfiles] %s: not applied", entry.c_str());
  qCDebug(lcFiles, "profiles linked to applications: %zu, focus seen through %s%s", links.links.size(),
          std::string(focus_->name()).c_str(), focus_->available() ? "" : " (not available)");
  notifications_ = readNotificationsEnabled(model_.ini.read(model_.runtime.configFilePath()));
  switcher_->setNotesEnabled(notifications_);
  window_.setAppList(this);
  // The start-up's apply may still be on its way to the mouse; were the focus followed now, its
  // outcome would undo a switch to the application already in front (a log-in, a plug-in during
  // a game).
  startUpApplies_ = window_.appliesInFlight();
  if (startUpApplies_ == 0) switcher_->start(std::move(links));
}

AppListAccess::State AppFollowing::state() const { return focus_->readiness(); }

QString AppFollowing::backendName() const { return toQString(focus_->displayName()); }

QStringList AppFollowing::hint() const {
  QStringList lines;
  for (const std::string_view line : focus_->hint(model_.runtime.language)) lines.append(toQString(line));
  return lines;
}

std::vector<AppProfileLink> AppFollowing::links() const {
  return readAppProfiles(model_.ini.read(model_.runtime.configFilePath())).links;
}

void AppFollowing::reloadLinks() {
  switcher_->setLinks(readAppProfiles(model_.ini.read(model_.runtime.configFilePath())));
}

bool AppFollowing::setLink(const std::string& appId, int profile) {
  const bool written = writeAppProfile(model_.ini, model_.runtime.configFilePath(), appId, profile).ok();
  reloadLinks();
  return written;
}

bool AppFollowing::removeLink(const std::string& appId) {
  const bool removed = removeAppProfile(model_.ini, model_.runtime.configFilePath(), appId).ok();
  reloadLinks();
  return removed;
}

bool AppFollowing::setNotificationsEnabled(bool enabled) {
  if (!writeNotificationsEnabled(model_.ini, model_.runtime.configFilePath(), enabled)) return false;
  notifications_ = enabled;
  switcher_->setNotesEnabled(enabled);
  return true;
}

}  // namespace kov
