/*
 * Starts the tool: Qt parses the options, one instance runs per data folder, the user's folders
 * are resolved and seeded, and the hidraw backend or an in-process virtual mouse is picked. The
 * device link, the window, the udev watcher and resume events are then wired together and the
 * event loop runs. After the loop the device link is shut down and the virtual mouse's control
 * socket stopped.
 */
#include "app/kov_glide_app.hpp"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QStandardPaths>
#include <cstdio>
#include <memory>
#include <unistd.h>

#include "app/app_model.hpp"
#include "app/device_link.hpp"
#include "app/device_watcher.hpp"
#include "app/kov_glide_dlg.hpp"
#include "common/data_paths.hpp"
#include "platform/desktop/power_events.hpp"
#include "platform/desktop/program_launcher.hpp"
#include "platform/desktop/single_instance.hpp"
#include "platform/desktop/x11_system_pointer.hpp"
#include "platform/hidraw/hidraw_backend.hpp"
#include "platform/posix/posix_file_store.hpp"
#include "platform/virtual_mouse/control_server.hpp"
#include "platform/virtual_mouse/virtual_mouse.hpp"

namespace kov {

namespace {

// The options this parser knows; each stays empty or false when not given.
struct Options {
  QString dataDir;
  bool virtualMouse = false;
  QString virtualMouseSocket;
  bool noMessageBoxes = false;
};

// On a bad command line it prints Qt's error and returns false; --help prints the help and ends
// the process with status 0 inside showHelp.
bool parseOptions(QApplication& app, Options& options) {
  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral("KOV Glide: configuration tool for the Orvel Q512R mouse"));
  parser.addHelpOption();
  const QCommandLineOption dataDir(QStringLiteral("data-dir"), QStringLiteral("Keep your files in DIR."),
                                   QStringLiteral("DIR"));
  const QCommandLineOption virtualMouse(QStringLiteral("virtual-mouse"),
                                        QStringLiteral("Run on a virtual mouse inside the process."));
  const QCommandLineOption socket(QStringLiteral("virtual-mouse-socket"),
                                  QStringLiteral("Control socket of the virtual mouse."), QStringLiteral("PATH"));
  const QCommandLineOption noBoxes(QStringLiteral("no-message-boxes"),
                                   QStringLiteral("Write messages to stderr only (for scripts and tests)."));
  parser.addOptions({dataDir, virtualMouse, socket, noBoxes});
  if (!parser.parse(app.arguments())) {
    std::fprintf(stderr, "kov-glide: %s\n", parser.errorText().toUtf8().constData());
    return false;
  }
  if (parser.isSet(QStringLiteral("help"))) parser.showHelp(0);
  options.dataDir = parser.value(dataDir);
  options.virtualMouse = parser.isSet(virtualMouse);
  options.virtualMouseSocket = parser.value(socket);
  options.noMessageBoxes = parser.isSet(noBoxes);
  return true;
}

DataPaths resolvePaths(const Options& options) {
  DataPathInputs in;
  in.executableFolder = QCoreApplication::applicationDirPath().toStdString();
  in.shippedCandidates = defaultShippedCandidates(in.executableFolder);
  // A relative --data-dir is made absolute against the current folder, so later joins do not
  // depend on where the process started.
  if (!options.dataDir.isEmpty()) in.dataDirOverride = QDir(options.dataDir).absolutePath().toStdString();
  in.xdgConfigHome = qEnvironmentVariable("XDG_CONFIG_HOME").toStdString();
  in.home = QDir::homePath().toStdString();
  // Lets the resolver ask whether a path is a folder and whether this user may write to it.
  const PathProbe probe{[](const std::string& p) { return QFileInfo(QString::fromStdString(p)).isDir(); },
                        [](const std::string& p) { return ::access(p.c_str(), W_OK) == 0; }};
  DataPaths paths = resolveDataPaths(in, probe);
  // Folds ".." and doubled separators, e.g. "/opt/kov/bin/../share" becomes "/opt/kov/share".
  paths.shippedFolder = QDir::cleanPath(QString::fromStdString(paths.shippedFolder)).toStdString();
  return paths;
}

QIcon applicationIcon(const DataPaths& paths) {
  const QString shipped = QString::fromStdString(paths.shippedFolder);
  QIcon icon;
  // Both files are added when present, letting QIcon choose by size; a missing one is skipped.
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

int CKOV_GlideApp::run(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("kov-glide"));
  QApplication::setQuitOnLastWindowClosed(false);  // closing the window only hides it
  Options options;
  // A bad command line exits with status 2.
  if (!parseOptions(app, options)) return 2;

  // The key follows the data folder, so runs with different --data-dir values do not block each
  // other; a second run for the same folder asks the first to show itself and exits with 0.
  SingleInstance instance(SingleInstance::keyFor(options.dataDir));
  if (!instance.claim()) {
    instance.notifyRunningInstance();
    return 0;
  }

  PosixFileStore files;
  AppModel model(files);
  model.runtime.paths = resolvePaths(options);
  // A folder that cannot be prepared is reported but does not stop start-up.
  if (!seedUserFolder(model.runtime.paths, files))
    std::fprintf(stderr, "kov-glide: could not prepare %s\n", model.runtime.paths.userFolder.c_str());

  std::unique_ptr<HidBackend> backend;
  std::unique_ptr<VirtualMouseControl> control;
  VirtualMouse* virtualMouse = nullptr;
  if (options.virtualMouse) {
    auto mouse = std::make_unique<VirtualMouse>();
    virtualMouse = mouse.get();
    control = std::make_unique<VirtualMouseControl>(*mouse, options.virtualMouseSocket.toStdString());
    // A control socket that fails to start ends the run with status 2.
    const auto started = control->start();
    if (!started.started) {
      std::fprintf(stderr, "kov-glide: virtual mouse control: %s\n", started.error.c_str());
      return 2;
    }
    std::fprintf(stderr, "kov-glide: virtual mouse at %s\n", control->socketPath().c_str());
    // The backend owns the virtual mouse; virtualMouse only tells the two modes apart afterwards.
    backend = std::move(mouse);
  } else {
    backend = std::make_unique<HidrawBackend>();
  }

  X11SystemPointer pointer;
  DesktopProgramLauncher launcher;
  DeviceLink device(model, *backend, pointer, launcher, model.runtime.paths.shippedFolder + "/linux/70-kov-glide.rules");
  const QIcon icon = applicationIcon(model.runtime.paths);
  QApplication::setWindowIcon(icon);
  CKOV_GlideDlg window(model, device, pointer, icon);
  window.setMessagesToStderr(options.noMessageBoxes);
  QObject::connect(&instance, &SingleInstance::showRequested, &window, &CKOV_GlideDlg::showFromTray);

  DeviceWatcher watcher;
  // Udev removals reach the device link only on the hidraw backend.
  if (!virtualMouse) QObject::connect(&watcher, &DeviceWatcher::nodeRemoved, &device, &DeviceLink::onDeviceNodeRemoved);
  PowerEvents power;
  // On resume the window applies its settings again, as the mouse may have lost them in sleep.
  QObject::connect(&power, &PowerEvents::resumed, &window, &CKOV_GlideDlg::applySettings);

  window.show();
  // A failed initialisation returns the window's exit code without entering the event loop.
  if (!window.initDialog()) return window.exitCode();
  const int status = app.exec();
  // A second shutdown after the exit sequence does nothing; this covers a loop that ended some
  // other way.
  device.shutdown();
  if (control) control->stop();
  return status;
}

}  // namespace kov
