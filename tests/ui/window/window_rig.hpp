#pragma once
// One real main window, wired the way the program wires it: the settings model on the user's
// files in a temporary folder (seeded from the source tree's res/), the skins of res/, a
// virtual mouse behind the device link, a pointer and a program launcher that only record.
// Offscreen: the window is shown, clicked with QTest and composed as its next paint would be (MainWindowPeer::composePage).

#include <QImage>
#include <QPoint>
#include <QRect>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "app/app_model.hpp"
#include "app/device_link.hpp"
#include "app/main_window.hpp"
#include "main_window_peer.hpp"
#include "core/device/system_services.hpp"
#if defined(_WIN32)
#include "platform/windows/files/windows_file_store.hpp"
#else
#include "platform/posix/posix_file_store.hpp"
#endif
#include "platform/virtual_mouse/virtual_mouse.hpp"
#include "stand_in_pointer.hpp"
#include "test_support.hpp"
#include "core/ui/skin_elements.hpp"

namespace kov::wintest {

// The file store the program runs on this platform (the tests make files fail through it).
#if defined(_WIN32)
using PlatformFileStore = WindowsFileStore;
#else
using PlatformFileStore = PosixFileStore;
#endif

// A desktop that offers both settings and keeps what it is given, on the tool's own scales.
using RecordingPointer = test::StandInPointer;

// Starts nothing; keeps which programs it was asked for (on the device's action thread).
class NoPrograms : public ProgramLauncher {
 public:
  void start(Program program) override {
    const std::lock_guard lock(mutex_);
    started_.push_back(program);
  }
  [[nodiscard]] std::vector<Program> started() const {
    const std::lock_guard lock(mutex_);
    return started_;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<Program> started_;
};

// The real file store, whose writes can be made to fail as on a full disk: the old file
// stays, no temporary is left. It counts the files it replaced (each one a sync on disk).
class FailableFileStore : public PlatformFileStore {
 public:
  // While failWrites, every write fails with `failure` (by default a cause without words).
  [[nodiscard]] WriteCheck replace(const std::string& path, std::string_view bytes) override {
    if (failWrites) return failure;
    WriteCheck written = PlatformFileStore::replace(path, bytes);
    if (!written) return written;
    const std::lock_guard lock(mutex_);
    ++replaced_[path];
    return written;
  }
  // How many times `path` was replaced so far (the device threads write too).
  [[nodiscard]] int replacements(const std::string& path) const {
    const std::lock_guard lock(mutex_);
    const auto it = replaced_.find(path);
    return it == replaced_.end() ? 0 : it->second;
  }
  bool failWrites = false;
  WriteCheck failure{WriteProblem::Other, {}};

 private:
  mutable std::mutex mutex_;
  std::map<std::string, int> replaced_;
};

enum class Table { Main, Advanced, Colour };

// An element of one of the main window's tables, by its name in ui/skin_elements.hpp. A test
// failure names it by its layout label ("main apply (3)").
struct SkinElement {
  Table table;
  int index;
  SkinElement(MainElement e) : table(Table::Main), index(static_cast<int>(e)) {}          // NOLINT: implicit
  SkinElement(AdvancedElement e) : table(Table::Advanced), index(static_cast<int>(e)) {}  // NOLINT: implicit
  SkinElement(ColourElement e) : table(Table::Colour), index(static_cast<int>(e)) {}      // NOLINT: implicit
  // A number no name holds (a free element a test gives a rectangle of its own).
  SkinElement(Table t, int i) : table(t), index(i) {}
  [[nodiscard]] std::string name() const;
};

class WindowRig {
 public:
  // Runs the start-up sequence; started() says whether it got through it. The desktop's pointer
  // settings go to `desktop` when given, else to a recording stand-in. `prepare` may put files
  // into the user's folder first (it exists, and is empty).
  explicit WindowRig(DesktopPointer* desktop = nullptr,
                     const std::function<void(const std::string& userFolder)>& prepare = {});
  ~WindowRig();
  WindowRig(const WindowRig&) = delete;
  WindowRig& operator=(const WindowRig&) = delete;

  [[nodiscard]] bool started() const { return started_; }
  MainWindow& window() { return *window_; }
  // What a test sees of the window beyond what a user sees.
  MainWindowPeer peer() { return MainWindowPeer(*window_); }
  AppModel& model() { return model_; }
  // The mouse once every report queued so far has reached it.
  VirtualMouse& mouse() {
    device_->waitUntilSent();
    return mouse_;
  }
  // The mouse as it is this moment, with reports perhaps still on their way.
  VirtualMouse& mouseNow() { return mouse_; }
  DeviceLink& device() { return *device_; }
  // Every queued report sent and what the window makes of it (an apply's outcome) handled.
  void settle();
  [[nodiscard]] std::string configFile() const { return model_.runtime.configFilePath(); }
  [[nodiscard]] std::string userFolder() const { return model_.runtime.paths.userFolder; }
  FailableFileStore& files() { return files_; }
  const NoPrograms& programs() const { return programs_; }
  // One value of the user's config.ini, as the store reads it.
  [[nodiscard]] std::string configValue(const char* section, const char* key) const;

  [[nodiscard]] QRect rect(SkinElement element) const;
  [[nodiscard]] QPoint centre(SkinElement element) const { return rect(element).center(); }
  // A point on no element of any table (the empty skin left of the tabs' row).
  [[nodiscard]] static QPoint emptySkin() { return {12, 110}; }

  void move(QPoint at);
  void press(QPoint at);
  void release(QPoint at);
  void click(QPoint at) {
    press(at);
    release(at);
  }
  void clickElement(SkinElement element) { click(centre(element)); }
  // Page tabs act on the press; a click also releases.
  void showPage(Page page);

  [[nodiscard]] std::size_t reportCount() { return mouse().reports().entries.size(); }
  [[nodiscard]] QImage compose() { return peer().composePage().copy(); }

 private:
  test::TempDir folder_;
  FailableFileStore files_;
  AppModel model_;
  VirtualMouse mouse_;
  RecordingPointer pointer_;
  NoPrograms programs_;
  std::unique_ptr<DeviceLink> device_;
  std::unique_ptr<MainWindow> window_;
  bool started_ = false;
};

// Answers the next file dialog with `path`, as a user typing it would.
void chooseFileWhenAsked(const std::string& path);

}  // namespace kov::wintest
