// Profiles linked to applications, per focus backend that runs here (X11: Xvfb, openbox and two
// real X clients; Sway: sway headless with two foot terminals; KWin: kwin_wayland --virtual on a
// private session bus with two Qt Wayland windows; as the backend tests run them):
//  (a) focus change -> first report of the new profile on the virtual mouse: the tool's window
//      wired as the program wires it, the backend on the private desktop, and the focus moved
//      as xdotool windowactivate moves it (a _NET_ACTIVE_WINDOW request to the window manager;
//      on Sway a focus command over its IPC, as swaymsg sends it; on KWin a small script loaded
//      and started over D-Bus that sets the active window, as kdotool does it),
//      alternately to the linked application (profile 3) and back (the user's profile 1).
//      A switch waits on purpose until the focus has held for the settle time (150 ms, so that
//      alt-tab past a window does nothing); the figures are the whole delay and the part past
//      the settle time, the tool's own work. Goal: p99 of the part past the settle time <= 50 ms.
//  (b) idle wake-ups of the whole process in 10 s with the backend active and the window shown:
//      voluntary and involuntary context switches summed over every thread (/proc/self/task),
//      but for the thread that measures. Goal: 0.
//  (c) reading an [AppProfiles] section of 80,000 links (a file a script kept adding to), as
//      the start-up and every change to the list read it. Goal: < 500 ms.
//
// Usage: kov_bench_app_profiles [--rounds N]

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QIcon>
#include <QLocalSocket>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QThread>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/app_model.hpp"
#include "app/app_following.hpp"
#include "app/device_link.hpp"
#include "app/main_window.hpp"
#include "app/start_up.hpp"
#include "core/settings/data_paths.hpp"
#include "desktop_services.hpp"
#include "core/device/profile_switch.hpp"
#include "core/device/system_services.hpp"
#include "kwin_session.hpp"
#include "platform/desktop/focus/kwin_focus_watcher.hpp"
#include "platform/desktop/focus/sway_focus_watcher.hpp"
#include "platform/desktop/focus/x11_focus_watcher.hpp"
#include "sway_session.hpp"
#include "platform/desktop/program_launcher.hpp"
#include "platform/posix/posix_file_store.hpp"
#include "platform/virtual_mouse/virtual_mouse.hpp"
#include "core/settings/app_links.hpp"

// Xlib last: its macros would break the names above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace kov::bench {
namespace {

using Clock = std::chrono::steady_clock;
constexpr int kApplyReports = kApplyReportCount;

double percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const auto i = static_cast<std::size_t>(p * static_cast<double>(v.size() - 1) + 0.5);
  return v[std::min(i, v.size() - 1)];
}

// Runs the event loop until done() or the time is up.
bool spinUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  const auto end = Clock::now() + limit;
  while (!done()) {
    if (Clock::now() > end) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  return true;
}

// Two X clients under openbox on a private Xvfb; focus moved as xdotool windowactivate does.
class X11Desktop {
 public:
  X11Desktop() {
    if (!server_.started() || QStandardPaths::findExecutable(QStringLiteral("openbox")).isEmpty()) return;
    env_ = QProcessEnvironment::systemEnvironment();
    env_.insert(QStringLiteral("DISPLAY"), QString::fromStdString(server_.display()));
    if (!spinUntil([this] { return (display_ = openX11Display(server_.display())) != nullptr; },
                   std::chrono::seconds(10)))
      return;
    for (const char* cls : {"KovAlpha", "KovBeta"}) {
      auto* client = new QProcess;
      clients_.push_back(client);
      client->setProcessEnvironment(env_);
      client->start(QStringLiteral(KOV_X11_WINDOW_CLIENT),
                    {QString::fromLatin1(cls).toLower(), QString::fromLatin1(cls),
                     QString::fromLatin1(cls) + QStringLiteral(" window")});
      if (!client->waitForReadyRead(10000)) return;
      windows_.push_back(QString::fromUtf8(client->readLine()).trimmed().toULong());
    }
    wm_.setProcessEnvironment(env_);
    wm_.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
    ready_ = spinUntil([this] { return X11FocusWatcher::managerPublishesFocus(display_.get()) && managed() == 2; },
                       std::chrono::seconds(10));
  }
  ~X11Desktop() {
    for (QProcess* client : clients_) {
      client->kill();
      client->waitForFinished(3000);
      delete client;
    }
    wm_.terminate();
    if (!wm_.waitForFinished(3000)) wm_.kill();
  }
  [[nodiscard]] bool ready() const { return ready_; }
  [[nodiscard]] const std::string& name() const { return server_.display(); }

  void activate(std::size_t i) {
    Display* d = display_.get();
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = windows_.at(i);
    event.xclient.message_type = XInternAtom(d, "_NET_ACTIVE_WINDOW", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = 2;  // from a pager, as xdotool says
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(d, DefaultRootWindow(d), False, SubstructureNotifyMask | SubstructureRedirectMask, &event);
    XFlush(d);
  }

 private:
  int managed() {
    Display* d = display_.get();
    Atom type = None;
    int format = 0;
    unsigned long items = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(d, DefaultRootWindow(d), XInternAtom(d, "_NET_CLIENT_LIST", False), 0, 64, False, XA_WINDOW,
                           &type, &format, &items, &after, &data) != Success ||
        !data)
      return 0;
    const auto* list = reinterpret_cast<const unsigned long*>(data);
    const int found = static_cast<int>(std::count_if(windows_.begin(), windows_.end(), [&](unsigned long w) {
      return std::find(list, list + items, w) != list + items;
    }));
    XFree(data);
    return found;
  }

  test::PrivateXServer server_;
  X11Display display_;
  QProcessEnvironment env_;
  std::vector<QProcess*> clients_;
  std::vector<unsigned long> windows_;
  QProcess wm_;
  bool ready_ = false;
};

// The tool's window as the program wires it, on the virtual mouse, with [AppProfiles]
// KovAlpha=3 and the user's profile 1.
class Session {
 public:
  Session() : model_(files_) {
    model_.runtime.paths.shippedFolder = KOV_RES_DIR;
    model_.runtime.paths.userFolder = folder_.path().toStdString();
    (void)seedUserFolder(model_.runtime.paths, files_);
    (void)model_.ini.setString(model_.runtime.configFilePath(), "Init", "CurConfig", "1");
    (void)writeAppProfile(model_.ini, model_.runtime.configFilePath(), "KovAlpha", 3);
    device_ = std::make_unique<DeviceLink>(model_, mouse_, pointer_, launcher_, std::string());
    window_ = std::make_unique<MainWindow>(model_, *device_, QIcon());
    window_->setMessagesToStderr(true);
    started_ = StartUp(window_->startUpParts()).run();
    if (started_) window_->show();
  }
  ~Session() {
    profiles_.reset();
    window_.reset();
    device_->shutdown();
  }
  [[nodiscard]] bool started() const { return started_; }
  void follow(std::unique_ptr<FocusWatcher> watcher) {
    profiles_ = std::make_unique<AppFollowing>(model_, *window_, *device_, std::move(watcher),
                                              std::make_unique<NoDesktopNotifier>());
    profiles_->start();
  }
  VirtualMouse& mouse() { return mouse_; }
  AppFollowing& profiles() { return *profiles_; }
  // A steady-clock time as the virtual mouse's report times count.
  [[nodiscard]] std::int64_t mouseMicros(Clock::time_point t) const {
    return std::chrono::duration_cast<std::chrono::microseconds>(t - mouseMade_).count();
  }

 private:
  QTemporaryDir folder_;
  PosixFileStore files_;
  AppModel model_;
  // The virtual mouse's report times count from its construction, just after this: a figure
  // read against it is at most a few microseconds long.
  Clock::time_point mouseMade_ = Clock::now();
  VirtualMouse mouse_;
  NoDesktopPointer pointer_;
  DesktopProgramLauncher launcher_;
  std::unique_ptr<DeviceLink> device_;
  std::unique_ptr<MainWindow> window_;
  std::unique_ptr<AppFollowing> profiles_;
  bool started_ = false;
};

// The backend with the time of its last report to the tool: where the delay is spent.
class TimedWatcher : public FocusWatcher {
 public:
  explicit TimedWatcher(std::unique_ptr<FocusWatcher> inner) : inner_(std::move(inner)) {}
  std::string_view name() const override { return inner_->name(); }
  bool available() const override { return inner_->available(); }
  void setListener(Listener listener) override {
    inner_->setListener([this, listener = std::move(listener)](std::vector<std::string> ids) {
      lastReport = Clock::now();
      listener(std::move(ids));
    });
  }
  std::vector<OpenApplication> openApplications() override { return inner_->openApplications(); }
  Clock::time_point lastReport{};

 private:
  std::unique_ptr<FocusWatcher> inner_;
};

// Context switches of every thread of this process but `skip`.
long contextSwitches(pid_t skip) {
  long total = 0;
  for (const QString& tid : QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    if (tid.toInt() == skip) continue;
    std::ifstream status("/proc/self/task/" + tid.toStdString() + "/status");
    std::string line;
    while (std::getline(status, line))
      if (line.rfind("voluntary_ctxt_switches:", 0) == 0 || line.rfind("nonvoluntary_ctxt_switches:", 0) == 0)
        total += std::stol(line.substr(line.find(':') + 1));
  }
  return total;
}

std::string loadAverage() {
  std::ifstream in("/proc/loadavg");
  std::string a, b, c;
  in >> a >> b >> c;
  return a + " " + b + " " + c;
}

// (a) and (b) for one backend: `activate(i)` brings application i (0: KovAlpha, linked to
// profile 3; 1: KovBeta, not linked) to the front as the desktop's own switch does.
int measure(const char* backend, std::unique_ptr<FocusWatcher> focus, const std::function<void(int)>& activate,
            int rounds) {
  Session session;
  if (!session.started()) {
    std::fprintf(stderr, "the window did not start\n");
    return 1;
  }
  auto timed = std::make_unique<TimedWatcher>(std::move(focus));
  TimedWatcher& watcher = *timed;
  session.follow(std::move(timed));
  if (!watcher.available()) {
    std::printf("%s: the backend is not available\n", backend);
    return 1;
  }
  // Start on the application without a link, everything the start-up sent done with.
  activate(1);
  spinUntil([] { return false; }, std::chrono::milliseconds(600));

  std::vector<double> whole;
  std::vector<double> pastSettle;
  std::vector<double> seen;    // the focus change reached the tool
  std::vector<double> handed;  // the switch was handed to the mouse's send queue
  Clock::time_point switched{};
  QObject::connect(&session.profiles().switcher(), &AppProfileSwitcher::onMouseChanged,
                   [&] { switched = Clock::now(); });
  const double settleMs = std::chrono::duration<double, std::milli>(ProfileSwitchPolicy::kSettle).count();
  for (int i = 0; i < rounds; ++i) {
    session.mouse().clearReports();
    const auto t0 = Clock::now();
    activate(i % 2 == 0 ? 0 : 1);
    if (!spinUntil([&] { return !session.mouse().reports().entries.empty(); }, std::chrono::seconds(5))) {
      std::fprintf(stderr, "%s round %d: no report within 5 s\n", backend, i);
      return 1;
    }
    const double ms =
        static_cast<double>(session.mouse().reports().entries.front().micros - session.mouseMicros(t0)) / 1000.0;
    whole.push_back(ms);
    pastSettle.push_back(ms - settleMs);
    seen.push_back(std::chrono::duration<double, std::milli>(watcher.lastReport - t0).count());
    handed.push_back(std::chrono::duration<double, std::milli>(switched - t0).count());
    // The whole apply out, and a pause, before the next change.
    spinUntil([&] { return session.mouse().reports().entries.size() >= static_cast<std::size_t>(kApplyReports); },
              std::chrono::seconds(5));
    spinUntil([] { return false; }, std::chrono::milliseconds(100));
  }
  std::printf(
      "%s focus change -> first report (%d changes): whole p50 %.1f ms, p99 %.1f ms; past the %.0f ms settle "
      "time p50 %.1f ms, p99 %.1f ms (goal p99 <= 50 ms)\n",
      backend, rounds, percentile(whole, 0.5), percentile(whole, 0.99), settleMs, percentile(pastSettle, 0.5),
      percentile(pastSettle, 0.99));
  std::printf("  the desktop: focus change -> the backend's report to the tool p50 %.1f ms, p99 %.1f ms\n",
              percentile(seen, 0.5), percentile(seen, 0.99));
  std::printf("  focus change -> the switch handed to the send queue p50 %.1f ms, p99 %.1f ms\n",
              percentile(handed, 0.5), percentile(handed, 0.99));

  // (b) Idle: the event loop runs for 10 s while another thread counts.
  spinUntil([] { return false; }, std::chrono::milliseconds(500));
  long woken = -1;
  std::thread counter([&] {
    const pid_t self = static_cast<pid_t>(gettid());
    const long before = contextSwitches(self);
    std::this_thread::sleep_for(std::chrono::seconds(10));
    woken = contextSwitches(self) - before;
    // exit(), not quit(): the window, like the tool's, does not close when asked.
    QMetaObject::invokeMethod(
        qApp, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
  });
  QCoreApplication::exec();
  counter.join();
  std::printf("%s idle wake-ups of the whole process in 10 s, backend active, window shown: %ld (goal 0)\n", backend,
              woken);
  return 0;
}

// Sway's IPC, spoken directly (no swaymsg process in the measured time): RUN_COMMAND messages.
class SwayCommands {
 public:
  explicit SwayCommands(const QString& socketPath) { socket_.connectToServer(socketPath); }
  [[nodiscard]] bool connected() { return socket_.waitForConnected(5000); }
  void run(const QByteArray& command) {
    socket_.readAll();  // earlier answers, not needed
    QByteArray message("i3-ipc");
    const auto length = static_cast<std::uint32_t>(command.size());
    const std::uint32_t type = 0;  // RUN_COMMAND
    message.append(reinterpret_cast<const char*>(&length), 4).append(reinterpret_cast<const char*>(&type), 4);
    message.append(command);
    socket_.write(message);
    socket_.flush();
  }

 private:
  QLocalSocket socket_;
};

// KWin has no call that activates a window: a script does it (workspace.activeClient on Plasma 5,
// activeWindow on 6), loaded and started over D-Bus without waiting for the answers, on a
// connection of its own; the script of the change before is unloaded after.
class KWinActivation {
 public:
  explicit KWinActivation(const QString& address)
      : bus_(QDBusConnection::connectToBus(address, QStringLiteral("kwin-bench-activation"))) {
    for (const char* appId : {"KovAlpha", "KovBeta"}) {
      auto file = std::make_unique<QTemporaryFile>(QDir::tempPath() + QStringLiteral("/kov-bench-kwin-XXXXXX.js"));
      const QString text = QStringLiteral(R"js(
var all = workspace.windowList ? workspace.windowList() : workspace.clientList();
for (var i = 0; i < all.length; ++i) {
  if (String(all[i].resourceClass).toLowerCase() == "%1" || String(all[i].desktopFileName).toLowerCase() == "%1") {
    if (workspace.windowList) workspace.activeWindow = all[i]; else workspace.activeClient = all[i];
  }
}
)js")
                               .arg(QString::fromLatin1(appId).toLower());
      if (!file->open() || file->write(text.toUtf8()) < 0 || !file->flush()) return;
      scripts_.push_back(std::move(file));
    }
  }
  ~KWinActivation() {
    unloadLast();
    QDBusConnection::disconnectFromBus(QStringLiteral("kwin-bench-activation"));
  }
  [[nodiscard]] bool ready() const { return bus_.isConnected() && scripts_.size() == 2; }
  void activate(int i) {
    const QString name = QStringLiteral("kov-bench-activate-%1").arg(++count_);
    bus_.send(scripting(QStringLiteral("loadScript"), {scripts_.at(static_cast<std::size_t>(i))->fileName(), name}));
    bus_.send(scripting(QStringLiteral("start"), {}));
    unloadLast();
    last_ = name;
  }

 private:
  static QDBusMessage scripting(const QString& method, const QVariantList& args) {
    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.kde.KWin"), QStringLiteral("/Scripting"),
                                                       QStringLiteral("org.kde.kwin.Scripting"), method);
    call.setArguments(args);
    return call;
  }
  void unloadLast() {
    if (!last_.isEmpty()) bus_.send(scripting(QStringLiteral("unloadScript"), {last_}));
    last_.clear();
  }

  QDBusConnection bus_;
  std::vector<std::unique_ptr<QTemporaryFile>> scripts_;
  QString last_;
  int count_ = 0;
};

// (c): the best of five reads, the document made once.
void measureReading() {
  constexpr int kLinks = 80000;
  std::string text = "[AppProfiles]\n";
  for (int i = 0; i < kLinks; ++i)
    text += "org.example.App" + std::to_string(i) + "=" + std::to_string(1 + i % 5) + "\n";
  const IniDocument doc = IniDocument::fromBytes(text);
  double best = 1e9;
  std::size_t links = 0;
  for (int i = 0; i < 5; ++i) {
    const auto t0 = Clock::now();
    links = readAppProfiles(doc).links.size();
    best = std::min(best, std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
  }
  std::printf("reading [AppProfiles] of %d links (%zu taken): %.1f ms (goal < 500 ms)\n", kLinks, links, best);
}

int run(int rounds) {
  std::printf("load average before: %s\n", loadAverage().c_str());
  measureReading();
  int failed = 0;
  {
    X11Desktop desktop;
    if (desktop.ready())
      failed |= measure(
          "x11", std::make_unique<X11FocusWatcher>(openX11Display(desktop.name())),
          [&](int i) { desktop.activate(static_cast<std::size_t>(i)); }, rounds);
    else
      std::printf("x11: not run (Xvfb or openbox missing, or the desktop did not come up)\n");
  }
  {
    test::SwaySession sway;
    if (!sway.ready() || !sway.openClient(QStringLiteral("KovAlpha")) || !sway.openClient(QStringLiteral("KovBeta"))) {
      std::printf("sway: not run (%s)\n", sway.ready() ? "its clients did not open" : qPrintable(sway.why()));
    } else {
      SwayCommands commands(sway.socketPath());
      if (!commands.connected()) {
        std::printf("sway: not run (its socket takes no connection)\n");
      } else {
        failed |= measure(
            "sway", std::make_unique<SwayFocusWatcher>(sway.socketPath()),
            [&](int i) {
              commands.run(i == 0 ? QByteArrayLiteral("[app_id=\"KovAlpha\"] focus")
                                  : QByteArrayLiteral("[app_id=\"KovBeta\"] focus"));
            },
            rounds);
      }
    }
  }
  {
    test::KWinSession kwin;
    const auto shown = [&](const QString& appId) {
      QProcess* client = kwin.openClient(appId);
      return spinUntil([client] { return client->canReadLine() || client->waitForReadyRead(50); },
                       std::chrono::seconds(20));
    };
    if (!kwin.ready() || !shown(QStringLiteral("KovAlpha")) || !shown(QStringLiteral("KovBeta"))) {
      std::printf("kwin: not run (%s)\n", kwin.ready() ? "its clients did not open" : qPrintable(kwin.why()));
    } else {
      KWinActivation activation(kwin.address());
      if (!activation.ready())
        std::printf("kwin: not run (no bus connection or script file for the switch)\n");
      else
        failed |= measure(
            "kwin", std::make_unique<KWinFocusWatcher>(kwin.bus, kwin.runtimePath()),
            [&](int i) { activation.activate(i); }, rounds);
    }
  }
  std::printf("load average after: %s\n", loadAverage().c_str());
  return failed;
}

}  // namespace
}  // namespace kov::bench

int main(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  int rounds = 60;
  for (int i = 1; i + 1 < argc; ++i)
    if (std::string(argv[i]) == "--rounds") rounds = std::max(2, std::atoi(argv[i + 1]));
  return kov::bench::run(rounds);
}
