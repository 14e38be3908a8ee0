#include "app/device_link.hpp"

#include <QMetaObject>
#include <QPointer>

#include "device/apply_settings.hpp"
#include "device/command_channel.hpp"
#include "device/device_discovery.hpp"
#include "device/device_workers.hpp"
#include "device/desktop_pointer_session.hpp"
#include "device/logged_collection.hpp"

namespace kov {

// The pieces of one device session, in the order they must be torn down in reverse: the
// workers and the channel point into the session.
struct DeviceLinkParts {
  DeviceSession session;
  // The session's collections as the channel and the workers see them: logged when there is
  // a log.
  std::unique_ptr<LoggedCollection> loggedReader;
  std::unique_ptr<LoggedCollection> loggedWriter;
  CommandChannel channel;
  std::unique_ptr<DeviceWorkers> workers;
};

DeviceLink::DeviceLink(AppModel& model, HidBackend& backend, DesktopPointer& pointer, ProgramLauncher& launcher,
                       std::string udevRulePath, QObject* parent)
    : QObject(parent),
      model_(model),
      backend_(backend),
      pointer_(std::make_unique<DesktopPointerSession>(pointer, model.ini,
                                                       model.runtime.paths.desktopPointerFilePath())),
      launcher_(launcher),
      udevRulePath_(std::move(udevRulePath)),
      parts_(std::make_unique<DeviceLinkParts>()) {}

DeviceLink::~DeviceLink() {
  if (parts_->workers) parts_->workers->stop();
}

DeviceLink::ScanResult DeviceLink::scan() {
  if (parts_->workers) parts_->workers->stop();
  parts_->workers.reset();
  parts_->channel.attach(nullptr, 0);
  parts_->loggedReader.reset();
  parts_->loggedWriter.reset();
  parts_->session = scanForDevice(backend_);
  auto& session = parts_->session;
  if (!session.devicePresent) return ScanResult::NotFound;
  if (session.problem == DeviceProblem::NoPermission) return ScanResult::NoPermission;
  if (!session.usable()) return ScanResult::Unusable;

  HidCollection* reader = session.readHandle.get();
  HidCollection* writer = session.writeHandle.get();
  if (log_ != nullptr) {
    logTo(log_, LogLevel::Debug,
          "mouse at " + session.devicePath + ", input reports " + std::to_string(session.inputReportLength) +
              " bytes, feature reports " + std::to_string(session.featureReportLength) + " bytes");
    parts_->loggedReader = std::make_unique<LoggedCollection>(*reader, *log_, "read");
    parts_->loggedWriter = std::make_unique<LoggedCollection>(*writer, *log_, "write");
    reader = parts_->loggedReader.get();
    writer = parts_->loggedWriter.get();
  }
  parts_->channel.attach(writer, session.featureReportLength);
  // The device threads call back on their own threads: hop to this object's thread, and never
  // into an object that is already gone.
  QPointer<DeviceLink> self(this);
  DeviceCallbacks callbacks{
      [self](bool saved) {
        QMetaObject::invokeMethod(self.data(), [self, saved] { if (self) Q_EMIT self->dpiChanged(saved); },
                                  Qt::QueuedConnection);
      },
      [self] {
        QMetaObject::invokeMethod(self.data(), [self] {
          if (self && !self->removedSignalled_) {
            self->removedSignalled_ = true;
            Q_EMIT self->removed();
          }
        }, Qt::QueuedConnection);
      }};
  parts_->workers = std::make_unique<DeviceWorkers>(
      DeviceLinkState{model_.settings, model_.runtime, model_.macros, model_.ini, parts_->channel, launcher_},
      std::move(callbacks), DeviceThreadSetup{priority_, log_});
  parts_->workers->start(reader, session.inputReportLength);
  return ScanResult::Found;
}

ApplyOutcome DeviceLink::apply() {
  return applySettings(model_.settings, model_.runtime, model_.ini, parts_->channel, *pointer_, [] {});
}

void DeviceLink::shutdown() {
  if (parts_->workers) parts_->workers->stop();
  (void)parts_->channel.sendDriverExit();  // skipped when no mouse is open
  parts_->channel.attach(nullptr, 0);
}

void DeviceLink::restoreDesktopPointer() { pointer_->restore(); }

bool DeviceLink::desktopOffers(PointerSetting setting) const { return pointer_->offers(setting); }

bool DeviceLink::present() const { return parts_->session.usable(); }

std::string DeviceLink::devicePath() const { return parts_->session.devicePath; }

void DeviceLink::onDeviceNodeRemoved(const QString& path) {
  if (removedSignalled_ || !isRememberedInterface(parts_->session, path.toStdString())) return;
  removedSignalled_ = true;
  Q_EMIT removed();
}

}  // namespace kov
