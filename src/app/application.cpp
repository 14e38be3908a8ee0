#include "app/application.hpp"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QStandardPaths>
#include <cstdio>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "app/app_model.hpp"
#include "app/app_following.hpp"
#include "app/command_line.hpp"
#include "app/version.hpp"
#include "app/device_link.hpp"
#include "app/main_window.hpp"
#include "app/logging.hpp"
#include "app/tray.hpp"
#include "core/settings/data_paths.hpp"
#include "platform/desktop/pointer/desktop_pointer_choice.hpp"
#include "platform/desktop/single_instance.hpp"
#include "platform/platform_files.hpp"
#include "platform/system/device_watcher.hpp"
#include "platform/system/display_check.hpp"
#include "platform/system/exit_requests.hpp"
#include "platform/system/power_events.hpp"
#include "platform/system/system_services.hpp"
#include "platform/system_hid.hpp"
#include "platform/virtual_mouse/control_server.hpp"
#include "platform/virtual_mouse/virtual_mouse.hpp"

namespace kov {

namespace {

// The folders, with --data-dir or (withOverride false) as they would be without it.
DataPaths resolvePaths(const CommandLine& options, bool withOverride = true) {
  DataPathInputs in;
  in.executableFolder = QCoreApplication::applicationDirPath().toStdString();
  in.shippedCandidates = defaultShippedCandidates(in.executableFolder);
  if (withOverride && !options.dataDir.empty())
    in.dataDirOverride = QDir(QString::fromStdString(options.dataDir)).absolutePath().toStdString();
  in.xdgConfigHome = qEnvironmentVariable("XDG_CONFIG_HOME").toStdString();
  in.home = QDir::homePath().toStdString();
  in.platformConfigFolder = userConfigFolder();
  const PathProbe probe{[](const std::string& p) { return QFileInfo(QString::fromStdString(p)).isDir(); },
                        [](const std::string& p) { return ::access(p.c_str(), W_OK) == 0; }};
  DataPaths paths = resolveDataPaths(in, probe);
  paths.shippedFolder = QDir::cleanPath(QString::fromStdString(paths.shippedFolder)).toStdString();
  return paths;
}

// What a start asks of a tool that already runs: the profile to apply, nothing when started in
// the background (the tool already does its work), else its window.
InstanceRequest requestFor(const CommandLine& options) {
  if (options.profile != 0) return {InstanceRequest::Kind::Profile, options.profile};
  if (options.hidden) return {InstanceRequest::Kind::None, 0};
  return {InstanceRequest::Kind::Show, 0};
}

// A later start: the running tool is asked, and a --profile start ends with what came of it.
int askRunningTool(SingleInstance& instance, const CommandLine& options) {
  const InstanceAnswer answer = instance.notifyRunningInstance(requestFor(options));
  const QByteArray text = answer.text.toLocal8Bit();
  switch (answer.outcome) {
    case InstanceAnswer::Outcome::Done:
      return kExitOk;
    case InstanceAnswer::Outcome::Failed:
      reportToUser("profile %d: %s", options.profile, text.constData());
      return kExitCannotStart;
    case InstanceAnswer::Outcome::NoAnswer:
      reportToUser("whether the running kov-glide applied profile %d is not known: %s", options.profile,
                   text.constData());
      return kExitCannotStart;
    case InstanceAnswer::Outcome::NotDelivered:
      break;
  }
  if (!answer.text.isEmpty()) {
    reportToUser("%s", text.constData());
    return kExitCannotStart;
  }
  if (options.profile == 0) return kExitOk;
  reportToUser("the running kov-glide did not take the profile");
  return kExitCannotStart;
}

QIcon applicationIcon(const DataPaths& paths) {
  const QString shipped = QString::fromStdString(paths.shippedFolder);
  QIcon icon;
  for (const char* name : {"/icons/kov-glide.svg", "/icons/kov-glide.png"})
    if (QFileInfo::exists(shipped + name)) icon.addFile(shipped + name);
  if (!icon.isNull()) return icon;
  // Without the shipped icon the tray still needs something to show.
  QPixmap pixmap(64, 64);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setBrush(QColor(0x00, 0xC8, 0xFF));
  painter.setPen(Qt::NoPen);
  painter.drawRoundedRect(8, 4, 48, 56, 22, 22);
  return QIcon(pixmap);
}

}  // namespace

int Application::run(int argc, char** argv) {
  const CommandLineResult parsed = parseCommandLine(std::vector<std::string>(argv, argv + argc));
  switch (parsed.action) {
    case CommandLineAction::ShowHelp:
      std::fputs(helpText().c_str(), stdout);
      return kExitOk;
    case CommandLineAction::ShowVersion:
      std::fputs(versionText().c_str(), stdout);
      return kExitOk;
    case CommandLineAction::UsageError:
      // The usage line ends the report, its own line end the report's.
      reportToUser("%s\n%s", parsed.error.c_str(), usageLine().substr(0, usageLine().size() - 1).c_str());
      return kExitUsage;
    case CommandLineAction::Run:
      break;
  }
  const CommandLine& options = parsed.options;
  if (const std::string problem = windowSystemProblem(options.qtPlatform); !problem.empty()) {
    reportToUser("no X display: %s", problem.c_str());
    return kExitCannotStart;
  }

  if (options.verbose) enableVerboseLogging();
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("kov-glide"));
  QApplication::setApplicationVersion(QString::fromLatin1(kVersion));
  QGuiApplication::setDesktopFileName(QString::fromLatin1(kAppId));
  QApplication::setQuitOnLastWindowClosed(false);  // closing the window only hides it

  // One tool per folder, however it is reached: the key is the folder's identity, so the folder
  // is made first (0700, as are the folders above it that it needs). What stands in the way is
  // said by the start-up's check of the folder.
  const DataPaths paths = resolvePaths(options);
  (void)makeFolders(paths.userFolder);
  SingleInstance instance(SingleInstance::keyFor(QString::fromStdString(paths.userFolder),
                                                 QString::fromStdString(resolvePaths(options, false).userFolder)));
  switch (instance.claim()) {
    case SingleInstance::Claim::First:
      break;
    case SingleInstance::Claim::Refused:
      reportToUser("no folder of this user's own for the single-instance lock: %s",
                   instance.problem().toLocal8Bit().constData());
      return kExitCannotStart;
    case SingleInstance::Claim::Running:
      return askRunningTool(instance, options);
  }

  const std::unique_ptr<FileStore> files = makePlatformFileStore();
  AppModel model(*files);
  model.runtime.paths = paths;  // the window's start-up checks and seeds the files

  std::unique_ptr<HidBackend> backend;
  std::unique_ptr<VirtualMouseControl> control;
  VirtualMouse* virtualMouse = nullptr;
  if (options.virtualMouse) {
    const std::string& stateFile = options.virtualMouseState;
    auto mouse = std::make_unique<VirtualMouse>(stateFile.empty() ? vmouse::DeviceState{}
                                                                  : VirtualMouse::loadStateFile(stateFile));
    if (!stateFile.empty()) mouse->keepStateIn(stateFile);
    virtualMouse = mouse.get();
    control = std::make_unique<VirtualMouseControl>(*mouse, options.virtualMouseSocket);
    const auto started = control->start();
    if (!started.started) {
      reportToUser("virtual mouse control: %s", started.error.c_str());
      return kExitCannotStart;
    }
    reportToUser("virtual mouse at %s", control->socketPath().c_str());
    backend = std::move(mouse);
  } else {
    backend = makeSystemHidBackend();
  }

  const std::unique_ptr<DesktopPointer> pointer = makeDesktopPointer(DesktopEnvironment::ofThisProcess());
  const std::unique_ptr<ProgramLauncher> launcher = makeProgramLauncher();
  CategoryLogSink deviceLog(lcDevice());  // both outlive the device link's threads
  const std::unique_ptr<ThreadPriority> devicePriority = makeDeviceThreadPriority();
  DeviceLink device(model, *backend, *pointer, *launcher,
                    model.runtime.paths.shippedFolder + "/linux/70-kov-glide.rules");
  device.setLog(&deviceLog);
  device.setThreadPriority(devicePriority.get());
  const QIcon icon = applicationIcon(model.runtime.paths);
  QApplication::setWindowIcon(icon);
  MainWindow window(model, device, icon);
  window.setMessagesToStderr(options.noMessageBoxes);
  QObject::connect(&instance, &SingleInstance::showRequested, &window, &MainWindow::showFromTray);
  // A profile request is answered once its apply is over (applies finish in the order they start).
  QHash<int, quint64> profileTickets;
  QObject::connect(&instance, &SingleInstance::profileRequested, &window,
                   [&window, &profileTickets](int profile, quint64 ticket) {
                     profileTickets.insert(window.applyProfile(profile), ticket);
                   });
  QObject::connect(&window, &MainWindow::applyAnswered, &instance,
                   [&instance, &profileTickets](int applyNumber, const QString& failure) {
                     if (profileTickets.contains(applyNumber))
                       instance.answerProfile(profileTickets.take(applyNumber), failure);
                   });

  const std::unique_ptr<DeviceWatcher> watcher = makeDeviceWatcher();
  if (!virtualMouse)
    QObject::connect(watcher.get(), &DeviceWatcher::nodeRemoved, &device, &DeviceLink::onDeviceNodeRemoved);
  const std::unique_ptr<PowerEvents> power = makePowerEvents();
  // After a sleep the mouse gets again what it had: not the window's unapplied edits, and a
  // profile linked to the application in front stays linked.
  QObject::connect(power.get(), &PowerEvents::resumed, &device, &DeviceLink::resendApplied);

  // From here on a termination request runs the exit sequence. One that arrives during the
  // start-up is handled once the start-up is over. Direct: the end of a session waits for it.
  const std::unique_ptr<ExitRequests> exitRequests = makeExitRequests();
  QObject::connect(exitRequests.get(), &ExitRequests::received, &window, [&window] { window.quit(0); },
                   Qt::DirectConnection);

  // A start in the background (at login, when the mouse appears) asks nothing of the user: a
  // mouse that is not plugged in is no news. The reasons still go to stderr (the journal).
  window.setMessagesToStderr(options.noMessageBoxes || options.hidden);
  window.setStartsInTray(options.hidden);
  // Shown only once the start-up got through, already shaped: the plug-in prompt and the
  // layout messages come without a window behind them.
  if (!StartUp(window.startUpParts()).run()) return window.exitCode();
  window.setMessagesToStderr(options.noMessageBoxes);
  if (!options.hidden)
    window.show();
  else if (!Tray::available())
    window.showMinimized();  // reachable without a tray
  // Made after the start-up: its apply is the user's own profile, and the questions a focus
  // backend asks the desktop (KWin, GNOME Shell) come after the mouse is configured.
  AppFollowing appProfiles(model, window, device, instance.runtimeFolder());
  appProfiles.start();
  if (options.profile != 0) window.applyProfile(options.profile);
  QCoreApplication::processEvents();  // a request that came during the start-up
  if (window.exited()) return window.exitCode();
  const int status = app.exec();
  device.shutdown();
  if (control) control->stop();
  return status;
}

}  // namespace kov
