// The Sway focus backend against a real sway, started headless (no GPU, no input devices) with
// real Wayland clients (foot) of different app ids, focused with swaymsg as a key binding would.
#include "platform/desktop/focus/sway_focus_watcher.hpp"

#include <QLoggingCategory>
#include <QTest>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>

#include "sway_session.hpp"

namespace kov {
namespace {

using Ids = std::vector<std::string>;

using test::SwaySession;

TEST(SwayFocusWatcher, ReportsTheApplicationInFrontAsTheUserSwitchesWindows) {
  SwaySession sway;
  if (!sway.ready()) GTEST_SKIP() << sway.why().toStdString();
  ASSERT_TRUE(sway.openClient(QStringLiteral("kov.alpha")));
  ASSERT_TRUE(sway.openClient(QStringLiteral("kov.beta")));

  SwayFocusWatcher watcher(sway.socketPath());
  ASSERT_TRUE(watcher.available());
  std::vector<Ids> seen;
  watcher.setListener([&seen](Ids ids) { seen.push_back(std::move(ids)); });
  // The state at once: the last window opened has the focus.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !seen.empty(); }, 10000));
  EXPECT_EQ(seen.back(), Ids{"kov.beta"});

  const auto lastSeen = [&](const Ids& expected) {
    return QTest::qWaitFor([&] { return !seen.empty() && seen.back() == expected; }, 10000);
  };
  ASSERT_TRUE(sway.focus(QStringLiteral("kov.alpha")));
  EXPECT_TRUE(lastSeen({"kov.alpha"}));
  ASSERT_TRUE(sway.focus(QStringLiteral("kov.beta")));
  EXPECT_TRUE(lastSeen({"kov.beta"}));
  // The window in front closes: the focus goes to the other one.
  ASSERT_TRUE(sway.kill(QStringLiteral("kov.beta")));
  EXPECT_TRUE(lastSeen({"kov.alpha"}));

  // The list follows the window that went (asked again of the compositor, without waiting).
  EXPECT_TRUE(QTest::qWaitFor([&] { return watcher.openApplications().size() == 1; }, 10000));
  const std::vector<OpenApplication> open = watcher.openApplications();
  ASSERT_EQ(open.size(), 1u);
  EXPECT_EQ(open.front().appId, "kov.alpha");
}

// One message of the IPC: its magic, the payload's length, the type, the payload.
std::string ipcMessage(std::uint32_t length, std::uint32_t type, const std::string& payload) {
  std::string message = "i3-ipc";
  message.append(reinterpret_cast<const char*>(&length), 4).append(reinterpret_cast<const char*>(&type), 4);
  return message + payload;
}

// A compositor of the test's own on a socket, in a thread of its own so that it answers however
// the window's thread fares: it takes one connection, reads what comes and answers with
// `answer`, `gap` between bytes, then closes. done() once it closed.
class SlowCompositor {
 public:
  SlowCompositor(std::string answer, std::chrono::milliseconds gap) {
    path_ = dir_.path().toStdString() + "/ipc.sock";
    listener_ = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path_.c_str(), sizeof address.sun_path - 1);
    if (bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(listener_, 1) != 0)
      return;
    thread_ = std::thread([this, answer = std::move(answer), gap] {
      const int client = accept(listener_, nullptr, nullptr);
      if (client < 0) return;
      char request[256];  // whatever was asked, the same slow answer
      if (read(client, request, sizeof request) < 0) {
        close(client);
        return;
      }
      for (const char byte : answer) {
        if (ending_) break;
        (void)send(client, &byte, 1, MSG_NOSIGNAL);
        std::this_thread::sleep_for(gap);
      }
      close(client);
      done_ = true;
    });
  }
  ~SlowCompositor() {
    ending_ = true;
    shutdown(listener_, SHUT_RDWR);
    if (thread_.joinable()) thread_.join();
    close(listener_);
  }
  [[nodiscard]] QString path() const { return QString::fromStdString(path_); }
  [[nodiscard]] bool done() const { return done_; }

 private:
  QTemporaryDir dir_;
  std::string path_;
  int listener_ = -1;
  std::thread thread_;
  std::atomic<bool> ending_{false};
  std::atomic<bool> done_{false};
};

// What kov.focus says while a test runs (--verbose shows it).
class FocusLog {
 public:
  FocusLog() {
    lines().clear();
    QLoggingCategory::setFilterRules(QStringLiteral("kov.focus.debug=true"));
    previous_ = qInstallMessageHandler([](QtMsgType, const QMessageLogContext& context, const QString& text) {
      if (context.category && std::strcmp(context.category, "kov.focus") == 0) lines().push_back(text);
    });
  }
  ~FocusLog() {
    qInstallMessageHandler(previous_);
    QLoggingCategory::setFilterRules(QString());
  }
  static QStringList& lines() {
    static QStringList all;
    return all;
  }

 private:
  QtMessageHandler previous_ = nullptr;
};

// An IPC that answers slowly, a byte at a time, never holds the window's thread: the watcher is
// made and asked for the list while the compositor is still answering, and following ends, said,
// once the hand-shake's deadline has passed.
TEST(SwayFocusWatcher, ACompositorThatAnswersSlowlyNeverHoldsTheWindowsThread) {
  FocusLog log;
  const std::string reply = ipcMessage(2, 2, "{}");  // 16 bytes: 3 s for each
  SlowCompositor compositor(reply + reply + reply, std::chrono::milliseconds(200));
  SwayFocusWatcher watcher(compositor.path(), nullptr, std::chrono::milliseconds(1000));
  EXPECT_FALSE(compositor.done());
  EXPECT_TRUE(watcher.openApplications().empty());
  EXPECT_FALSE(compositor.done());
  EXPECT_TRUE(QTest::qWaitFor([&] { return !watcher.available(); }, 20000));
  EXPECT_TRUE(QTest::qWaitFor([&] { return !FocusLog::lines().isEmpty(); }, 5000));
  EXPECT_TRUE(FocusLog::lines().join('\n').contains(QStringLiteral("no answer within 1000 ms")))
      << FocusLog::lines().join('\n').toStdString();
}

// A reply whose header announces more than any window tree (gigabytes) ends following, and
// --verbose says why, rather than the tool waiting for it or holding it.
TEST(SwayFocusWatcher, AReplyAnnouncingGigabytesEndsFollowingWithAWord) {
  FocusLog log;
  SlowCompositor compositor(ipcMessage(0xFFFFFFF0u, 2, {}), std::chrono::milliseconds(0));
  SwayFocusWatcher watcher(compositor.path());
  EXPECT_TRUE(QTest::qWaitFor([&] { return !watcher.available(); }, 10000));
  EXPECT_TRUE(FocusLog::lines().join('\n').contains(QStringLiteral("4294967280 bytes")))
      << FocusLog::lines().join('\n').toStdString();
}

TEST(SwayFocusWatcher, IsUnavailableWhereNoCompositorAnswers) {
  QTemporaryDir dir;
  SwayFocusWatcher watcher(dir.path() + "/no-such.sock");
  EXPECT_FALSE(watcher.available());
  EXPECT_TRUE(watcher.openApplications().empty());
}

}  // namespace
}  // namespace kov
