/*
 * Carries out the FileStore writes on the Win32 API. createFlushed makes a file only under an
 * unused name and deletes it again if writing, flushing or closing fails. replace uses it on a
 * fresh temporary name and then moves that file over the target. folderAccessProblem reads a
 * folder's owner and access list, and guardFolder refuses the folder on what it finds. Paths come
 * in as UTF-8 and are widened, mostly to absolute form, before any call.
 */
#include "platform/windows/files/windows_file_store.hpp"

// clang-format off
#include <windows.h>
#include <aclapi.h>
#include <shlobj.h>
#include <sddl.h>
// clang-format on

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/platform_files.hpp"

namespace kov {

namespace {

namespace fs = std::filesystem;

std::wstring wide(const std::string& utf8) { return pathOf(utf8).wstring(); }

// The absolute form: MoveFileExW and ReplaceFileW do not resolve relative names the way the
// rest of the program does.
std::wstring absoluteWide(const std::string& utf8) {
  std::error_code ec;
  const fs::path absolute = fs::absolute(pathOf(utf8), ec);
  // When the path cannot be made absolute, the plain wide form is used as it is.
  return ec ? wide(utf8) : absolute.wstring();
}

std::string utf8(const wchar_t* text) {
  // With a length of -1 the size counts the terminating null: "ab" gives 3, trimmed to 2 below. A
  // size of 1 or less means there is nothing to convert or the call failed.
  const int size = ::WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  if (size <= 1) return {};
  std::string out(static_cast<std::size_t>(size), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), size, nullptr, nullptr);
  out.resize(static_cast<std::size_t>(size - 1));
  return out;
}

WriteCheck writeCheckOfWin32(DWORD error) {
  switch (error) {
    case ERROR_SUCCESS:
      return {};
    case ERROR_WRITE_PROTECT:
      return {WriteProblem::ReadOnly, {}};
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return {WriteProblem::Full, {}};
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      return {WriteProblem::NoPermission, {}};
    default:
      break;
  }
  // Any other error gets the system's own text with trailing line breaks and spaces removed, or
  // "error N" when no text is found.
  wchar_t* text = nullptr;
  const DWORD length = ::FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0,
      reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::string words = length > 0 && text != nullptr ? utf8(text) : "error " + std::to_string(error);
  if (text != nullptr) ::LocalFree(text);
  while (!words.empty() && (words.back() == '\n' || words.back() == '\r' || words.back() == ' ')) words.pop_back();
  return {WriteProblem::Other, words};
}

class Handle {
 public:
  explicit Handle(HANDLE handle) : handle_(handle) {}
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  ~Handle() { close(); }
  [[nodiscard]] HANDLE get() const { return handle_; }
  // CreateFileW reports failure with INVALID_HANDLE_VALUE, not nullptr, so that value is the empty
  // state.
  [[nodiscard]] bool valid() const { return handle_ != INVALID_HANDLE_VALUE; }
  // Can be called again: after the first call the handle is INVALID_HANDLE_VALUE and later calls
  // return true. The result lets a caller see a failed CloseHandle.
  bool close() {
    if (!valid()) return true;
    const bool closed = ::CloseHandle(handle_) != 0;
    handle_ = INVALID_HANDLE_VALUE;
    return closed;
  }

 private:
  HANDLE handle_;
};

bool writeAll(HANDLE file, std::string_view bytes) {
  while (!bytes.empty()) {
    // WriteFile takes a DWORD count, so at most 2^30 bytes go in each call: 3 GiB takes three
    // calls, or more when a call writes less.
    const DWORD chunk = bytes.size() > 0x40000000u ? 0x40000000u : static_cast<DWORD>(bytes.size());
    DWORD written = 0;
    if (!::WriteFile(file, bytes.data(), chunk, &written, nullptr) || written == 0) return false;
    bytes.remove_prefix(written);
  }
  return true;
}

// Creates `path` (wide, absolute) only if no entry has its name, writes and flushes the bytes.
// `existed` when the name was taken.
WriteCheck createFlushed(const std::wstring& path, std::string_view bytes, bool* existed) {
  *existed = false;
  // No sharing while it is written; CREATE_NEW fails on any existing name, a link included.
  Handle file(::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                            FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  if (!file.valid()) {
    const DWORD error = ::GetLastError();
    *existed = error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS;
    return writeCheckOfWin32(error);
  }
  // Only the first error is kept: a close that fails after a failed write does not replace it.
  DWORD error = ERROR_SUCCESS;
  if (!writeAll(file.get(), bytes) || !::FlushFileBuffers(file.get())) error = ::GetLastError();
  if (!file.close() && error == ERROR_SUCCESS) error = ::GetLastError();
  if (error == ERROR_SUCCESS) return {};
  ::DeleteFileW(path.c_str());
  return writeCheckOfWin32(error == ERROR_SUCCESS ? ERROR_WRITE_FAULT : error);
}

// The token's user, as a SID the caller frees with LocalFree (nullptr when unknown).
PSID currentUser() {
  HANDLE token = nullptr;
  if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token)) return nullptr;
  DWORD size = 0;
  ::GetTokenInformation(token, TokenUser, nullptr, 0, &size);
  // The first call only asks for the size. The SID is then copied out of this buffer into
  // LocalAlloc memory, because the buffer goes away when the function returns.
  std::vector<unsigned char> buffer(size);
  PSID copy = nullptr;
  if (size > 0 && ::GetTokenInformation(token, TokenUser, buffer.data(), size, &size)) {
    const PSID sid = reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid;
    const DWORD length = ::GetLengthSid(sid);
    copy = ::LocalAlloc(LMEM_FIXED, length);
    if (copy != nullptr && !::CopySid(length, copy, sid)) {
      ::LocalFree(copy);
      copy = nullptr;
    }
  }
  ::CloseHandle(token);
  return copy;
}

// The user, the system and the administrators: whoever else may write in a folder could put
// files of theirs where the tool reads the user's.
bool trusted(PSID sid, PSID user) {
  if (user != nullptr && ::EqualSid(sid, user)) return true;
  return ::IsWellKnownSid(sid, WinLocalSystemSid) || ::IsWellKnownSid(sid, WinBuiltinAdministratorsSid) ||
         ::IsWellKnownSid(sid, WinCreatorOwnerSid);  // stands for the owner of what is made inside
}

// The rights that let someone change what the folder holds or who may.
constexpr ACCESS_MASK kWriteRights = FILE_ADD_FILE | FILE_ADD_SUBDIRECTORY | FILE_DELETE_CHILD | FILE_WRITE_DATA |
                                     FILE_APPEND_DATA | DELETE | WRITE_DAC | WRITE_OWNER | GENERIC_WRITE |
                                     GENERIC_ALL | MAXIMUM_ALLOWED;

}  // namespace

WriteCheck folderAccessProblem(const std::string& folder) {
  PSID owner = nullptr;
  PACL dacl = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  std::wstring name = absoluteWide(folder);
  const DWORD error =
      ::GetNamedSecurityInfoW(name.c_str(), SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION,
                              &owner, nullptr, &dacl, nullptr, &descriptor);
  if (error != ERROR_SUCCESS) return writeCheckOfWin32(error);
  // owner and dacl point into the descriptor, so it is freed only when the function leaves.
  const std::unique_ptr<void, decltype(&::LocalFree)> freeDescriptor(descriptor, &::LocalFree);
  const std::unique_ptr<void, decltype(&::LocalFree)> user(currentUser(), &::LocalFree);
  if (owner != nullptr && !trusted(owner, user.get())) return {WriteProblem::OtherOwner, {}};
  if (dacl == nullptr) return {WriteProblem::OthersCanWrite, {}};  // no list: everyone may do anything
  for (DWORD i = 0; i < dacl->AceCount; ++i) {
    void* entry = nullptr;
    if (!::GetAce(dacl, i, &entry)) continue;
    const auto* header = static_cast<const ACE_HEADER*>(entry);
    // Only allow entries that apply to the folder itself count. Deny entries are skipped, and so
    // are inherit-only entries, which govern what is made inside.
    if (header->AceType != ACCESS_ALLOWED_ACE_TYPE || (header->AceFlags & INHERIT_ONLY_ACE) != 0) continue;
    const auto* allowed = static_cast<const ACCESS_ALLOWED_ACE*>(entry);
    // An allowed entry's SID begins at its SidStart field.
    PSID sid = const_cast<DWORD*>(&allowed->SidStart);
    if ((allowed->Mask & kWriteRights) != 0 && !trusted(sid, user.get())) return {WriteProblem::OthersCanWrite, {}};
  }
  return {};
}

FileContent WindowsFileStore::read(const std::string& path, std::size_t maxBytes) const {
  return readWholeFile(path, maxBytes);
}

bool WindowsFileStore::exists(const std::string& path) const {
  std::error_code ec;
  return fs::exists(pathOf(path), ec);
}

WriteCheck WindowsFileStore::createNew(const std::string& path, std::string_view bytes) {
  bool existed = false;
  return createFlushed(absoluteWide(path), bytes, &existed);
}

WriteCheck WindowsFileStore::replace(const std::string& linkOrPath, std::string_view bytes) {
  // The file a link names is replaced, not the link itself.
  const std::string path = resolveLinks(linkOrPath);
  if (madeReadOnly(path)) return {WriteProblem::FileReadOnly, {}};
  const std::wstring target = absoluteWide(path);
  std::wstring temp;
  WriteCheck made;
  bool existed = true;
  // Up to 16 temporary names are tried while each one is already taken. Any other failure ends the
  // loop at once, and made keeps the last result.
  for (int attempt = 0; attempt < 16 && existed; ++attempt) {
    temp = absoluteWide(temporaryFileName(path, ::GetCurrentProcessId(), counter_.fetch_add(1)));
    made = createFlushed(temp, bytes, &existed);
  }
  if (!made.ok()) return made;
  // When the move fails, the temporary file is deleted and the move's error is returned.
  if (::MoveFileExW(temp.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return {};
  const WriteCheck failed = writeCheckOfWin32(::GetLastError());
  ::DeleteFileW(temp.c_str());
  return failed;
}

FolderGuard WindowsFileStore::guardFolder(const std::string& folder, bool /*tighten*/) {
  const WriteCheck access = folderAccessProblem(folder);
  // Only these two problems refuse the folder; a list that cannot be read, or any other result,
  // lets it through.
  if (access.problem == WriteProblem::OthersCanWrite || access.problem == WriteProblem::OtherOwner)
    return refusedFolder(access.problem);
  return {};  // a list that cannot be read: the write check says why
}

std::unique_ptr<FileStore> makePlatformFileStore() { return std::make_unique<WindowsFileStore>(); }

std::string userConfigFolder() {
  wchar_t* folder = nullptr;
  std::string found;
  if (SUCCEEDED(::SHGetKnownFolderPath(FOLDERID_RoamingAppData, KF_FLAG_DEFAULT, nullptr, &folder)) &&
      folder != nullptr)
    found = utf8(folder);
  ::CoTaskMemFree(folder);
  return found;
}

}  // namespace kov
