/*
 * Tests InputReader over a pipe: PipeReader hands the read end to InputReader::create and keeps
 * the write end for sending bytes and for closing. The cases cover the optional added id byte,
 * cutting to the buffer, a buffer too small, cancelling from another thread, and hang-up after
 * queued data.
 */
#include "platform/hidraw/input_reader.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <future>
#include <thread>
#include <vector>

namespace kov {
namespace {

using Status = InputRead::Status;
using namespace std::chrono_literals;

// A pipe stands in for the hidraw node: poll() and read() behave alike, and closing the
// writing end hangs the reader up the way a removed device does.
struct PipeReader {
  explicit PipeReader(bool prependReportId) {
    int fds[2] = {-1, -1};
    EXPECT_EQ(::pipe(fds), 0);
    writer = UniqueFd(fds[1]);
    reader = InputReader::create(UniqueFd(fds[0]), prependReportId);
  }
  void send(std::vector<std::uint8_t> bytes) {
    ASSERT_EQ(::write(writer.get(), bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  UniqueFd writer;
  std::unique_ptr<InputReader> reader;
};

TEST(InputReader, DeliversReportsWithOrWithoutAnAddedIdByteAndCutsLongOnes) {
  struct Case {
    bool prepend;
    std::size_t bufferSize;
    std::vector<std::uint8_t> expected;
  };
  const std::vector<std::uint8_t> sent{0xF1, 0x00, 3, 4, 5, 6, 7};
  for (const Case& c :
       {Case{true, 8, {0, 0xF1, 0x00, 3, 4, 5, 6, 7}}, Case{false, 8, sent}, Case{true, 3, {0, 0xF1, 0x00}}}) {
    SCOPED_TRACE(c.bufferSize);
    PipeReader p(c.prepend);
    ASSERT_TRUE(p.reader);
    p.send(sent);
    std::array<std::uint8_t, 8> buffer{};
    // The 0xEE fill shows up as a mismatch if the reader leaves any byte within its reported
    // length unwritten.
    buffer.fill(0xEE);
    const InputRead r = p.reader->read(std::span(buffer.data(), c.bufferSize));
    ASSERT_EQ(r.status, Status::Report);
    EXPECT_EQ(std::vector<std::uint8_t>(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(r.length)),
              c.expected);
  }
}

TEST(InputReader, BufferWithoutRoomForDataFails) {
  PipeReader p(true);
  // With prepend on, one byte holds only the id and leaves no room for data.
  std::array<std::uint8_t, 1> buffer{};
  EXPECT_EQ(p.reader->read(buffer).status, Status::Failed);
}

TEST(InputReader, CancelEndsABlockedReadAndEveryLaterOne) {
  PipeReader p(true);
  auto blocked = std::async(std::launch::async, [&] {
    std::array<std::uint8_t, 8> buffer{};
    return p.reader->read(buffer).status;
  });
  // The timeout shows the read still waiting before cancel is called from this thread.
  EXPECT_EQ(blocked.wait_for(50ms), std::future_status::timeout) << "read did not block";
  p.reader->cancel();
  ASSERT_EQ(blocked.wait_for(5s), std::future_status::ready);
  EXPECT_EQ(blocked.get(), Status::Cancelled);
  // Cancelled wins even over a report that is waiting.
  p.send({1, 2, 3});
  std::array<std::uint8_t, 8> buffer{};
  // Cancellation sticks: Cancelled is expected although three bytes are now waiting.
  EXPECT_EQ(p.reader->read(buffer).status, Status::Cancelled);
}

TEST(InputReader, HangUpGivesGoneAfterTheQueuedReports) {
  PipeReader p(false);
  p.send({9, 9});
  auto blockedAfterReport = std::async(std::launch::async, [&] {
    std::array<std::uint8_t, 8> buffer{};
    const InputRead first = p.reader->read(buffer);
    return std::pair(first, p.reader->read(buffer).status);
  });
  // The pause lets the thread take the queued report and block in its second read before the write
  // end goes.
  std::this_thread::sleep_for(20ms);
  // Replacing the writer with an empty handle closes the write end, the hang-up expected to give
  // Gone.
  p.writer = UniqueFd();
  ASSERT_EQ(blockedAfterReport.wait_for(5s), std::future_status::ready);
  const auto [first, second] = blockedAfterReport.get();
  EXPECT_EQ(first.status, Status::Report);
  EXPECT_EQ(first.length, 2u);
  EXPECT_EQ(second, Status::Gone);
}

}  // namespace
}  // namespace kov
