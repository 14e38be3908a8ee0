// The main window's figures, side by side in one run:
//  (a) one full paint of each page: the painter with its decoded images cached, against
//      decoding the page's images at every paint (a fresh SkinImages per paint, which is what
//      drawing straight from the files costs); and a whole repaint of the real window
//      (QWidget::repaint: compose, then draw into the backing store);
//  (b) the window region and the repaint region from main_mask.jpg: the run method the window
//      uses (buildWindowRegions, decoded mask in) against one QRegion XOR per bright pixel,
//      column by column, both regions in one pass; the two must give the same pixels;
//  (c) start-up: from starting a process to the end of the window's first paint, and the
//      resident memory once it has settled, offscreen and, when Xvfb is installed, on an X
//      server of its own. Each start is a child process (this program with --startup-child)
//      that wires the window as the tool does, on the virtual mouse with a fresh user folder.
//
// Goals: a repaint under 5 ms, the region under 10 ms, the first frame within 300 ms, under
// 60 MB resident. Figures are medians.
//
// Usage: kov_bench_window [--quick]

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QIcon>
#include <QMouseEvent>
#include <QProcess>
#include <QRegion>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/app_model.hpp"
#include "app/device_link.hpp"
#include "app/kov_glide_dlg.hpp"
#include "macros/macro_file.hpp"
#include "platform/desktop/program_launcher.hpp"
#include "device/system_services.hpp"
#include "platform/posix/posix_file_store.hpp"
#include "platform/virtual_mouse/virtual_mouse.hpp"
#include "settings/settings_store.hpp"
#include "ui/mask_region.hpp"
#include "ui/skin_elements.hpp"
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

const char* pageName(std::uint8_t page) { return page == MainPage ? "main" : page == AdvancedPage ? "advanced" : "colour"; }

// The tool's window as the program wires it: the user's files in a fresh folder seeded from
// res/, the virtual mouse, a desktop that lets the tool set nothing, and the program launcher.
class Session {
 public:
  Session() : model_(files_) {
    model_.runtime.paths.shippedFolder = KOV_RES_DIR;
    model_.runtime.paths.userFolder = folder_.path().toStdString();
    (void)seedUserFolder(model_.runtime.paths, files_);
    device_ = std::make_unique<DeviceLink>(model_, mouse_, pointer_, launcher_, std::string());
    window_ = std::make_unique<CKOV_GlideDlg>(model_, *device_, QIcon());
    window_->setMessagesToStderr(true);
  }
  ~Session() {
    window_.reset();
    device_->shutdown();
  }
  CKOV_GlideDlg& window() { return *window_; }
  AppModel& model() { return model_; }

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
  VirtualMouse mouse_;
  NoDesktopPointer pointer_;
  DesktopProgramLauncher launcher_;
  std::unique_ptr<DeviceLink> device_;
  std::unique_ptr<CKOV_GlideDlg> window_;
};

// ---- (c) start-up, in the child -----------------------------------------------------------

// Tells the parent when the first paint has ended, in steady-clock nanoseconds (one clock for
// every process on Linux).
class PaintCounter : public QObject {
 public:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++count;
    return false;
  }
  int count = 0;
};

long long nowNs() {
  return static_cast<long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count());
}

// The marks of a start, in order; the child prints each with its steady-clock time.
constexpr std::array<const char*, 5> kMarks{"main", "application", "window", "initDialog", "frame"};

int startupChild(int argc, char** argv) {
  std::array<long long, kMarks.size()> at{};
  at[0] = nowNs();
  QApplication app(argc, argv);
  at[1] = nowNs();
  Session session;
  PaintCounter paint;
  session.window().installEventFilter(&paint);
  at[2] = nowNs();
  // As the program does: shown once the start-up got through.
  if (!session.window().initDialog()) return 2;
  session.window().show();
  at[3] = nowNs();
  // The filter sees the paint event before the window handles it; the paint is over when the
  // event loop hands control back.
  const auto deadline = Clock::now() + std::chrono::seconds(10);
  while (paint.count == 0 && Clock::now() < deadline) QApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
  at[4] = nowNs();
  if (paint.count == 0) return 3;
  // Settle: the start-up's queued work (tray, device threads) runs, then memory is read.
  const auto settle = Clock::now() + std::chrono::milliseconds(500);
  while (Clock::now() < settle) QApplication::processEvents(QEventLoop::AllEvents, 50);
  for (std::size_t i = 0; i < kMarks.size(); ++i) std::printf("MARK %s %lld\n", kMarks[i], at[i]);
  std::printf("RSS_KB %ld\nHWM_KB %ld\n", statusKb("VmRSS"), statusKb("VmHWM"));
  return 0;
}

struct StartupFigures {
  double firstFrameMs = 0;
  // From the process start to each mark, then between marks: exec and loading, QApplication,
  // fonts and window, the start-up sequence (layouts, shape, macros, mouse, apply), first paint.
  std::array<double, kMarks.size()> stepMs{};
  double rssMb = 0;
  double peakMb = 0;
};

std::optional<StartupFigures> measureStartup(const QProcessEnvironment& env, int runs) {
  std::vector<double> frames, rss, peak;
  std::array<std::vector<double>, kMarks.size()> steps;
  for (int i = 0; i < runs; ++i) {
    QProcess child;
    child.setProcessEnvironment(env);
    const long long startNs = nowNs();
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--startup-child")});
    if (!child.waitForFinished(30000) || child.exitCode() != 0) {
      std::fprintf(stderr, "start-up child failed (exit %d): %s\n", child.exitCode(), child.readAllStandardError().constData());
      return std::nullopt;
    }
    std::array<long long, kMarks.size()> at{};
    long rssKb = 0, hwmKb = 0;
    for (const QByteArray& line : child.readAllStandardOutput().split('\n')) {
      const QList<QByteArray> f = line.split(' ');
      if (f.size() == 3 && f[0] == "MARK")
        for (std::size_t m = 0; m < kMarks.size(); ++m)
          if (f[1] == kMarks[m]) at[m] = f[2].toLongLong();
      if (f.size() == 2 && f[0] == "RSS_KB") rssKb = f[1].toLong();
      if (f.size() == 2 && f[0] == "HWM_KB") hwmKb = f[1].toLong();
    }
    frames.push_back(static_cast<double>(at.back() - startNs) / 1e6);
    for (std::size_t m = 0; m < kMarks.size(); ++m)
      steps[m].push_back(static_cast<double>(at[m] - (m == 0 ? startNs : at[m - 1])) / 1e6);
    rss.push_back(static_cast<double>(rssKb) / 1024.0);
    peak.push_back(static_cast<double>(hwmKb) / 1024.0);
  }
  StartupFigures figures{median(frames), {}, median(rss), median(peak)};
  for (std::size_t m = 0; m < kMarks.size(); ++m) figures.stepMs[m] = median(steps[m]);
  return figures;
}

// An X server of our own for the start-up figures on xcb; stopped when this goes away.
class PrivateXvfb {
 public:
  bool start() {
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (xvfb.isEmpty() || !dir_.isValid()) return false;
    // -displayfd: Xvfb picks a free display and writes its number to that descriptor.
    process_.setStandardOutputFile(dir_.filePath(QStringLiteral("display")));
    process_.start(xvfb, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                                            QStringLiteral("0"), QStringLiteral("1024x768x24"), QStringLiteral("-nolisten"),
                                            QStringLiteral("tcp")});
    if (!process_.waitForStarted(5000)) return false;
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    while (Clock::now() < deadline) {
      QFile f(dir_.filePath(QStringLiteral("display")));
      if (f.open(QIODevice::ReadOnly)) {
        const QByteArray number = f.readAll().trimmed();
        if (!number.isEmpty()) {
          display_ = QStringLiteral(":") + QString::fromLatin1(number);
          return true;
        }
      }
      QThread::msleep(50);
    }
    return false;
  }
  ~PrivateXvfb() {
    if (process_.state() == QProcess::NotRunning) return;
    process_.terminate();
    process_.waitForFinished(3000);
  }
  [[nodiscard]] const QString& display() const { return display_; }

 private:
  QTemporaryDir dir_;
  QProcess process_;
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
  for (const std::uint8_t page : {MainPage, AdvancedPage, ColourPage}) {
    PointerState pointer;
    pointer.currentPage = page;
    // Preview level 0: the colour page copies its preview from a fourth image.
    PaintInputs in{model.settings, model.runtime, model.layouts, model.macros, pointer, 0, false, RecorderView{}, DesktopPointerView{}};
    painter.compose(canvas, in);  // the first paint decodes, like the window's first paint
    const double cachedMs = medianMs(quick ? 20 : 200, [&] { painter.compose(canvas, in); });
    const double decodedMs = medianMs(quick ? 5 : 30, [&] {
      SkinImages fresh(skins, 1);
      PagePainter once(fresh, fonts);
      once.compose(canvas, in);
    });
    // The real window on that page: its own compose, then the copy into the backing store.
    session.clickMain(page == MainPage ? MainElement::TabMain
                      : page == AdvancedPage ? MainElement::TabAdvanced
                                             : MainElement::TabColour);
    QWidget& widget = session.window();  // QWidget::repaint: the window's own repaint(bool) hides it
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
  const double runMs = medianMs(quick ? 20 : 200, [&] { runs = buildWindowRegions(mask, model.layouts.childControlRects); });
  const double perPixelMs = medianMs(quick ? 3 : 10, [&] { perPixel = perPixelRegions(mask, model.layouts.childControlRects); });
  const bool same = runs.shape.xored(perPixel.shape).isEmpty() && runs.repaint.xored(perPixel.repaint).isEmpty();
  std::printf("\n(b) window + repaint region from main_mask.jpg (%dx%d), median ms\n", mask.width(), mask.height());
  std::printf("    run method (buildWindowRegions)      %8.3f   (%d + %d rectangles)\n", runMs,
              static_cast<int>(runs.shape.rectCount()), static_cast<int>(runs.repaint.rectCount()));
  std::printf("    one QRegion XOR per bright pixel     %8.3f\n", perPixelMs);
  std::printf("    same pixels: %s\n", same ? "yes" : "NO");
  return same;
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
    if (!session.window().initDialog()) {
      std::fprintf(stderr, "the window did not start\n");
      return 1;
    }
    session.window().show();
    // Repaints need the window exposed, with its backing store.
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    while (paint.count == 0 && Clock::now() < deadline) QApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    std::printf("platform %s, LANG=%s\n\n", QApplication::platformName().toUtf8().constData(),
                qEnvironmentVariable("LANG").toUtf8().constData());
    paintFigures(session, quick);
    regionsAgree = regionFigures(session.model(), quick);

    const int runs = quick ? 3 : 9;
    std::printf("\n(c) start-up to the end of the first paint, and memory after it (median of %d starts)\n", runs);
    std::printf("    platform     first frame ms   resident MB   peak MB   | exec+load  QApplication  window  initDialog  paint\n");
    QProcessEnvironment env = callerEnv;
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.remove(QStringLiteral("DISPLAY"));
    // The program's apply would set the caller's desktop pointer speed (GNOME's settings store).
    env.remove(QStringLiteral("XDG_CURRENT_DESKTOP"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.insert(QStringLiteral("GSETTINGS_BACKEND"), QStringLiteral("memory"));
    auto report = [](const char* name, const std::optional<StartupFigures>& f) {
      if (f)
        std::printf("    %-12s %10.1f      %8.1f     %6.1f    | %8.1f %12.1f %9.1f %9.1f %7.1f\n", name, f->firstFrameMs,
                    f->rssMb, f->peakMb, f->stepMs[0], f->stepMs[1], f->stepMs[2], f->stepMs[3], f->stepMs[4]);
      else
        std::printf("    %-12s failed\n", name);
    };
    report("offscreen", measureStartup(env, runs));
    PrivateXvfb xvfb;
    if (xvfb.start()) {
      env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
      env.insert(QStringLiteral("DISPLAY"), xvfb.display());
      report("xcb (Xvfb)", measureStartup(env, runs));
    } else {
      std::printf("    xcb (Xvfb)   not measured: Xvfb is not installed or did not start\n");
    }
  }
  return regionsAgree ? 0 : 1;
}

}  // namespace
}  // namespace kov::bench

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "--startup-child") == 0) return kov::bench::startupChild(argc, argv);
  return kov::bench::run(argc, argv);
}
