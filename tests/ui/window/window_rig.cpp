#include "window_rig.hpp"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QFileDialog>
#include <QIcon>
#include <QTest>
#include <QTimer>
#include <filesystem>

#include "core/settings/settings_store.hpp"

namespace kov::wintest {

WindowRig::WindowRig(DesktopPointer* desktop, const std::function<void(const std::string& userFolder)>& prepare)
    : model_(files_) {
  // A window of an earlier test that ended (its exit sequence) asked the application to quit,
  // and until the application's loop has run once every modal dialog would return at once:
  // one turn of it clears that.
  QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
  QCoreApplication::exec();
  model_.runtime.paths.shippedFolder = KOV_RES_DIR;
  model_.runtime.paths.userFolder = folder_.file("user");
  std::filesystem::create_directories(model_.runtime.paths.userFolder);
  if (prepare) prepare(model_.runtime.paths.userFolder);
  device_ = std::make_unique<DeviceLink>(model_, mouse_, desktop ? *desktop : pointer_, programs_,
                                         std::string(KOV_RES_DIR "/linux/70-kov-glide.rules"));
  window_ = std::make_unique<MainWindow>(model_, *device_, QIcon());
  window_->setMessagesToStderr(true);
  started_ = StartUp(window_->startUpParts()).run();
  if (started_) settle();         // the start-up apply over before a test begins
  if (started_) window_->show();  // as the program does
}

WindowRig::~WindowRig() {
  window_.reset();
  if (device_) device_->shutdown();
}

void WindowRig::settle() {
  device_->waitUntilSent();
  QCoreApplication::processEvents();
}

std::string WindowRig::configValue(const char* section, const char* key) const {
  return model_.ini.getString(configFile(), section, key, 16);
}

std::string SkinElement::name() const {
  const char* tableName = table == Table::Main ? "main" : table == Table::Advanced ? "advanced" : "colour";
  if (index == kNoElement) return std::string(tableName) + " no element";
  const auto i = static_cast<std::size_t>(index);
  const std::string label = table == Table::Main       ? mainElementLabels().at(i)
                            : table == Table::Advanced ? advancedElementLabels().at(i)
                                                       : colourElementLabels().at(i);
  return std::string(tableName) + " " + (label.empty() ? "unnamed" : label) + " (" + std::to_string(index) + ")";
}

QRect WindowRig::rect(SkinElement element) const {
  const auto& l = model_.layouts;
  const auto i = static_cast<std::size_t>(element.index);
  const ElementRect r = element.table == Table::Main       ? l.mainElementRects.at(i)
                        : element.table == Table::Advanced ? l.advancedElementRects.at(i)
                                                           : l.colourElementRects.at(i);
  return {r.x, r.y, r.width, r.height};
}

// Through the window system's side (QWindow), as a real pointer arrives: the widget overloads
// turn a move without a button into QCursor::setPos, which sends nothing when the cursor is
// already there (from an earlier test's window, say).
void WindowRig::move(QPoint at) { QTest::mouseMove(window_->windowHandle(), at); }
void WindowRig::press(QPoint at) { QTest::mousePress(window_->windowHandle(), Qt::LeftButton, {}, at); }
void WindowRig::release(QPoint at) { QTest::mouseRelease(window_->windowHandle(), Qt::LeftButton, {}, at); }

void WindowRig::showPage(Page page) {
  if (peer().pointerState().currentPage == page) return;
  clickElement(page == Page::ButtonsAndDpi       ? MainElement::TabMain
               : page == Page::MacrosAndSpeed ? MainElement::TabAdvanced
                                        : MainElement::TabColour);
}

namespace {

// Looks for the file dialog after `delayMs`; until it is up (the click that opens it may let
// events through first, which a busy machine makes likely), looks again, `looksLeft` times.
void answerFileDialog(const std::string& path, int delayMs, int looksLeft) {
  QTimer::singleShot(delayMs, [path, looksLeft] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (!dialog) {
      if (looksLeft > 0)
        answerFileDialog(path, 10, looksLeft - 1);
      else
        ADD_FAILURE() << "no file dialog";
      return;
    }
    dialog->selectFile(QString::fromStdString(path));
    static_cast<QDialog*>(dialog)->accept();
  });
}

}  // namespace

void chooseFileWhenAsked(const std::string& path) { answerFileDialog(path, 0, 1000); }  // up to 10 s

}  // namespace kov::wintest
