// The send thread: jobs run one after another in posting order; the poster never waits for a
// send that hangs; stop() lets the queue run dry with sends skipped and file work still done.

#include "core/device/send_queue.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "core/device/command_channel.hpp"
#include "fake_hid.hpp"

namespace kov {
namespace {

using test::FakeCollection;

TEST(SendQueue, RunsJobsInOrderWithoutMakingThePosterWaitForAHangingSend) {
  FakeCollection mouse;
  CommandChannel channel;
  channel.attach(&mouse, 8);
  mouse.delaySend(0, std::chrono::milliseconds(1500));  // hangs, then fails: a timeout
  mouse.failSends({0});

  SendQueue queue;
  std::vector<SendResult> results;
  for (std::uint16_t usage = 1; usage <= 3; ++usage)
    queue.post([&, usage] { results.push_back(channel.sendConsumerKey(usage)); });
  // Posting is over while the first send still hangs: nothing has come back yet.
  const auto sent = mouse.reports();
  EXPECT_TRUE(sent.size() <= 1 && (sent.empty() || sent[0].returned == sent[0].began))
      << "the poster waited for the mouse";

  queue.drain();
  ASSERT_EQ(results.size(), 3u);
  EXPECT_EQ(results[0], SendResult::Failed);
  EXPECT_EQ(results[1], SendResult::Sent);
  const auto bytes = mouse.reportBytes();
  ASSERT_EQ(bytes.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(bytes[i][3], i + 1) << "out of order";
}

TEST(SendQueue, StopLetsTheQueueRunDryWithStoppingSet) {
  SendQueue queue;
  std::atomic<bool> release{false};
  std::vector<bool> stoppingSeen;
  queue.post([&] {
    while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  });
  for (int i = 0; i < 2; ++i) queue.post([&] { stoppingSeen.push_back(queue.stopping()); });
  std::thread stopper([&] { queue.stop(); });
  while (!queue.stopping()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  release = true;
  stopper.join();
  EXPECT_EQ(stoppingSeen, (std::vector<bool>{true, true})) << "queued jobs still run, told to skip their sends";

  bool ranAfterStop = false;
  queue.post([&] { ranAfterStop = queue.stopping(); });
  EXPECT_TRUE(ranAfterStop) << "a job posted after stop runs at once, its file work done";
}

TEST(SendQueue, StopGivesUpOnAHangingSendAtItsDeadlineAndStillDoesTheFileWork) {
  auto hang = std::make_shared<std::atomic<bool>>(true);  // outlives the test body
  auto log = std::make_shared<std::vector<std::string>>();
  auto mutex = std::make_shared<std::mutex>();
  const auto note = [log, mutex](std::string what) {
    std::lock_guard lock(*mutex);
    log->push_back(std::move(what));
  };
  std::optional<SendQueue> queue(std::in_place);
  SendQueue* q = &*queue;
  q->post(
      [hang] {
        while (*hang) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      },
      [note] { note("file work of the hanging job"); });
  q->post([note, q] { note(q->stopping() ? "send skipped" : "sent"); }, [note] { note("file work of the next"); });
  EXPECT_FALSE(q->stop(std::chrono::steady_clock::now() + std::chrono::milliseconds(50)));
  {
    std::lock_guard lock(*mutex);
    const std::vector<std::string> expected{"file work of the hanging job", "send skipped", "file work of the next"};
    EXPECT_EQ(*log, expected);
  }
  EXPECT_FALSE(q->stop()) << "a second stop must not wait either";
  *hang = false;
  queue.reset();  // waits for the thread, which must not do the file work a second time
  std::lock_guard lock(*mutex);
  EXPECT_EQ(log->size(), 3u);
}

}  // namespace
}  // namespace kov
