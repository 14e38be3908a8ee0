#include "app/device_link.hpp"

#include <QMetaObject>
#include <QPointer>
#include <chrono>
#include <future>
#include <memory>
#include <optional>
#include <thread>

#include "core/device/apply_settings.hpp"
#include "core/device/command_channel.hpp"
#include "core/device/device_discovery.hpp"
#include "core/device/device_workers.hpp"
#include "core/device/desktop_pointer_session.hpp"
#include "core/device/logged_collection.hpp"
#include "core/device/macro_player.hpp"
#include "core/device/send_queue.hpp"
#include "core/device/device_protocol.hpp"
#include "core/settings/settings_store.hpp"
#include "core/settings/settings_values.hpp"

namespace kov {

namespace {

// How long the exit waits for the mouse: once for the release of what a macro holds (and for a
// report of an apply in flight), once for the driver-exit report. A mouse that does not answer
// costs the kernel's timeout (5 s) per report; the exit does not wait for it.
constexpr std::chrono::milliseconds kExitSendWait{500};

// Runs `call` on `self`'s thread later, unless the object is gone by then.
template <class Call>
void postTo(const QPointer<DeviceLink>& self, Call call) {
  QMetaObject::invokeMethod(
      self.data(),
      [self, call] {
        if (self) call(*self);
      },
      Qt::QueuedConnection);
}

}  // namespace

// The pieces of one device session, in the order they must be torn down in reverse: the
// workers, the send queue and the channel point into the session.
struct DeviceLinkParts {
  AppliedFunctions applied;  // read by the workers: lives as long as the parts
  DeviceSession session;
  // The session's collections as the channel and the workers see them: logged when there is
  // a log.
  std::unique_ptr<LoggedCollection> loggedReader;
  std::unique_ptr<LoggedCollection> loggedWriter;
  CommandChannel channel;
  std::unique_ptr<SendQueue> sends;
  std::unique_ptr<DeviceWorkers> workers;
  std::optional<ApplyReports> lastSent;  // the reports of the last apply or switch (window's thread)
};

DeviceLink::DeviceLink(AppModel& model, HidBackend& backend, DesktopPointer& pointer, ProgramLauncher& launcher,
                       std::string udevRulePath, QObject* parent)
    : QObject(parent),
      model_(model),
      backend_(backend),
      pointer_(
          std::make_unique<DesktopPointerSession>(pointer, model.ini, model.runtime.paths.desktopPointerFilePath())),
      launcher_(launcher),
      udevRulePath_(std::move(udevRulePath)),
      parts_(std::make_unique<DeviceLinkParts>()) {}

DeviceLink::~DeviceLink() {
  // Threads left inside a send to a mouse that stopped answering still use the parts; the
  // process is ending, and they end with it.
  if (abandoned_) {
    (void)parts_.release();
    return;
  }
  if (parts_->workers) parts_->workers->stop();
  if (parts_->sends) parts_->sends->stop();
}

DeviceLink::ScanResult DeviceLink::scan() {
  if (abandoned_) return ScanResult::NotFound;  // after an exit that gave up on the mouse
  if (parts_->workers) parts_->workers->stop();
  parts_->workers.reset();
  if (parts_->sends) parts_->sends->stop();
  parts_->sends.reset();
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
  parts_->sends = std::make_unique<SendQueue>();
  parts_->sends->post([&channel = parts_->channel, &sends = *parts_->sends] {
    if (sends.stopping()) return;
    // Failures are not worth a message: the next macro's release carries the same state.
    (void)channel.sendKeyState(HeldKeys{});
    (void)channel.sendMouseButtonState(kMouseButtonsReleased);
  });

  // The device threads call back on their own threads: hop to this object's thread, and never
  // into an object that is already gone.
  QPointer<DeviceLink> self(this);
  DeviceCallbacks callbacks{
      [self](const WriteCheck& saved) { postTo(self, [saved](DeviceLink& link) { Q_EMIT link.dpiChanged(saved); }); },
      [self] {
        postTo(self, [](DeviceLink& link) {
          if (link.removedSignalled_) return;
          link.removedSignalled_ = true;
          Q_EMIT link.removed();
        });
      },
      [self](bool busy) { postTo(self, [busy](DeviceLink& link) { Q_EMIT link.busyChanged(busy); }); }};
  parts_->workers = std::make_unique<DeviceWorkers>(
      DeviceLinkState{parts_->applied, model_.runtime, model_.macros, model_.ini, parts_->channel, launcher_},
      std::move(callbacks), DeviceThreadSetup{priority_, log_});
  parts_->workers->start(reader, session.inputReportLength);
  return ScanResult::Found;
}

ApplyTargets DeviceLink::applyTargets() {
  ApplyTargets targets{parts_->channel, *pointer_, {}, {}, {}};
  // No mouse: nothing is sent, and the file and the desktop still change.
  if (SendQueue* sends = parts_->sends.get()) {
    targets.post = [sends](std::function<void()> reports, std::function<void()> afterReports) {
      sends->post(std::move(reports), std::move(afterReports));
    };
    targets.ending = [sends] { return sends->stopping(); };
  }
  return targets;
}

ApplyOutcome DeviceLink::apply(bool announce) {
  ApplyTargets targets = applyTargets();
  QPointer<DeviceLink> self(this);
  // Told from this thread's event loop, whichever thread finished the apply.
  targets.finished = [self, announce](const ApplyOutcome& outcome) {
    postTo(self, [outcome, announce](DeviceLink& link) {
      // Reports that failed because the mouse went away: its removal ends the tool and nobody is
      // left to tell. The listener may not have said so yet; whoever finds it first does.
      if (outcome.failedGroups != 0 && !link.removedSignalled_ && !link.mouseStillListed()) {
        link.removedSignalled_ = true;
        Q_EMIT link.removed();
      }
      Q_EMIT link.applyFinished(outcome, announce);
    });
  };
  const ApplyOutcome outcome = runApply(model_.settings, model_.runtime, model_.ini, targets);
  // The working copy as it went out (values moved into range, the left click repaired).
  parts_->applied.take(model_.settings, model_.runtime.currentConfig.load());
  parts_->lastSent = outcome.reports;
  return outcome;
}

void DeviceLink::sendWithoutSaving() {
  // What the mouse made of these reports is told by the next apply.
  parts_->lastSent =
      runApply(model_.settings, model_.runtime, model_.ini, applyTargets(), ApplySaving::Leave).reports;
  parts_->applied.take(model_.settings, model_.runtime.currentConfig.load());
}

void DeviceLink::resendApplied() {
  if (!parts_->lastSent || !parts_->sends) return;
  ApplyReports reports = *parts_->lastSent;
  reports.dpiLevel = parts_->applied.dpiLevel.load();  // a level chosen on the mouse since stays
  SendQueue* sends = parts_->sends.get();
  sends->post([this, sends, reports] {
    (void)sendApplyReports(reports, kAllApplyGroups, parts_->channel, nullptr, [sends] { return sends->stopping(); });
  });
}

const AppliedFunctions& DeviceLink::applied() const { return parts_->applied; }

std::vector<LostMacro> DeviceLink::followMacroSlots(const MacroSlotChange& change,
                                                    const std::vector<LostMacro>& givenBack) {
  const auto before = parts_->applied.buttons();
  std::vector<LostMacro> lost = parts_->applied.followMacroSlots(change, givenBack);
  const auto after = parts_->applied.buttons();
  bool changed = false;
  for (std::size_t slot = 0; slot < kButtonSlots; ++slot) changed = changed || mouseMustKnow(before[slot], after[slot]);
  const ApplyReports reports = parts_->applied.buttonReports();
  // No mouse: it gets what was applied when it appears.
  if (!changed || !parts_->sends) return lost;
  SendQueue* sends = parts_->sends.get();
  sends->post([this, sends, reports] {
    (void)sendApplyReports(reports, kApplyButtonFunctions, parts_->channel, nullptr,
                           [sends] { return sends->stopping(); });
  });
  return lost;
}

void DeviceLink::shutdown() {
  if (shutDown_) return;
  shutDown_ = true;
  // The macro's release and a report of an apply in flight share one wait.
  const auto releaseBy = SteadyClock::now() + kExitSendWait;
  bool ended = !parts_->workers || parts_->workers->stop(releaseBy);
  ended = (!parts_->sends || parts_->sends->stop(releaseBy)) && ended;
  // A thread that holds the channel blocks the report behind it: the goodbye goes out from a
  // thread of its own, and the exit waits for it only so long. Skipped when no mouse is open.
  auto sent = std::make_shared<std::promise<void>>();
  std::future<void> sentFuture = sent->get_future();
  std::thread goodbye([&channel = parts_->channel, sent] {
    (void)channel.sendDriverExit();
    sent->set_value();
  });
  if (sentFuture.wait_until(SteadyClock::now() + kExitSendWait) == std::future_status::ready) {
    goodbye.join();
  } else {
    goodbye.detach();
    ended = false;
  }
  if (!ended) {
    abandoned_ = true;  // the channel may be held by a thread inside a send: leave it bound
    logTo(log_, LogLevel::Debug, "exit: the mouse did not answer, its last reports were given up");
    return;
  }
  parts_->channel.attach(nullptr, 0);
}

void DeviceLink::restoreDesktopPointer() { pointer_->restore(); }

bool DeviceLink::desktopOffers(PointerSetting setting) const { return pointer_->offers(setting); }

void DeviceLink::waitUntilSent() {
  if (parts_->sends) parts_->sends->drain();
}

void DeviceLink::pauseSends(std::chrono::milliseconds pause) {
  if (!parts_->sends) return;
  SendQueue* sends = parts_->sends.get();
  sends->post([sends, pause] {
    if (!sends->stopping()) std::this_thread::sleep_for(pause);
  });
}

bool DeviceLink::present() const { return parts_->session.usable(); }

bool DeviceLink::busy() const { return parts_->workers && parts_->workers->busy(); }

std::string DeviceLink::devicePath() const { return parts_->session.devicePath; }

bool DeviceLink::mouseStillListed() {
  for (const HidCollectionInfo& info : backend_.enumerate())
    if (isRememberedInterface(parts_->session, info.path)) return true;
  return false;
}

void DeviceLink::onDeviceNodeRemoved(const QString& path) {
  if (removedSignalled_ || !isRememberedInterface(parts_->session, path.toStdString())) return;
  removedSignalled_ = true;
  Q_EMIT removed();
}

}  // namespace kov
