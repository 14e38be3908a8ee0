#pragma once
// Blocking reads of input reports from a HID collection that another thread can cancel: an
// overlapped ReadFile waited for together with a cancel event, so an idle reader sleeps and
// cancel() only has to set the event (hidapi's hid_read_timeout waits on an event of its own that
// nobody else can wake, so the exit would have to wait for the next report or a timeout).

#include <windows.h>

#include <cstddef>
#include <memory>
#include <span>
#include <string>

#include "core/device/hid_backend.hpp"

namespace kov {

// Owns one Windows handle; closes it once. Invalid: null or INVALID_HANDLE_VALUE.
class UniqueHandle {
 public:
  UniqueHandle() = default;
  explicit UniqueHandle(HANDLE handle) : handle_(handle) {}
  ~UniqueHandle() { reset(); }
  UniqueHandle(UniqueHandle&& other) noexcept : handle_(other.handle_) { other.handle_ = nullptr; }
  UniqueHandle& operator=(UniqueHandle&& other) noexcept;
  UniqueHandle(const UniqueHandle&) = delete;
  UniqueHandle& operator=(const UniqueHandle&) = delete;

  [[nodiscard]] HANDLE get() const { return handle_; }
  [[nodiscard]] bool valid() const { return handle_ != nullptr && handle_ != INVALID_HANDLE_VALUE; }
  void reset();

 private:
  HANDLE handle_ = nullptr;
};

// UTF-8 (hidapi's paths) to the wide form the W functions take.
[[nodiscard]] std::wstring wideFromUtf8(const std::string& text);

// How a Windows error from opening or reading a collection reads for the program.
[[nodiscard]] HidBackend::OpenError openErrorFromWindows(DWORD error);

class OverlappedReader {
 public:
  // Takes `device`, opened with FILE_FLAG_OVERLAPPED for reading; `reportLength` is the
  // collection's input report length (Windows refuses reads into a smaller buffer). Null when
  // no event can be made.
  [[nodiscard]] static std::unique_ptr<OverlappedReader> create(UniqueHandle device, std::size_t reportLength);
  ~OverlappedReader();

  // Blocks until a report arrives (Report, byte 0 the report id as Windows gives it), cancel()
  // was called (Cancelled), the device is gone (Gone), or another error (Failed). A report longer
  // than the buffer is cut.
  [[nodiscard]] InputRead read(std::span<std::uint8_t> buffer);

  // Makes the blocked read and every later one return Cancelled. Safe from any thread.
  void cancel();

 private:
  OverlappedReader(UniqueHandle device, UniqueHandle readEvent, UniqueHandle cancelEvent, std::size_t reportLength);

  UniqueHandle device_;
  UniqueHandle readEvent_;
  UniqueHandle cancelEvent_;
  std::size_t reportLength_;
};

}  // namespace kov
