// The main window's figures, side by side in one run:
//  (a) one full paint of each page: the painter with its decoded images cached, against
//      decoding the page's images at every paint (a fresh SkinImages per paint, which is what
//      drawing straight from the files costs); and a whole repaint of the real window
//      (QWidget::repaint: compose, then draw into the backing store);
//  (b) the window region and the repaint region from main_mask.jpg: the run method the window
//      uses (buildWindowRegions, decoded mask in) against one QRegion XOR per bright pixel,
//      column by column, both regions in one pass; the two must give the same pixels;
//  (c) start-up: from starting a process to the end of the window's first paint, and the
//      resident memory once it has settled; then every page shown once, hidden to the tray by
//      its own element, and shown again (the time to its first frame), with the resident
//      memory after each, offscreen and, when Xvfb is installed, on an X server of its own
//      (with trayer as its tray when installed). Each start is a child process (this program
//      with --startup-child) that wires the window as the tool does, on the virtual mouse, with
//      the user's files already in place (as on every start but the first). Next to each figure: the same for a Qt
//      Widgets hello world (a plain window with one label, --hello-child) on the same Qt and platform, and the ratio.
//      Resident memory is split into anonymous, file-backed (shared libraries, fonts) and
//      shared memory (the X server's image of the window).
//
//  (d) a click on Apply to the last of its reports on the virtual mouse (p50, p99, worst);
//  (e) per start, also: a page switch to its first frame, page by page; the wake-ups of the whole
//      process while it idles shown and hidden in the tray (context switches of every thread);
//      and from the start of the program itself (`kov-glide --hidden`, as the user unit starts
//      it when the mouse appears) to the last of the start-up apply's reports on its virtual
//      mouse, against the hello world's first frame.
//
// Goals: a repaint under 5 ms, the region under 10 ms; the first frame within 1.2x the hello
// world's; resident memory after every page within 1.3x the hello world, shown again within
// 1.2x, hidden in the tray within 1.1x; a page switch within 50 ms; shown again from the tray
// within 50 ms; start to configured within 1.2x the hello world's first frame; Apply to the
// last report under 20 ms at p99; no wake-ups while idle. Figures are medians.
//
// Usage: kov_bench_window [--quick]

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QIcon>
#include <QLabel>
#include <QMouseEvent>
#include <QProcess>
#include <QRegion>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <thread>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/app_model.hpp"
#include "app/device_link.hpp"
#include "app/main_window.hpp"
#include "core/common/text.hpp"
#include "core/macros/macro_file.hpp"
#include "platform/desktop/program_launcher.hpp"
#include "core/device/system_services.hpp"
#include "platform/posix/posix_file_store.hpp"
#include "platform/virtual_mouse/virtual_mouse.hpp"
#include "core/settings/settings_store.hpp"
#include "core/ui/mask_region.hpp"
#include "core/ui/skin_elements.hpp"
#include "ui/window/page_painter.hpp"
#include "ui/window/window_shape.hpp"

namespace kov::bench {
namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point t0) { return std::chrono::duration<double, std::milli>(Clock::now() - t0).count(); }

// Median wall time of fn in milliseconds, over up to `runs` runs within about two seconds.
double medianMs(int runs, const std::function<void()>& fn) {
  std::vector<double> times;
  const auto budgetEnd = Clock::now() + std::chrono::seconds(2);
  for (int i = 0; i < runs && (i == 0 || Clock::now() < budgetEnd); ++i) {
    const auto t0 = Clock::now();
    fn();
    times.push_back(msSince(t0));
  }
  std::nth_element(times.begin(), times.begin() + static_cast<std::ptrdiff_t>(times.size() / 2), times.end());
  return times[times.size() / 2];
}

double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
  return v[v.size() / 2];
}

// A field of /proc/self/status in kB ("VmRSS", "VmHWM").
long statusKb(const char* field) {
  QFile f(QStringLiteral("/proc/self/status"));
  if (!f.open(QIODevice::ReadOnly)) return -1;
  const QByteArray prefix = QByteArray(field) + ':';
  for (const QByteArray& line : f.readAll().split('\n'))
    if (line.startsWith(prefix)) return line.mid(prefix.size()).trimmed().split(' ').value(0).toLong();
  return -1;
}

const char* pageName(Page page) { return page == Page::ButtonsAndDpi ? "main" : page == Page::MacrosAndSpeed ? "advanced" : "colour"; }

// The tool's window as the program wires it: the user's files in `userFolder` (by default a
// fresh folder) seeded from res/ where missing, the virtual mouse, a desktop that lets the tool
// set nothing, and the program launcher.
class Session {
 public:
  explicit Session(const QString& userFolder = {}) : model_(files_) {
    model_.runtime.paths.shippedFolder = KOV_RES_DIR;
    model_.runtime.paths.userFolder = (userFolder.isEmpty() ? folder_.path() : userFolder).toStdString();
    (void)seedUserFolder(model_.runtime.paths, files_);
    device_ = std::make_unique<DeviceLink>(model_, mouse_, pointer_, launcher_, std::string());
    window_ = std::make_unique<MainWindow>(model_, *device_, QIcon());
    window_->setMessagesToStderr(true);
  }
  ~Session() {
    window_.reset();
    device_->shutdown();
  }
  MainWindow& window() { return *window_; }
  AppModel& model() { return model_; }
  VirtualMouse& mouse() { return mouse_; }
  // When a report the virtual mouse logged at `micros` reached it.
  [[nodiscard]] Clock::time_point mouseTime(std::int64_t micros) const {
    return mouseMadeAt_ + std::chrono::microseconds(micros);
  }

  // A click at the centre of a main element, as the window system delivers it.
  void clickMain(MainElement element) {
    const ElementRect& r = elementRect(model_.layouts, element);
    const QPointF at(r.x + r.width / 2, r.y + r.height / 2);
    for (const auto type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
      QMouseEvent event(type, at, window_->mapToGlobal(at), Qt::LeftButton,
                        type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
      QApplication::sendEvent(window_.get(), &event);
    }
  }

 private:
  QTemporaryDir folder_;
  PosixFileStore files_;
  AppModel model_;
  Clock::time_point mouseMadeAt_ = Clock::now();  // the virtual mouse's clock starts with it
  VirtualMouse mouse_;
  NoDesktopPointer pointer_;
  DesktopProgramLauncher launcher_;
  std::unique_ptr<DeviceLink> device_;
  std::unique_ptr<MainWindow> window_;
};

// ---- (c) start-up and memory, in the child ------------------------------------------------

// Counts the paints a widget receives.
class PaintCounter : public QObject {
 public:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++count;
    return false;
  }
  int count = 0;
};

long long nowNs() {
  return static_cast<long long>(
      std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count());
}

// Runs the event loop until the widget has painted once more than `before` (false after `limit`).
// The filter sees the paint event before the widget handles it; the paint is over when the
// event loop hands control back.
bool waitForPaint(const PaintCounter& paints, int before, std::chrono::milliseconds limit = std::chrono::seconds(10)) {
  const auto deadline = Clock::now() + limit;
  while (paints.count <= before && Clock::now() < deadline)
    QApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
  return paints.count > before;
}

// Lets queued work run (tray, device threads, deferred deletes) before memory is read.
void settle() {
  const auto end = Clock::now() + std::chrono::milliseconds(400);
  while (Clock::now() < end) QApplication::processEvents(QEventLoop::AllEvents, 50);
}

// Resident memory and its parts, from /proc/self/status: anonymous (heap, stacks, decoded
// images), file-backed (code and read-only data of the program and its libraries, mapped
// fonts) and shared memory (the X server's shared image of the window).
struct Resident {
  double totalMb = 0, anonMb = 0, fileMb = 0, shmemMb = 0;
};

Resident residentNow() {
  return {static_cast<double>(statusKb("VmRSS")) / 1024.0, static_cast<double>(statusKb("RssAnon")) / 1024.0,
          static_cast<double>(statusKb("RssFile")) / 1024.0, static_cast<double>(statusKb("RssShmem")) / 1024.0};
}

// KOV_BENCH_SMAPS=DIR: each state's /proc/self/smaps is also kept there (tool-STATE.smaps,
// hello-STATE.smaps; the last start's), for a look at which mappings hold the memory.
void printResident(const char* state) {
  const Resident r = residentNow();
  std::printf("MEM %s %.3f %.3f %.3f %.3f\n", state, r.totalMb, r.anonMb, r.fileMb, r.shmemMb);
  const QString keepIn = qEnvironmentVariable("KOV_BENCH_SMAPS");
  if (keepIn.isEmpty()) return;
  const QString who = QCoreApplication::arguments().value(1) == QStringLiteral("--hello-child") ? "hello" : "tool";
  QFile smaps(QStringLiteral("/proc/self/smaps"));
  QFile copy(keepIn + "/" + who + "-" + QString::fromLatin1(state) + ".smaps");
  if (smaps.open(QIODevice::ReadOnly) && copy.open(QIODevice::WriteOnly)) copy.write(smaps.readAll());
}

// Context switches of every thread of this process but the caller's.
long long switchesOfOtherThreads() {
  const auto self = std::to_string(gettid());
  long long total = 0;
  std::error_code ec;
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", ec)) {
    if (task.path().filename() == self) continue;
    QFile f(QString::fromStdString(task.path().string() + "/status"));
    if (!f.open(QIODevice::ReadOnly)) continue;
    for (const QByteArray& line : f.readAll().split('\n'))
      if (line.startsWith("voluntary_ctxt_switches:") || line.startsWith("nonvoluntary_ctxt_switches:"))
        total += line.mid(line.indexOf(':') + 1).trimmed().toLongLong();
  }
  return total;
}

// Wake-ups per second of the whole process while its event loop idles for `seconds`: counted
// by a thread of its own that sleeps meanwhile, then ends the loop.
double idleWakeupsPerSecond(double seconds) {
  double perSecond = 0;
  std::thread watcher([&perSecond, seconds] {
    const long long before = switchesOfOtherThreads();
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    perSecond = static_cast<double>(switchesOfOtherThreads() - before) / seconds;
    QMetaObject::invokeMethod(
        qApp, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
  });
  QCoreApplication::exec();
  watcher.join();
  return perSecond;
}

// The marks of a start, in order; the child prints each with its steady-clock time.
constexpr std::array<const char*, 5> kMarks{"main", "application", "window", "startUp", "frame"};

void printMarks(const std::array<long long, kMarks.size()>& at) {
  for (std::size_t i = 0; i < kMarks.size(); ++i) std::printf("MARK %s %lld\n", kMarks[i], at[i]);
}

// The baseline: a plain Qt Widgets window with one label, on the same Qt and platform.
int helloChild(int argc, char** argv) {
  std::array<long long, kMarks.size()> at{};
  at[0] = nowNs();
  QApplication app(argc, argv);
  at[1] = nowNs();
  QLabel label(QStringLiteral("Hello world"));
  PaintCounter paint;
  label.installEventFilter(&paint);
  label.show();
  at[2] = at[3] = nowNs();
  if (!waitForPaint(paint, 0)) return 3;
  at[4] = nowNs();
  settle();
  printMarks(at);
  printResident("start");
  return 0;
}

// The tool's window: start, every page once, hidden to the tray by its own element, shown
// again as the tray's double click shows it. argv[2]: the user's folder, already seeded.
int startupChild(int argc, char** argv) {
  const bool idle = argc > 3 && std::strcmp(argv[3], "--idle") == 0;
  std::array<long long, kMarks.size()> at{};
  at[0] = nowNs();
  QApplication app(argc, argv);
  at[1] = nowNs();
  Session session(argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString());
  PaintCounter paint;
  session.window().installEventFilter(&paint);
  at[2] = nowNs();
  // As the program does: shown once the start-up got through.
  if (!StartUp(session.window().startUpParts()).run()) return 2;
  session.window().show();
  at[3] = nowNs();
  if (!waitForPaint(paint, 0)) return 3;
  at[4] = nowNs();
  settle();
  printMarks(at);
  printResident("start");
  if (idle) std::printf("WAKE shown %.2f\n", idleWakeupsPerSecond(3));

  for (const MainElement tab : {MainElement::TabAdvanced, MainElement::TabColour, MainElement::TabMain}) {
    const int before = paint.count;
    const long long clicked = nowNs();
    session.clickMain(tab);
    if (!waitForPaint(paint, before)) return 4;
    std::printf("PAGE %d %lld\n", static_cast<int>(tab), nowNs() - clicked);
  }
  settle();
  printResident("pages");

  session.clickMain(MainElement::Hide);
  settle();
  printResident("hidden");
  if (idle) std::printf("WAKE hidden %.2f\n", idleWakeupsPerSecond(3));

  // Offscreen a minimised window that is restored is not exposed again: no frame to time.
  const int before = paint.count;
  const long long shown = nowNs();
  session.window().showFromTray();
  if (waitForPaint(paint, before, std::chrono::seconds(1))) std::printf("RESHOW_NS %lld\n", nowNs() - shown);
  settle();
  printResident("reshown");
  return 0;
}

constexpr std::array<const char*, 4> kStates{"start", "pages", "hidden", "reshown"};

struct StartupFigures {
  double firstFrameMs = 0;
  // From the process start to each mark, then between marks: exec and loading, QApplication,
  // fonts and window, the start-up sequence (layouts, shape, macros, mouse, apply), first paint.
  std::array<double, kMarks.size()> stepMs{};
  std::array<Resident, kStates.size()> resident{};  // medians; states a child did not print stay 0
  double reshowMs = 0;
  std::array<double, 3> pageMs{};          // a switch to the advanced, colour and main page, to its frame
  double wakeShown = -1, wakeHidden = -1;  // per second, from the first start; -1: not measured
};

constexpr std::array<MainElement, 3> kTabs{MainElement::TabAdvanced, MainElement::TabColour, MainElement::TabMain};

// Every start finds the user's files in place, as every start after the first does (the first
// start also copies them from the shipped data).
std::optional<StartupFigures> measureStartup(const QProcessEnvironment& env, int runs, bool hello) {
  QTemporaryDir userFolder;
  {
    PosixFileStore files;
    DataPaths paths;
    paths.shippedFolder = KOV_RES_DIR;
    paths.userFolder = userFolder.path().toStdString();
    if (!seedUserFolder(paths, files)) return std::nullopt;
  }
  std::vector<double> frames, reshow;
  std::array<std::vector<double>, kTabs.size()> pages;
  StartupFigures figures;
  std::array<std::vector<double>, kMarks.size()> steps;
  std::array<std::array<std::vector<double>, 4>, kStates.size()> mem;
  for (int i = 0; i < runs; ++i) {
    QProcess child;
    child.setProcessEnvironment(env);
    const long long startNs = nowNs();
    QStringList arguments{hello ? QStringLiteral("--hello-child") : QStringLiteral("--startup-child"),
                          userFolder.path()};
    if (i == 0 && !hello) arguments << QStringLiteral("--idle");  // the idle figures once: they take seconds
    child.start(QCoreApplication::applicationFilePath(), arguments);
    if (!child.waitForFinished(60000) || child.exitCode() != 0) {
      std::fprintf(stderr, "start-up child failed (exit %d): %s\n", child.exitCode(),
                   child.readAllStandardError().constData());
      return std::nullopt;
    }
    std::array<long long, kMarks.size()> at{};
    for (const QByteArray& line : child.readAllStandardOutput().split('\n')) {
      const QList<QByteArray> f = line.split(' ');
      if (f.size() == 3 && f[0] == "MARK")
        for (std::size_t m = 0; m < kMarks.size(); ++m)
          if (f[1] == kMarks[m]) at[m] = f[2].toLongLong();
      if (f.size() == 6 && f[0] == "MEM")
        for (std::size_t s = 0; s < kStates.size(); ++s)
          if (f[1] == kStates[s])
            for (std::size_t k = 0; k < 4; ++k) mem[s][k].push_back(f[2 + static_cast<qsizetype>(k)].toDouble());
      if (f.size() == 2 && f[0] == "RESHOW_NS") reshow.push_back(f[1].toDouble() / 1e6);
      if (f.size() == 3 && f[0] == "PAGE")
        for (std::size_t t = 0; t < kTabs.size(); ++t)
          if (f[1].toInt() == static_cast<int>(kTabs[t])) pages[t].push_back(f[2].toDouble() / 1e6);
      if (f.size() == 3 && f[0] == "WAKE") (f[1] == "shown" ? figures.wakeShown : figures.wakeHidden) = f[2].toDouble();
    }
    frames.push_back(static_cast<double>(at.back() - startNs) / 1e6);
    for (std::size_t m = 0; m < kMarks.size(); ++m)
      steps[m].push_back(static_cast<double>(at[m] - (m == 0 ? startNs : at[m - 1])) / 1e6);
  }
  figures.firstFrameMs = median(frames);
  for (std::size_t t = 0; t < kTabs.size(); ++t) figures.pageMs[t] = median(pages[t]);
  figures.reshowMs = median(reshow);
  for (std::size_t m = 0; m < kMarks.size(); ++m) figures.stepMs[m] = median(steps[m]);
  for (std::size_t s = 0; s < kStates.size(); ++s)
    figures.resident[s] = {median(mem[s][0]), median(mem[s][1]), median(mem[s][2]), median(mem[s][3])};
  return figures;
}

// From the start of `kov-glide --hidden --virtual-mouse` (as the user unit starts it when the
// mouse appears, on the user's files already in place) to the last of the start-up apply's
// reports on its virtual mouse: the fire time (kApplyLastCommand), the last the apply sends, told by the
// tool's own report log (--verbose) on its standard error as it comes. Median of `runs`.
std::optional<double> measureConfigured(const QProcessEnvironment& env, int runs) {
  QTemporaryDir userFolder;
  {
    PosixFileStore files;
    DataPaths paths;
    paths.shippedFolder = KOV_RES_DIR;
    paths.userFolder = userFolder.path().toStdString();
    if (!seedUserFolder(paths, files)) return std::nullopt;
  }
  const std::array<std::uint8_t, 2> lastFrame{kFeatureReportId, kApplyLastCommand};
  const QByteArray lastReport = QByteArray("feature report ") + QByteArray::fromStdString(hexBytes(lastFrame));
  std::vector<double> times;
  for (int i = 0; i < runs; ++i) {
    QTemporaryDir runtime;  // the single-instance socket and the virtual mouse's, fresh each run
    QProcessEnvironment toolEnv = env;
    toolEnv.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    QProcess tool;
    tool.setProcessEnvironment(toolEnv);
    tool.setReadChannel(QProcess::StandardError);
    tool.setStandardOutputFile(QProcess::nullDevice());
    const long long startNs = nowNs();
    tool.start(QStringLiteral(KOV_GLIDE_PATH),
               {QStringLiteral("--hidden"), QStringLiteral("--virtual-mouse"), QStringLiteral("--verbose"),
                QStringLiteral("--no-message-boxes"), QStringLiteral("--data-dir"), userFolder.path()});
    double configuredMs = -1;
    QByteArray log;
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    while (configuredMs < 0 && Clock::now() < deadline && tool.state() != QProcess::NotRunning) {
      if (!tool.canReadLine() && !tool.waitForReadyRead(100)) continue;
      const long long at = nowNs();
      while (configuredMs < 0 && tool.canReadLine()) {
        const QByteArray line = tool.readLine();
        log += line;
        if (line.contains(lastReport)) configuredMs = static_cast<double>(at - startNs) / 1e6;
      }
    }
    tool.terminate();
    if (!tool.waitForFinished(5000)) {
      tool.kill();
      tool.waitForFinished(2000);
    }
    if (configuredMs < 0) {
      std::fprintf(stderr, "kov-glide --hidden did not configure the mouse:\n%s%s\n", log.constData(),
                   tool.readAllStandardError().constData());
      return std::nullopt;
    }
    times.push_back(configuredMs);
  }
  return median(times);
}

// One platform's figures: the tool against the hello world, each value with its ratio.
void reportStartup(const char* platform, const std::optional<StartupFigures>& tool,
                   const std::optional<StartupFigures>& hello, const std::optional<double>& configuredMs) {
  std::printf("\n    %s\n", platform);
  if (!tool || !hello) {
    std::printf("      failed\n");
    return;
  }
  const auto ratio = [](double a, double b) { return b > 0 ? a / b : 0.0; };
  std::printf("      %-34s %10s %12s %8s\n", "", "KOV Glide", "hello world", "ratio");
  std::printf("      %-34s %10.1f %12.1f %7.2fx\n", "first frame, ms", tool->firstFrameMs, hello->firstFrameMs,
              ratio(tool->firstFrameMs, hello->firstFrameMs));
  const Resident& base = hello->resident[0];
  const std::array<const char*, kStates.size()> names{"after start-up", "every page shown once", "hidden in the tray",
                                                      "shown again"};
  for (std::size_t s = 0; s < kStates.size(); ++s) {
    const Resident& r = tool->resident[s];
    std::printf("      resident MB, %-21s %10.1f %12.1f %7.2fx   (anon %.1f/%.1f, file %.1f/%.1f, shmem %.1f/%.1f)\n",
                names[s], r.totalMb, base.totalMb, ratio(r.totalMb, base.totalMb), r.anonMb, base.anonMb, r.fileMb,
                base.fileMb, r.shmemMb, base.shmemMb);
  }
  if (tool->reshowMs > 0)
    std::printf("      %-34s %10.1f\n", "shown again from the tray, ms", tool->reshowMs);
  else
    std::printf("      %-34s %10s\n", "shown again from the tray, ms", "no frame");
  std::printf("      %-34s %10.1f %10.1f %10.1f   (goal: each within 50 ms)\n",
              "page switch to advanced, colour, main, ms", tool->pageMs[0], tool->pageMs[1], tool->pageMs[2]);
  if (configuredMs)
    std::printf("      %-34s %10.1f %12.1f %7.2fx   (the hello world's first frame)\n",
                "start (--hidden) to configured, ms", *configuredMs, hello->firstFrameMs,
                ratio(*configuredMs, hello->firstFrameMs));
  else
    std::printf("      %-34s %10s\n", "start (--hidden) to configured, ms", "failed");
  std::printf("      %-34s %10.2f %10.2f   (shown, hidden in the tray; goal 0)\n", "idle wake-ups per second",
              tool->wakeShown, tool->wakeHidden);
  std::printf(
      "      start-up steps, ms (exec+load, QApplication, window, start-up, first paint): "
      "%.1f %.1f %.1f %.1f %.1f; hello world: %.1f %.1f %.1f - %.1f\n",
      tool->stepMs[0], tool->stepMs[1], tool->stepMs[2], tool->stepMs[3], tool->stepMs[4], hello->stepMs[0],
      hello->stepMs[1], hello->stepMs[2], hello->stepMs[4]);
}

// An X server of our own for the start-up figures on xcb, with trayer as its tray when it is
// installed (without a tray, hiding to the tray minimises); stopped when this goes away.
class PrivateXvfb {
 public:
  bool start() {
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (xvfb.isEmpty() || !dir_.isValid()) return false;
    // -displayfd: Xvfb picks a free display and writes its number to that descriptor.
    process_.setStandardOutputFile(dir_.filePath(QStringLiteral("display")));
    process_.start(xvfb,
                   {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"), QStringLiteral("0"),
                    QStringLiteral("1024x768x24"), QStringLiteral("-nolisten"), QStringLiteral("tcp")});
    if (!process_.waitForStarted(5000)) return false;
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    while (Clock::now() < deadline) {
      QFile f(dir_.filePath(QStringLiteral("display")));
      if (f.open(QIODevice::ReadOnly)) {
        const QByteArray number = f.readAll().trimmed();
        if (!number.isEmpty()) {
          display_ = QStringLiteral(":") + QString::fromLatin1(number);
          startTray();
          return true;
        }
      }
      QThread::msleep(50);
    }
    return false;
  }
  ~PrivateXvfb() {
    for (QProcess* p : {&tray_, &process_}) {
      if (p->state() == QProcess::NotRunning) continue;
      p->terminate();
      p->waitForFinished(3000);
    }
  }
  [[nodiscard]] const QString& display() const { return display_; }
  [[nodiscard]] bool hasTray() const { return tray_.state() == QProcess::Running; }

 private:
  void startTray() {
    const QString trayer = QStandardPaths::findExecutable(QStringLiteral("trayer"));
    if (trayer.isEmpty()) return;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), display_);
    tray_.setProcessEnvironment(env);
    tray_.setStandardOutputFile(QProcess::nullDevice());
    tray_.setStandardErrorFile(QProcess::nullDevice());
    tray_.start(trayer, {});
    tray_.waitForStarted(5000);
    QThread::msleep(300);  // until it has claimed the tray selection
  }

  QTemporaryDir dir_;
  QProcess process_;
  QProcess tray_;
  QString display_;
};

// ---- (a) paints ----------------------------------------------------------------------------

void paintFigures(Session& session, bool quick) {
  AppModel& model = session.model();
  SkinFonts fonts;
  const QString skins = QString::fromStdString(model.runtime.skinsFolder());
  SkinImages cached(skins, 1);
  PagePainter painter(cached, fonts);
  QImage canvas(800, 640, QImage::Format_RGB32);

  std::printf("(a) one full paint, median ms      cached images   decoded at every paint   window repaint\n");
  for (const Page page : {Page::ButtonsAndDpi, Page::MacrosAndSpeed, Page::Lighting}) {
    PointerState pointer;
    pointer.currentPage = page;
    // Preview level 0: the colour page copies its preview from a fourth image.
    PaintInputs in{model.settings, model.runtime,  model.layouts,       model.macros, pointer, 0,
                   false,          RecorderView{}, DesktopPointerView{}};
    painter.compose(canvas, in);  // the first paint decodes, like the window's first paint
    const double cachedMs = medianMs(quick ? 20 : 200, [&] { painter.compose(canvas, in); });
    const double decodedMs = medianMs(quick ? 5 : 30, [&] {
      SkinImages fresh(skins, 1);
      PagePainter once(fresh, fonts);
      once.compose(canvas, in);
    });
    // The real window on that page: its own compose, then the copy into the backing store.
    session.clickMain(page == Page::ButtonsAndDpi       ? MainElement::TabMain
                      : page == Page::MacrosAndSpeed ? MainElement::TabAdvanced
                                               : MainElement::TabColour);
    QWidget& widget = session.window();
    PaintCounter paints;
    widget.installEventFilter(&paints);
    widget.repaint();
    const double repaintMs = medianMs(quick ? 20 : 200, [&] { widget.repaint(); });
    widget.removeEventFilter(&paints);
    if (paints.count == 0) std::printf("    (the window did not paint: not exposed)\n");
    std::printf("    %-9s page                    %8.2f        %8.2f               %8.2f\n", pageName(page), cachedMs,
                decodedMs, repaintMs);
  }
  session.clickMain(MainElement::TabMain);
}

// ---- (b) regions ---------------------------------------------------------------------------

// The window region and the repaint region, one XOR of a 1x1 rectangle per bright pixel into
// each, column by column, then the three child-control rectangles into the repaint region.
WindowRegions perPixelRegions(const QImage& mask, const std::array<ControlRect, kChildControlCount>& controls) {
  WindowRegions r{QRegion(0, 0, mask.width(), mask.height()), QRegion(0, 0, mask.width(), mask.height())};
  for (int x = 0; x < mask.width(); ++x)
    for (int y = 0; y < mask.height(); ++y) {
      const QRgb p = mask.pixel(x, y);
      if (isOutsideWindow(static_cast<std::uint8_t>(qRed(p)), static_cast<std::uint8_t>(qGreen(p)),
                          static_cast<std::uint8_t>(qBlue(p)))) {
        const QRegion pixel(x, y, 1, 1);
        r.shape ^= pixel;
        r.repaint ^= pixel;
      }
    }
  for (const auto c : {ChildControl::NameEdit, ChildControl::StepList, ChildControl::MacroList}) {
    const ControlRect& rect = controls[static_cast<std::size_t>(c)];
    r.repaint ^= QRegion(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
  }
  return r;
}

bool regionFigures(const AppModel& model, bool quick) {
  const QImage mask(QString::fromStdString(model.runtime.skinsFolder() + "/main_mask.jpg"));
  if (mask.isNull()) {
    std::printf("(b) main_mask.jpg cannot be read\n");
    return false;
  }
  WindowRegions runs, perPixel;
  const double runMs =
      medianMs(quick ? 20 : 200, [&] { runs = buildWindowRegions(mask, model.layouts.childControlRects); });
  const double perPixelMs =
      medianMs(quick ? 3 : 10, [&] { perPixel = perPixelRegions(mask, model.layouts.childControlRects); });
  const bool same = runs.shape.xored(perPixel.shape).isEmpty() && runs.repaint.xored(perPixel.repaint).isEmpty();
  std::printf("\n(b) window + repaint region from main_mask.jpg (%dx%d), median ms\n", mask.width(), mask.height());
  std::printf("    run method (buildWindowRegions)      %8.3f   (%d + %d rectangles)\n", runMs,
              static_cast<int>(runs.shape.rectCount()), static_cast<int>(runs.repaint.rectCount()));
  std::printf("    one QRegion XOR per bright pixel     %8.3f\n", perPixelMs);
  std::printf("    same pixels: %s\n", same ? "yes" : "NO");
  return same;
}

// ---- (d) Apply ----------------------------------------------------------------------------

// A click on Apply (press and release, as the window system delivers them) to the last of the
// kApplyReportCount reports the virtual mouse receives, by the mouse's own clock; the outcome (its status
// note) is handled before the next click.
void applyFigures(Session& session, bool quick) {
  constexpr auto kApplyReports = static_cast<std::size_t>(kApplyReportCount);
  VirtualMouse& mouse = session.mouse();
  std::vector<double> times;
  const int runs = quick ? 30 : 200;
  for (int i = 0; i < runs; ++i) {
    mouse.clearReports();
    const auto clicked = Clock::now();
    session.clickMain(MainElement::Apply);
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    ReportLog log = mouse.reports();
    while (log.entries.size() < kApplyReports && Clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::microseconds(50));
      log = mouse.reports();
    }
    if (log.entries.size() < kApplyReports) {
      std::printf("\n(d) Apply: %zu of %zu reports reached the mouse\n", log.entries.size(), kApplyReports);
      return;
    }
    times.push_back(
        std::chrono::duration<double, std::milli>(session.mouseTime(log.entries.back().micros) - clicked).count());
    const auto end = Clock::now() + std::chrono::milliseconds(10);
    while (Clock::now() < end) QApplication::processEvents(QEventLoop::AllEvents, 5);
  }
  std::sort(times.begin(), times.end());
  const auto at = [&times](double q) {
    return times[static_cast<std::size_t>(q * static_cast<double>(times.size() - 1))];
  };
  std::printf("\n(d) a click on Apply to the 13th report on the virtual mouse, ms (%d clicks)\n", runs);
  std::printf("    p50 %.2f   p99 %.2f   worst %.2f   (goal: p99 within 20 ms)\n", at(0.5), at(0.99), times.back());
}

int run(int argc, char** argv) {
  const bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
  // The paints and regions run offscreen, and without a display: the window's apply step
  // would otherwise set the pointer speed of whatever X server DISPLAY names.
  const QProcessEnvironment callerEnv = QProcessEnvironment::systemEnvironment();
  qputenv("QT_QPA_PLATFORM", "offscreen");
  qunsetenv("DISPLAY");
  bool regionsAgree = true;
  {
    QApplication app(argc, argv);
    Session session;
    PaintCounter paint;
    session.window().installEventFilter(&paint);
    if (!StartUp(session.window().startUpParts()).run()) {
      std::fprintf(stderr, "the window did not start\n");
      return 1;
    }
    session.window().show();
    // Repaints need the window exposed, with its backing store.
    (void)waitForPaint(paint, 0);
    std::printf("platform %s, LANG=%s\n\n", QApplication::platformName().toUtf8().constData(),
                qEnvironmentVariable("LANG").toUtf8().constData());
    paintFigures(session, quick);
    regionsAgree = regionFigures(session.model(), quick);

    const int runs = quick ? 3 : 9;
    std::printf("\n(c) start-up to the end of the first paint, and resident memory (median of %d starts each)\n", runs);
    QProcessEnvironment env = callerEnv;
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.remove(QStringLiteral("DISPLAY"));
    // The program's apply would set the caller's desktop pointer speed (GNOME's settings store).
    env.remove(QStringLiteral("XDG_CURRENT_DESKTOP"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.insert(QStringLiteral("GSETTINGS_BACKEND"), QStringLiteral("memory"));
    reportStartup("offscreen (no tray: hiding minimises, and offscreen a minimised window still paints)",
                  measureStartup(env, runs, false), measureStartup(env, runs, true), measureConfigured(env, runs));
    PrivateXvfb xvfb;
    if (xvfb.start()) {
      env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
      env.insert(QStringLiteral("DISPLAY"), xvfb.display());
      reportStartup(xvfb.hasTray() ? "xcb (Xvfb, trayer as the tray)" : "xcb (Xvfb, no tray: hiding minimises)",
                    measureStartup(env, runs, false), measureStartup(env, runs, true), measureConfigured(env, runs));
    } else {
      std::printf("    xcb (Xvfb)   not measured: Xvfb is not installed or did not start\n");
    }
    applyFigures(session, quick);
  }
  return regionsAgree ? 0 : 1;
}

}  // namespace
}  // namespace kov::bench

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "--startup-child") == 0) return kov::bench::startupChild(argc, argv);
  if (argc > 1 && std::strcmp(argv[1], "--hello-child") == 0) return kov::bench::helloChild(argc, argv);
  return kov::bench::run(argc, argv);
}
