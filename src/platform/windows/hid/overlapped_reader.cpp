/*
 * Reads HID input reports with overlapped I/O so that a blocking read can be ended from another
 * thread. create checks the device handle and makes two manual-reset events. read waits on the
 * read's event and the cancel event together. cancel sets the cancel event for good, so the
 * current read and every later one return Cancelled.
 */
#include "platform/windows/hid/overlapped_reader.hpp"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

namespace kov {

UniqueHandle& UniqueHandle::operator=(UniqueHandle&& other) noexcept {
  if (this != &other) {
    // The held handle is closed before the other's is taken; the self check keeps a self-move from
    // closing it.
    reset();
    handle_ = std::exchange(other.handle_, nullptr);
  }
  return *this;
}

void UniqueHandle::reset() {
  if (valid()) (void)::CloseHandle(handle_);
  handle_ = nullptr;
}

std::wstring wideFromUtf8(const std::string& text) {
  if (text.empty()) return {};
  // MB_ERR_INVALID_CHARS makes malformed UTF-8 fail, so such text gives an empty string rather
  // than replacement characters.
  const int size =
      ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), static_cast<int>(text.size()), nullptr, 0);
  if (size <= 0) return {};
  std::wstring wide(static_cast<std::size_t>(size), L'\0');
  (void)::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), static_cast<int>(text.size()), wide.data(),
                              size);
  return wide;
}

HidBackend::OpenError openErrorFromWindows(DWORD error) {
  switch (error) {
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
      return HidBackend::OpenError::NoPermission;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_DEVICE_NOT_CONNECTED:
    case ERROR_DEV_NOT_EXIST:
      return HidBackend::OpenError::Gone;
    default:
      return HidBackend::OpenError::Failed;
  }
}

std::unique_ptr<OverlappedReader> OverlappedReader::create(UniqueHandle device, std::size_t reportLength) {
  // Manual-reset events: the read's event as overlapped I/O wants it; the cancel event stays set
  // so that every later read returns at once.
  UniqueHandle readEvent(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
  UniqueHandle cancelEvent(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
  // On any failure the handles made here are closed by their UniqueHandle and nullptr is returned.
  if (!device.valid() || !readEvent.valid() || !cancelEvent.valid() || reportLength == 0) return nullptr;
  return std::unique_ptr<OverlappedReader>(
      new OverlappedReader(std::move(device), std::move(readEvent), std::move(cancelEvent), reportLength));
}

OverlappedReader::OverlappedReader(UniqueHandle device, UniqueHandle readEvent, UniqueHandle cancelEvent,
                                   std::size_t reportLength)
    : device_(std::move(device)),
      readEvent_(std::move(readEvent)),
      cancelEvent_(std::move(cancelEvent)),
      reportLength_(reportLength) {}

OverlappedReader::~OverlappedReader() = default;

void OverlappedReader::cancel() { (void)::SetEvent(cancelEvent_.get()); }

InputRead OverlappedReader::read(std::span<std::uint8_t> buffer) {
  if (::WaitForSingleObject(cancelEvent_.get(), 0) == WAIT_OBJECT_0) return {InputRead::Status::Cancelled, 0};
  // The read goes into a buffer of the full report length, and only the part that fits the
  // caller's buffer is copied out below.
  std::vector<std::uint8_t> report(reportLength_);
  OVERLAPPED overlapped{};
  overlapped.hEvent = readEvent_.get();
  (void)::ResetEvent(readEvent_.get());
  DWORD got = 0;
  if (!::ReadFile(device_.get(), report.data(), static_cast<DWORD>(report.size()), nullptr, &overlapped)) {
    const DWORD error = ::GetLastError();
    if (error != ERROR_IO_PENDING) {
      return {openErrorFromWindows(error) == HidBackend::OpenError::Gone ? InputRead::Status::Gone
                                                                         : InputRead::Status::Failed,
              0};
    }
    const HANDLE waits[2] = {readEvent_.get(), cancelEvent_.get()};
    const DWORD woke = ::WaitForMultipleObjects(2, waits, FALSE, INFINITE);
    // Index 1 is the cancel event.
    if (woke != WAIT_OBJECT_0) {
      // Cancelled (or the wait failed): the read must end before its buffer goes away.
      (void)::CancelIoEx(device_.get(), &overlapped);
      (void)::GetOverlappedResult(device_.get(), &overlapped, &got, TRUE);
      return {InputRead::Status::Cancelled, 0};
    }
  }
  // Also reached when ReadFile completed at once; with the wait flag TRUE it blocks until the
  // result is in.
  if (!::GetOverlappedResult(device_.get(), &overlapped, &got, TRUE)) {
    const DWORD error = ::GetLastError();
    if (error == ERROR_OPERATION_ABORTED) return {InputRead::Status::Cancelled, 0};
    return {openErrorFromWindows(error) == HidBackend::OpenError::Gone ? InputRead::Status::Gone
                                                                       : InputRead::Status::Failed,
            0};
  }
  // The smallest of the three sizes: a 9-byte report read into an 8-byte buffer copies 8 bytes and
  // drops the last one.
  const std::size_t length = std::min<std::size_t>({got, buffer.size(), report.size()});
  std::memcpy(buffer.data(), report.data(), length);
  return {InputRead::Status::Report, length};
}

}  // namespace kov
