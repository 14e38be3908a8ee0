// The HID backend on Windows: enumeration through hidapi's SetupAPI backend on the HID devices
// the system has (under Wine its own virtual mouse and keyboard, VID 845E), and the overlapped
// reader's reports, cancel and errors on a named pipe standing in for a device.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <future>
#include <string>
#include <thread>

#include "platform/windows/hid/overlapped_reader.hpp"
#include "platform/windows/hid/windows_hid_backend.hpp"

namespace kov {
namespace {

constexpr std::uint16_t kWineVendorId = 0x845E;

bool underWine() { return ::GetProcAddress(::GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr; }

TEST(WindowsHidBackend, ListsTheSystemsCollectionsAndTakesNoneButTheMouse) {
  const auto all = WindowsHidBackend::collectionsWith(0, 0);
  if (underWine()) {
    // Wine's own HID mouse and keyboard: listed with their usage pages and report lengths.
    const auto wine = std::count_if(all.begin(), all.end(), [](const HidCollectionInfo& c) {
      return c.vendorId == kWineVendorId && c.usagePage != 0 && c.inputReportLength > 0 && !c.path.empty();
    });
    EXPECT_GE(wine, 1) << all.size() << " collections listed";
  }
  WindowsHidBackend backend;
  for (const HidCollectionInfo& c : backend.enumerate()) {
    EXPECT_EQ(c.vendorId, kVendorId) << c.path;
    EXPECT_EQ(c.productId, kProductId) << c.path;
  }
  if (underWine()) {
    EXPECT_TRUE(backend.enumerate().empty());
  }
}

TEST(WindowsHidBackend, OpenErrorsSayWhy) {
  WindowsHidBackend backend;
  HidCollectionInfo gone;
  gone.path = R"(\\?\hid#vid_18f8&pid_1286&mi_00#0&0000&0#{4d1e55b2-f16f-11cf-88cb-001111000030})";
  for (const bool forReading : {true, false}) {
    EXPECT_EQ(backend.open(gone, forReading).error, HidBackend::OpenError::Gone) << forReading;
    EXPECT_EQ(backend.open(HidCollectionInfo{}, forReading).error, HidBackend::OpenError::Failed) << forReading;
  }
  EXPECT_EQ(openErrorFromWindows(ERROR_ACCESS_DENIED), HidBackend::OpenError::NoPermission);
  EXPECT_EQ(openErrorFromWindows(ERROR_DEVICE_NOT_CONNECTED), HidBackend::OpenError::Gone);
  EXPECT_EQ(openErrorFromWindows(ERROR_INVALID_PARAMETER), HidBackend::OpenError::Failed);
}

TEST(WindowsHidBackend, WinesMouseCollectionReadsUntilCancelled) {
  if (!underWine()) GTEST_SKIP() << "Wine's own HID mouse only";
  WindowsHidBackend backend;
  const auto all = WindowsHidBackend::collectionsWith(kWineVendorId, 0);
  const auto mouse = std::find_if(all.begin(), all.end(), [](const HidCollectionInfo& c) {
    return c.usagePage == 1 && c.usage == 2;  // Generic Desktop, Mouse
  });
  if (mouse == all.end()) GTEST_SKIP() << "this Wine lists no HID mouse";
  auto opened = backend.open(*mouse, true);
  if (opened.error == HidBackend::OpenError::NoPermission) {
    GTEST_SKIP() << "the system keeps its HID mouse to itself, as Windows does";
  }
  ASSERT_EQ(opened.error, HidBackend::OpenError::None);
  HidCollection& collection = *opened.collection;
  EXPECT_FALSE(collection.sendFeatureReport(std::array<std::uint8_t, 2>{7, 0}));  // a reader sends nothing
  auto read = std::async(std::launch::async, [&] {
    std::array<std::uint8_t, kMaxReportBytes> buffer{};
    return collection.readInputReport(buffer).status;
  });
  collection.cancelRead();
  ASSERT_EQ(read.wait_for(std::chrono::seconds(10)), std::future_status::ready);
  EXPECT_EQ(read.get(), InputRead::Status::Cancelled);
}

// A pipe whose client end reads overlapped, as a HID collection is read.
struct PipePair {
  UniqueHandle server;
  UniqueHandle client;
};

PipePair makePipe(const wchar_t* name) {
  PipePair pair;
  pair.server = UniqueHandle(
      ::CreateNamedPipeW(name, PIPE_ACCESS_OUTBOUND, PIPE_TYPE_MESSAGE | PIPE_WAIT, 1, 4096, 4096, 0, nullptr));
  pair.client =
      UniqueHandle(::CreateFileW(name, GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr));
  return pair;
}

TEST(OverlappedReader, DeliversReportsAndEndsOnCancel) {
  PipePair pipe = makePipe(LR"(\\.\pipe\kov-glide-overlapped-reader-test)");
  ASSERT_TRUE(pipe.server.valid());
  ASSERT_TRUE(pipe.client.valid());
  auto reader = OverlappedReader::create(std::move(pipe.client), 8);
  ASSERT_NE(reader, nullptr);

  // Reports as they come; one longer than the buffer is cut.
  struct Case {
    std::vector<std::uint8_t> sent;
    std::size_t buffer;
    std::vector<std::uint8_t> expected;
  };
  for (const Case& c : {Case{{0, 1, 2}, 16, {0, 1, 2}}, Case{{0, 5, 6, 7, 8, 9}, 4, {0, 5, 6, 7}}}) {
    DWORD written = 0;
    ASSERT_TRUE(::WriteFile(pipe.server.get(), c.sent.data(), static_cast<DWORD>(c.sent.size()), &written, nullptr));
    std::vector<std::uint8_t> buffer(c.buffer);
    const InputRead got = reader->read(buffer);
    ASSERT_EQ(got.status, InputRead::Status::Report);
    buffer.resize(got.length);
    EXPECT_EQ(buffer, c.expected);
  }

  auto blocked = std::async(std::launch::async, [&] {
    std::array<std::uint8_t, 8> buffer{};
    return reader->read(buffer).status;
  });
  reader->cancel();
  ASSERT_EQ(blocked.wait_for(std::chrono::seconds(10)), std::future_status::ready);
  EXPECT_EQ(blocked.get(), InputRead::Status::Cancelled);
  std::array<std::uint8_t, 8> buffer{};
  EXPECT_EQ(reader->read(buffer).status, InputRead::Status::Cancelled);  // and every later read
}

TEST(OverlappedReader, AWriterThatLeavesEndsTheRead) {
  PipePair pipe = makePipe(LR"(\\.\pipe\kov-glide-overlapped-reader-gone)");
  ASSERT_TRUE(pipe.client.valid());
  auto reader = OverlappedReader::create(std::move(pipe.client), 8);
  ASSERT_NE(reader, nullptr);
  auto blocked = std::async(std::launch::async, [&] {
    std::array<std::uint8_t, 8> buffer{};
    return reader->read(buffer).status;
  });
  pipe.server.reset();
  ASSERT_EQ(blocked.wait_for(std::chrono::seconds(10)), std::future_status::ready);
  EXPECT_NE(blocked.get(), InputRead::Status::Report);
}

}  // namespace
}  // namespace kov
