/*
 * Main window of the tool: a label showing the configuration, the DPI level and each button's
 * function, plus a tray icon. initDialog must run once after construction. It reads the settings
 * file, the language, the layouts and the macros into the shared AppModel, then looks for the
 * mouse and applies the settings. Each way out shown here (a tray exit, an unplugged mouse or a
 * failed start-up) goes through exitDriver, which runs once. Until that has happened, closing the
 * window only sends it to the tray.
 */
#include "app/kov_glide_dlg.hpp"

#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMessageBox>
#include <QThread>
#include <QVBoxLayout>
#include <cstdio>

#include "app/about_dlg.hpp"
#include "app/device_link.hpp"
#include "device/system_services.hpp"
#include "macros/macro_file.hpp"
#include "settings/language_texts.hpp"
#include "settings/settings_store.hpp"

namespace kov {

namespace {

// The length is passed explicitly, so the view need not end in a NUL.
QString qs(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<int>(text.size())); }

// The pointer speed the desktop starts with; the exit sequence restores it.
constexpr int kDefaultMouseSpeed = 10;

}  // namespace

// These connections last as long as the window: an unplugged mouse or the tray's exit ends the
// program with code 0, and a DPI change only rebuilds the status text.
CKOV_GlideDlg::CKOV_GlideDlg(AppModel& model, DeviceLink& device, SystemPointer& pointer, const QIcon& icon,
                             QWidget* parent)
    : QWidget(parent), model_(model), device_(device), pointer_(pointer), tray_(icon, this) {
  setWindowIcon(icon);
  resize(800, 640);
  auto* layout = new QVBoxLayout(this);
  status_ = new QLabel(this);
  status_->setAlignment(Qt::AlignCenter);
  layout->addWidget(status_);

  connect(&tray_, &Tray::showWindowRequested, this, &CKOV_GlideDlg::showFromTray);
  connect(&tray_, &Tray::exitRequested, this, [this] { exitDriver(0); });
  connect(&device_, &DeviceLink::removed, this, [this] { exitDriver(0); });
  connect(&device_, &DeviceLink::dpiChanged, this, [this] { refreshStatus(); });
}

bool CKOV_GlideDlg::initDialog() {
  auto& runtime = model_.runtime;
  const std::string config = runtime.configFilePath();
  // The configuration number and the language come first because loadSettings, the title, the
  // layouts and the tray menu all take the language read here.
  runtime.currentConfig = readCurrentConfig(model_.ini, config);
  runtime.languageEnglish = readLanguage(model_.ini, config);
  loadSettings(model_.ini, config, runtime.currentConfig, false, runtime.languageEnglish, model_.settings);
  updateTitle();
  // A false from loadLayouts has already shown its message and run the exit sequence.
  if (!loadLayouts()) return false;
  loadMacros();
  tray_.loadMenu(runtime.languageEnglish);

  // Each failing case shows a message and ends with exit code 1; a missing permission also points
  // the user at the udev rule path.
  switch (device_.scan()) {
    case DeviceLink::ScanResult::Found:
      break;
    case DeviceLink::ScanResult::NoPermission:
      showMessage(qs(noPermissionMessage(runtime.languageEnglish, device_.udevRulePath())));
      exitDriver(1);
      return false;
    case DeviceLink::ScanResult::NotFound:
    case DeviceLink::ScanResult::Unusable:
      showMessage(qs(plugInPrompt(runtime.languageEnglish)));
      exitDriver(1);
      return false;
  }
  QThread::msleep(5);  // the mouse needs a moment after its collections are opened
  // Settings go to the mouse only once the scan has found it.
  applySettings();
  tray_.show(windowTitle());
  return true;
}

bool CKOV_GlideDlg::loadLayouts() {
  const auto result = loadAllLayouts(model_.ini, model_.runtime.skinsFolder(), model_.runtime.languageEnglish != 0,
                                     model_.layouts);
  // One box per malformed value: three bad values give three messages, yet start-up goes on; only
  // a missing file stops it.
  for (std::size_t i = 0; i < result.malformedValues; ++i) showMessage(qs(kLayoutErrorMessage));
  if (!result.fileMissing) return true;
  showMessage(qs(kMissingFileMessage));
  exitDriver(1);
  return false;
}

void CKOV_GlideDlg::loadMacros() {
  const auto& runtime = model_.runtime;
  // A missing macro file is reported but does not stop start-up; both files fill the same
  // model_.macros.
  if (readUserMacroFile(model_.ini, runtime.macroFilePath(), model_.macros) == MacroFileStatus::Missing)
    showMessage(qs(kMissingFileMessage));
  if (readConstMacroFile(model_.ini, runtime.paths.constMacroFilePath(), model_.macros) == MacroFileStatus::Missing)
    showMessage(qs(kMissingFileMessage));
}

void CKOV_GlideDlg::updateTitle() { setWindowTitle(qs(kov::windowTitle(model_.runtime.languageEnglish))); }

void CKOV_GlideDlg::applySettings() {
  // A true from apply() means the left click was repaired, and the user is told so.
  if (device_.apply()) showMessage(qs(leftClickRepairedMessage(model_.runtime.languageEnglish)));
  refreshStatus();
}

void CKOV_GlideDlg::refreshStatus() {
  const auto& s = model_.settings;
  // The DPI level is stored zero-based and shown from 1, so level 0 reads "DPI level 1"; button
  // slots likewise count from 1.
  QString text = windowTitle() + "\n\n" + QStringLiteral("Configuration %1 · DPI level %2\n")
                                               .arg(model_.runtime.currentConfig.load())
                                               .arg(s.dpiLevel.load() + 1);
  for (int slot = 0; slot < kButtonSlots; ++slot)
    text += QStringLiteral("Button %1: function %2\n").arg(slot + 1).arg(s.buttonFunction[slot].load());
  status_->setText(text);
  update();
}

void CKOV_GlideDlg::closeToTray() {
  // Without a tray, hiding would leave no way back to the window, so it is only minimised.
  if (!Tray::available()) {
    showMinimized();
    return;
  }
  showMinimized();
  hide();
  tray_.show(windowTitle());
}

void CKOV_GlideDlg::showFromTray() {
  show();
  // Clears only the minimised flag and keeps any other window state.
  setWindowState(windowState() & ~Qt::WindowMinimized);
  raise();
  activateWindow();
}

void CKOV_GlideDlg::exitDriver(int exitCode) {
  // The tray exit, an unplugged mouse and a failed start-up can each call here; only the first
  // call runs the sequence, and only its exit code is kept.
  if (exited_) return;
  exited_ = true;
  exitCode_ = exitCode;
  tray_.hide();
  device_.shutdown();
  // The speed is reset only when mouseSpeed() reports a nonzero value.
  if (pointer_.mouseSpeed()) pointer_.setMouseSpeed(kDefaultMouseSpeed);
  hide();
  // Ends the event loop with exitCode; with exited_ now set, closeEvent accepts the close.
  QApplication::exit(exitCode);
}

void CKOV_GlideDlg::showMessage(const QString& text) {
  // Every message reaches stderr, even when a box follows.
  std::fprintf(stderr, "kov-glide: %s\n", text.toUtf8().constData());
  if (messagesToStderr_) return;
  // A hidden window (during start-up or in the tray) gives a box with no parent.
  QMessageBox box(QMessageBox::NoIcon, QStringLiteral("KOV Glide"), text, QMessageBox::Ok, isVisible() ? this : nullptr);
  box.exec();
}

void CKOV_GlideDlg::closeEvent(QCloseEvent* event) {
  if (exited_) {
    event->accept();
    return;
  }
  // Before the exit sequence has run, a close only sends the window to the tray.
  event->ignore();
  closeToTray();
}

void CKOV_GlideDlg::contextMenuEvent(QContextMenuEvent* event) {
  // A frameless window has no system menu: the same commands on a right-click.
  QMenu menu(this);
  menu.addAction(tr("Minimise"), this, [this] { showMinimized(); });
  menu.addAction(tr("Close"), this, [this] { closeToTray(); });
  menu.addSeparator();
  menu.addAction(QStringLiteral("&About KOV_Glide..."), this, [this] {
    CAboutDlg about(this);
    about.exec();
  });
  // Blocks until the menu is dismissed; the chosen entry runs its lambda.
  menu.exec(event->globalPos());
}

void CKOV_GlideDlg::keyPressEvent(QKeyEvent* event) {
  // Enter, Escape and F10 never close or act on the window (they may be keys being recorded).
  switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
    case Qt::Key_F10:
      event->accept();
      return;
    default:
      QWidget::keyPressEvent(event);
  }
}

}  // namespace kov
