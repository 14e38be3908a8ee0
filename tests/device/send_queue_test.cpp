// The send thread: jobs run one after another in posting order; the poster never waits for a
// send that hangs; stop() lets the queue run dry with sends skipped and file work still done.

#include "device/send_queue.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <vector>

#include "device/command_channel.hpp"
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

}  // namespace
}  // namespace kov
