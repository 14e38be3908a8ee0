// The window's side of profiles linked to applications.
#include "app/device_link.hpp"
#include "app/main_window.hpp"
#include "core/settings/language_texts.hpp"
#include "ui/pickers/app_list_popup.hpp"

namespace kov {

bool MainWindow::takeLinkedProfile(int n) {
  if (unappliedChanges()) {
    reportFailure(toQString(resources(model_.runtime.language).texts.linkedProfileHeldBack));
    return false;
  }
  // The profile the mouse has is the one DPI changes from the mouse are saved into; CurConfig
  // in the file stays the user's own.
  model_.runtime.currentConfig = n;
  files_.loadConfiguration(n, n);
  settingsSettled();
  device_.sendWithoutSaving();
  update();
  return true;
}

int MainWindow::appliesInFlight() const { return appliesStarted_ - appliesFinished_; }

void MainWindow::setAppList(AppListAccess* access) {
  if (!access && appListPopup_) appListPopup_->reject();
  appList_ = access;
  update();
}

bool MainWindow::appListEnabled() const { return appList_ && appList_->state() != AppListAccess::State::Unavailable; }

QString MainWindow::appListOff() const {
  if (appListEnabled()) return {};
  // The backend's own words; with no backend at all, that none sees the application in front.
  const QStringList hint = appList_ ? appList_->hint() : QStringList();
  return hint.isEmpty() ? toQString(resources(model_.runtime.language).appList.noBackend) : hint.join(u' ');
}

void MainWindow::openAppList() {
  if (!images_ || appListPopup_) return;
  if (!appListEnabled()) {
    // Never a silent no-op: the control is greyed, and a click says why.
    reportFailure(appListOff());
    return;
  }
  const ElementRect& control = elementRect(model_.layouts, MainElement::Applications);
  const WarningLook look{*images_, fonts_, model_.layouts, model_.runtime.language};
  appListPopup_ = new AppListPopup(look, *appList_, mapToGlobal(QPoint(control.x, control.y)), this);
  connect(appListPopup_, &QDialog::finished, this, [this] {
    if (appListPopup_) appListPopup_->deleteLater();
    pointerState_.mainHover = kNoElement;
    update();
  });
  appListPopup_->open();
  appListPopup_->activateWindow();
  appListPopup_->setFocus();
}

}  // namespace kov
