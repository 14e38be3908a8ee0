// Playback figures of the device link on the in-process virtual mouse, for the event-driven
// workers and for the reference loop (two threads polling every 2 ms, relative sleeps), side by
// side, each without load and under a fixed synthetic load (two busy processes, one per core of
// a 2-core machine, started before the run and stopped after it):
//  (a) time from an input report (the virtual button press) to the first feature report of the
//      macro it triggers, p50 / p99;
//  (b) step timing error over 1,000 macro steps: each interval between consecutive step reports
//      against the step's delay (at least 10 ms), p50 / p99 of its size, and the total drift
//      (the signed errors summed: how far the last step of each pass is from its nominal time);
//  (c) wake-ups per second of the idle tool over 10 s: voluntary context switches of every
//      thread but the bench's own main thread (from /proc/self/task/*/status);
//  (d) presses while a macro plays (the event-driven threads only, realtime where granted): a
//      burst of one second at 20, 100 and 1,000 presses per second on a volume-up button, then
//      one on the DPI cycle button, all within one pass of a 3 s macro. Counted: volume-up
//      reports the mouse took against presses, and whether the DPI level the settings file
//      holds is the mouse's once the burst is over.
// The event-driven threads ask for realtime scheduling as the tool's do (the scheduler where
// allowed, else RealtimeKit); one more column runs them as plain threads under the same load,
// which is what a desktop that grants neither gives. The bench's own thread plays the mouse:
// where it may, it runs at a realtime priority above the device threads, so that the load
// delays only the threads measured, as a real mouse's report does not wait for the CPU.
//
// Goals under load: input report -> first macro report p99 < 1 ms, step error p99 < 1 ms,
// drift < 2 ms over 1,000 steps, 0 idle wake-ups; no press lost and the file's DPI level the
// mouse's after every burst.
//
// Usage: kov_bench_device_link [--quick]   (--quick: fewer trials and a 2 s idle window)

#include <algorithm>
#include <array>
#include <cerrno>
#include <optional>
#include <string_view>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <QCoreApplication>
#include <csignal>
#include <sched.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "core/device/applied_functions.hpp"
#include "core/device/apply_settings.hpp"
#include "core/device/device_discovery.hpp"
#include "core/device/device_workers.hpp"
#include "core/settings/settings_store.hpp"
#include "platform/realtime/realtime_threads.hpp"
#include "platform/virtual_mouse/virtual_mouse.hpp"
#include "reference_loop.hpp"

namespace kov::bench {
namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// Forwards to the virtual mouse's write collection and notes when each send began, on the same
// clock as the bench's press times.
class TimedCollection : public HidCollection {
 public:
  explicit TimedCollection(HidCollection& inner) : inner_(inner) {}
  bool sendFeatureReport(std::span<const std::uint8_t> report) override {
    {
      std::lock_guard lock(mutex_);
      sent_.push_back(Clock::now());
    }
    changed_.notify_all();
    return inner_.sendFeatureReport(report);
  }
  // Blocks (no polling: the bench must not compete with the threads it measures) until at least
  // `n` reports were sent; false after the guard time.
  bool waitForCount(std::size_t n, Clock::duration guard = 120s) const {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, guard, [&] { return sent_.size() >= n; });
  }
  InputRead readInputReport(std::span<std::uint8_t> buffer) override { return inner_.readInputReport(buffer); }
  void cancelRead() override { inner_.cancelRead(); }

  std::size_t count() const {
    std::lock_guard lock(mutex_);
    return sent_.size();
  }
  std::vector<Clock::time_point> times() const {
    std::lock_guard lock(mutex_);
    return sent_;
  }

 private:
  HidCollection& inner_;
  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  std::vector<Clock::time_point> sent_;
};

class NoLauncher : public ProgramLauncher {
 public:
  void start(Program) override {}
};

// One design's workers behind a common face.
struct Workers {
  std::function<void(HidCollection*, std::size_t)> start;
  std::function<void()> stop;
  std::function<bool()> busy;
};

struct Figures {
  std::string granted;  // what the device threads were granted
  double latencyP50 = 0, latencyP99 = 0;
  double stepErrorP50 = 0, stepErrorP99 = 0, drift = 0;
  std::size_t steps = 0;
  double wakeupsPerSecond = 0;
};

double percentile(std::vector<double> values, double p) {
  if (values.empty()) return NAN;
  std::sort(values.begin(), values.end());
  const auto rank = static_cast<std::size_t>(std::ceil(p * static_cast<double>(values.size())));
  return values[std::clamp<std::size_t>(rank, 1, values.size()) - 1];
}

double ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// Voluntary context switches of every thread of the process except the calling (main) one.
long otherThreadsSwitches() {
  long total = 0;
  const std::string self = std::to_string(::getpid());
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
    if (task.path().filename() == self) continue;
    std::ifstream status(task.path() / "status");
    std::string line;
    while (std::getline(status, line))
      if (line.rfind("voluntary_ctxt_switches:", 0) == 0) total += std::stol(line.substr(24));
  }
  return total;
}

// After the last report of a macro the executor only clears its flags: a short poll is enough.
bool waitUntilIdle(const Workers& workers) {
  const auto end = Clock::now() + 60s;
  while (workers.busy()) {
    if (Clock::now() > end) return false;
    std::this_thread::sleep_for(1ms);
  }
  return true;
}

// Two processes that spin, one per core, until stopped (at the latest after `bound`): the
// same load for every run that asks for it.
class BusyLoad {
 public:
  explicit BusyLoad(std::chrono::seconds bound) {
    for (pid_t& child : children_) {
      child = ::fork();
      if (child != 0) continue;
      // The child: an ordinary process (even if the parent is realtime), gone with the parent.
      sched_param ordinary{};
      (void)::sched_setscheduler(0, SCHED_OTHER, &ordinary);
      (void)::prctl(PR_SET_PDEATHSIG, SIGKILL);
      const auto end = Clock::now() + bound;
      volatile unsigned long spin = 0;
      while (Clock::now() < end)
        for (int i = 0; i < 100000; ++i) spin = spin + 1;
      ::_exit(0);
    }
  }
  ~BusyLoad() {
    for (const pid_t child : children_) {
      if (child <= 0) continue;
      ::kill(child, SIGKILL);
      ::waitpid(child, nullptr, 0);
    }
  }
  BusyLoad(const BusyLoad&) = delete;
  BusyLoad& operator=(const BusyLoad&) = delete;

 private:
  std::array<pid_t, 2> children_{};
};

// Keeps what the device threads write to the log (what they were granted).
class GrantLog : public LogSink {
 public:
  bool enabled(LogLevel) const override { return true; }
  void write(LogLevel, std::string_view message) override {
    std::lock_guard lock(mutex_);
    if (!text_.empty()) text_ += "; ";
    text_ += message;
  }
  std::string text() const {
    std::lock_guard lock(mutex_);
    return text_;
  }

 private:
  mutable std::mutex mutex_;
  std::string text_;
};

// What the tool's fallback gives: a plain thread with the 1 us timer slack.
class PlainThreads : public ThreadPriority {
 public:
  std::string raiseCurrentThread() override {
    RealtimeSteps steps = linuxRealtimeSteps();
    steps.scheduleDirectly = [] { return std::string("not asked"); };
    steps.askRealtimeKit = [] { return std::string("not asked"); };
    return raiseThread(steps);
  }
};

enum class Design { EventDriven, Polling };

struct Column {
  const char* name;
  Design design;
  bool load;
  ThreadPriority* priority;  // event-driven only
};

constexpr int kMacroButton = 2;    // device button 2 sits on slot 1
constexpr int kLatencyMacro = 41;  // user macro 0: one step
constexpr int kTimingMacro = 42;   // user macro 1: 250 steps, four passes
constexpr int kTimingSteps = 250;
constexpr int kTimingPasses = 4;
constexpr std::size_t kReleaseReports = 2;

std::uint16_t timingDelay(int k) { return static_cast<std::uint16_t>(10 + 2 * (k % 4)); }

void fillMacros(MacroStore& store) {
  MacroRecord& one = store.userMacros[0];
  one.setStepCount(1);
  one.setStep(0, 4, kStepDown);
  one.setDelay(0, 10);
  MacroRecord& many = store.userMacros[1];
  many.setStepCount(kTimingSteps);
  for (int k = 0; k < kTimingSteps; ++k) {
    many.setStep(k, 4, k % 2 == 0 ? kStepDown : kStepUp);
    many.setDelay(k, timingDelay(k));
  }
  many.setRepeatMode(1);
  many.setRepeatCount(kTimingPasses);
}

Figures run(const Column& column, bool quick) {
  std::optional<BusyLoad> load;
  if (column.load) load.emplace(std::chrono::minutes(5));
  VirtualMouse mouse;
  DeviceSession session = scanForDevice(mouse);
  if (!session.usable()) {
    std::fprintf(stderr, "the virtual mouse was not found\n");
    std::exit(1);
  }
  TimedCollection timed(*session.writeHandle);
  CommandChannel channel;
  channel.attach(&timed, session.featureReportLength);

  std::filesystem::path folder = std::filesystem::temp_directory_path() / ("kov-bench-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  StdFileStore files;
  IniFiles ini(files);
  RuntimeState runtime;
  runtime.paths.userFolder = folder.string();
  runtime.currentConfig = 1;
  MouseSettings defaults;
  restoreBuiltInDefaults(defaults);
  AppliedFunctions settings;  // what presses run: the mouse's, as an apply leaves it
  settings.take(defaults, 1);
  MacroStore store;
  fillMacros(store);
  NoLauncher launcher;
  const DeviceLinkState state{settings, runtime, store, ini, channel, launcher};

  std::unique_ptr<DeviceWorkers> ours;
  std::unique_ptr<ReferenceWorkers> reference;
  Workers workers;
  GrantLog grants;
  if (column.design == Design::EventDriven) {
    ours = std::make_unique<DeviceWorkers>(state, DeviceCallbacks{}, DeviceThreadSetup{column.priority, &grants});
    workers = {[&](HidCollection* r, std::size_t n) { ours->start(r, n); }, [&] { ours->stop(); },
               [&] { return ours->busy(); }};
  } else {
    reference = std::make_unique<ReferenceWorkers>(state);
    workers = {[&](HidCollection* r, std::size_t n) { reference->start(r, n); }, [&] { reference->stop(); },
               [&] { return reference->busy(); }};
  }
  workers.start(session.readHandle.get(), session.inputReportLength);
  Figures f;

  // (c) idle wake-ups.
  std::this_thread::sleep_for(200ms);
  const auto idleWindow = quick ? 2s : 10s;
  const long switchesBefore = otherThreadsSwitches();
  std::this_thread::sleep_for(idleWindow);
  f.wakeupsPerSecond =
      static_cast<double>(otherThreadsSwitches() - switchesBefore) / std::chrono::duration<double>(idleWindow).count();

  // (a) input report to first feature report.
  settings.buttonFunction[1] = kLatencyMacro;
  std::mt19937 random(7);
  std::uniform_int_distribution<int> pauseMicros(0, 5000);
  std::vector<double> latencies;
  const int trials = quick ? 40 : 200;
  for (int i = 0; i < trials; ++i) {
    const std::size_t before = timed.count();
    const auto pressed = Clock::now();
    (void)mouse.press(kMacroButton);
    if (!timed.waitForCount(before + 1)) break;
    latencies.push_back(ms(timed.times()[before] - pressed) * 1000.0);  // microseconds
    (void)mouse.release(kMacroButton);
    if (!timed.waitForCount(before + 1 + kReleaseReports) || !waitUntilIdle(workers)) break;
    // Presses land at random phases of a polling loop.
    std::this_thread::sleep_for(std::chrono::microseconds(pauseMicros(random)));
  }
  f.latencyP50 = percentile(latencies, 0.50);
  f.latencyP99 = percentile(latencies, 0.99);

  // (b) step timing over 1,000 steps.
  settings.buttonFunction[1] = kTimingMacro;
  store.userMacros[1].setRepeatCount(quick ? 1 : kTimingPasses);
  const int passes = quick ? 1 : kTimingPasses;
  const std::size_t first = timed.count();
  const std::size_t perPass = kTimingSteps + kReleaseReports;
  (void)mouse.press(kMacroButton);
  (void)mouse.release(kMacroButton);
  (void)timed.waitForCount(first + static_cast<std::size_t>(passes) * perPass);
  (void)waitUntilIdle(workers);
  const auto times = timed.times();
  std::vector<double> errors;
  double drift = 0;
  for (int pass = 0; pass < passes; ++pass) {
    const std::size_t base = first + static_cast<std::size_t>(pass) * perPass;
    for (int k = 0; k + 1 < kTimingSteps && base + k + 1 < times.size(); ++k) {
      const double error = ms(times[base + k + 1] - times[base + k]) - timingDelay(k);
      errors.push_back(std::abs(error) * 1000.0);  // microseconds
      drift += error;
    }
  }
  f.steps = errors.size() + static_cast<std::size_t>(passes);
  f.stepErrorP50 = percentile(errors, 0.50);
  f.stepErrorP99 = percentile(errors, 0.99);
  f.drift = drift;

  workers.stop();
  std::filesystem::remove_all(folder);
  f.granted = column.design == Design::Polling ? "plain threads" : grants.text();
  return f;
}

// ---- (d) presses while a macro plays ----

constexpr int kVolumeUpButton = 3;  // slot 2
constexpr int kDpiButton = 6;       // slot 5
constexpr int kVolumeUpFunction = 24;
constexpr int kDpiCycleToolFunction = 6;
constexpr std::uint8_t kConsumerKeyCommand = 0x17;

struct Burst {
  int rate = 0;               // presses per second
  std::size_t volumeUps = 0;  // presses of the volume-up button
  std::size_t sent = 0;       // volume-up reports the mouse took before the macro's last report
  int mouseLevel = -1;        // DPI level after the burst, on the mouse
  int fileLevel = -1;         //   and in the settings file
  std::size_t macroReports = 0;
  double stepErrorP99 = 0;  // of the macro's step intervals during the burst, us
};

std::vector<Burst> pressBursts(bool withLoad, ThreadPriority& priority) {
  std::optional<BusyLoad> load;
  if (withLoad) load.emplace(std::chrono::minutes(5));
  VirtualMouse mouse;
  DeviceSession session = scanForDevice(mouse);
  if (!session.usable()) {
    std::fprintf(stderr, "the virtual mouse was not found\n");
    std::exit(1);
  }
  CommandChannel channel;
  channel.attach(session.writeHandle.get(), session.featureReportLength);
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("kov-bench-presses-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  StdFileStore files;
  IniFiles ini(files);
  RuntimeState runtime;
  runtime.paths.userFolder = folder.string();
  runtime.currentConfig = 1;
  MouseSettings settings;
  restoreBuiltInDefaults(settings);
  settings.buttonFunction[1] = kTimingMacro;
  settings.buttonFunction[2] = kVolumeUpFunction;
  settings.buttonFunction[5] = kDpiCycleToolFunction;
  MacroStore store;
  fillMacros(store);
  store.userMacros[1].setRepeatCount(1);  // one pass: about 3 s
  NoLauncher launcher;
  // The apply tells the mouse which button cycles DPI, and the listener which slot reports it.
  (void)sendApplyReports(prepareReports(settings), kAllApplyGroups, channel);
  AppliedFunctions applied;
  applied.take(settings, 1);
  DeviceWorkers workers({applied, runtime, store, ini, channel, launcher}, {}, {&priority, nullptr});
  workers.start(session.readHandle.get(), session.inputReportLength);

  std::vector<Burst> bursts;
  for (const int rate : {20, 100, 1000}) {
    Burst b;
    b.rate = rate;
    mouse.clearReports();
    (void)mouse.press(kMacroButton);
    (void)mouse.release(kMacroButton);
    const auto started = Clock::now() + 10s;
    while (mouse.reports().entries.empty() && Clock::now() < started) std::this_thread::sleep_for(1ms);
    const auto period = std::chrono::nanoseconds(1'000'000'000 / rate);
    const auto start = Clock::now();
    for (int i = 0; i <= rate; ++i) {
      std::this_thread::sleep_until(start + i * period);
      const int button = i == rate ? kDpiButton : kVolumeUpButton;
      (void)mouse.press(button);
      (void)mouse.release(button);
      if (button == kVolumeUpButton) ++b.volumeUps;
    }
    // Until the macro's pass is over and the file holds the mouse's level (or a guard: a level
    // never saved shows as a difference).
    const auto fileLevel = [&] {
      MouseSettings fromFile;
      loadSettings(ini, runtime.configFilePath(), runtime.currentConfig, fromFile);
      return static_cast<int>(fromFile.dpiLevel.load());
    };
    const auto guard = Clock::now() + 20s;
    while ((workers.busy() || fileLevel() != mouse.state().dpiLevel) && Clock::now() < guard)
      std::this_thread::sleep_for(1ms);
    const ReportLog log = mouse.reports();
    std::int64_t macroEnded = 0;
    std::vector<double> stepErrors;
    for (const ReceivedReport& r : log.entries) {
      if (r.bytes.size() > 1 && r.bytes[1] != kConsumerKeyCommand) {
        const int k = static_cast<int>(b.macroReports) - 1;  // the step before this report
        if (k >= 0 && k + 1 < kTimingSteps)
          stepErrors.push_back(std::abs(static_cast<double>(r.micros - macroEnded) - 1000.0 * timingDelay(k)));
        ++b.macroReports;
        macroEnded = r.micros;
      }
    }
    b.stepErrorP99 = percentile(stepErrors, 0.99);
    for (const ReceivedReport& r : log.entries) {
      if (r.bytes.size() > 1 && r.bytes[1] == kConsumerKeyCommand && r.micros < macroEnded) ++b.sent;
    }
    b.mouseLevel = mouse.state().dpiLevel;
    b.fileLevel = fileLevel();
    bursts.push_back(b);
  }
  workers.stop();
  std::filesystem::remove_all(folder);
  return bursts;
}

void printBursts(const char* name, const std::vector<Burst>& bursts) {
  for (const Burst& b : bursts) {
    std::printf(
        "  %-8s %5d/s: volume up %4zu of %4zu sent while the macro played (%zu reports, step error "
        "p99 %.0f us), then DPI: level mouse %d file %d (%s)\n",
        name, b.rate, b.sent, b.volumeUps, b.macroReports, b.stepErrorP99, b.mouseLevel, b.fileLevel,
        b.mouseLevel == b.fileLevel ? "equal" : "DIFFERENT");
  }
}

}  // namespace
}  // namespace kov::bench

namespace {

// The bench's own thread plays the mouse: above the device threads where the system allows it.
std::string raiseMouseThread() {
  sched_param param{};
  param.sched_priority = kov::kRealtimePriority + 1;
  if (::sched_setscheduler(0, SCHED_FIFO | SCHED_RESET_ON_FORK, &param) == 0) return "realtime, SCHED_FIFO priority 2";
  return std::string("plain (") + std::strerror(errno) + ")";
}

std::string loadAverage() {
  std::ifstream file("/proc/loadavg");
  std::string one, five, fifteen;
  file >> one >> five >> fifteen;
  return one + " " + five + " " + fifteen;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace kov::bench;
  QCoreApplication app(argc, argv);  // RealtimeKit is asked over Qt's D-Bus
  const bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
  std::printf("device link playback on the virtual mouse%s\n", quick ? " (quick run)" : "");
  std::printf("%u CPUs, load average %s at the start (other work on the machine counts too)\n",
              std::thread::hardware_concurrency(), loadAverage().c_str());
  std::printf("load: two busy processes for the columns marked so; the bench's mouse thread: %s\n",
              raiseMouseThread().c_str());

  kov::RealtimeThreadPriority realtime;
  PlainThreads plain;
  const std::array<Column, 5> columns{{{"event, no load", Design::EventDriven, false, &realtime},
                                       {"event, load", Design::EventDriven, true, &realtime},
                                       {"plain, load", Design::EventDriven, true, &plain},
                                       {"2ms, no load", Design::Polling, false, nullptr},
                                       {"2ms, load", Design::Polling, true, nullptr}}};
  std::array<Figures, columns.size()> f;
  for (std::size_t i = 0; i < columns.size(); ++i) {
    f[i] = run(columns[i], quick);
    std::printf("  %-15s threads: %s\n", columns[i].name, f[i].granted.c_str());
  }
  std::printf("load average %s at the end\n\n%-44s", loadAverage().c_str(), "");
  for (const Column& column : columns) std::printf(" %15s", column.name);
  const auto row = [&](const char* label, const char* format, auto value) {
    std::printf("\n%-44s", label);
    for (const Figures& figures : f) std::printf(format, value(figures));
  };
  row("(a) input report -> first macro report p50 us", " %15.0f", [](const Figures& x) { return x.latencyP50; });
  row("    p99 us", " %15.0f", [](const Figures& x) { return x.latencyP99; });
  row("(b) step interval error vs delay p50 us", " %15.0f", [](const Figures& x) { return x.stepErrorP50; });
  row("    p99 us", " %15.0f", [](const Figures& x) { return x.stepErrorP99; });
  row("    total drift ms", " %15.2f", [](const Figures& x) { return x.drift; });
  row("    steps played", " %15zu", [](const Figures& x) { return x.steps; });
  row("(c) idle wake-ups per second", " %15.1f", [](const Figures& x) { return x.wakeupsPerSecond; });
  std::printf("\n\n(d) presses while a macro plays (one-second bursts)\n");
  printBursts("no load", pressBursts(false, realtime));
  printBursts("load", pressBursts(true, realtime));
  return 0;
}
