// The single instance on Windows: a named mutex in the user's session ("Local\"), held by the
// process for as long as it lives. The system releases it when the process ends, however it
// ends, so a killed tool never keeps the next start from running (a lock file could: Wine reuses
// process numbers, and a stale lock looked alive). The pipe the first start listens at is named
// for the user (their SID), and each end checks that the process at the other runs as the user.

// clang-format off
#include <windows.h>
#include <sddl.h>
// clang-format on

#include <QLocalSocket>
#include <QString>
#include <memory>
#include <vector>

#include "platform/desktop/instance_lock.hpp"

namespace kov {

namespace {

// The SID of the user a process runs as, as text ("S-1-5-21-…"); empty when unknown.
QString userOfProcess(HANDLE process) {
  HANDLE token = nullptr;
  if (!::OpenProcessToken(process, TOKEN_QUERY, &token)) return {};
  DWORD size = 0;
  ::GetTokenInformation(token, TokenUser, nullptr, 0, &size);
  std::vector<unsigned char> buffer(size);
  QString sid;
  if (size > 0 && ::GetTokenInformation(token, TokenUser, buffer.data(), size, &size)) {
    wchar_t* text = nullptr;
    if (::ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid, &text)) {
      sid = QString::fromWCharArray(text);
      ::LocalFree(text);
    }
  }
  ::CloseHandle(token);
  return sid;
}

QString userOfProcessId(ULONG id) {
  if (id == ::GetCurrentProcessId()) return userOfProcess(::GetCurrentProcess());
  HANDLE process = ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, id);
  if (process == nullptr) return {};
  const QString user = userOfProcess(process);
  ::CloseHandle(process);
  return user;
}

class MutexInstance : public InstanceLock {
 public:
  explicit MutexInstance(const QString& key) : key_(key), user_(userOfProcess(::GetCurrentProcess())) {}
  MutexInstance(const MutexInstance&) = delete;
  MutexInstance& operator=(const MutexInstance&) = delete;
  ~MutexInstance() override {
    if (mutex_ != nullptr) ::CloseHandle(mutex_);
  }

  Result take() override {
    if (user_.isEmpty()) {
      problem_ = QStringLiteral("the user this tool runs as cannot be told");
      return Result::Refused;
    }
    const std::wstring name = (QStringLiteral("Local\\") + key_ + QLatin1Char('-') + user_).toStdWString();
    mutex_ = ::CreateMutexW(nullptr, FALSE, name.c_str());
    const DWORD error = ::GetLastError();
    if (mutex_ == nullptr) {
      // A name taken by an object of another kind, or another user's object it may not open.
      problem_ = QStringLiteral("cannot claim %1 (error %2)").arg(QString::fromStdWString(name)).arg(error);
      return Result::Refused;
    }
    if (error == ERROR_ALREADY_EXISTS) {
      ::CloseHandle(mutex_);
      mutex_ = nullptr;
      return Result::Held;
    }
    return Result::Taken;
  }
  const QString& problem() const override { return problem_; }
  // Pipe names are one namespace for all users: the user's SID keeps theirs their own.
  QString serverName() const override { return key_ + QLatin1Char('-') + user_; }
  QString runtimeFolder() const override { return {}; }
  bool sameUser(const QLocalSocket& socket) const override {
    const auto pipe = reinterpret_cast<HANDLE>(socket.socketDescriptor());
    ULONG client = 0;
    ULONG server = 0;
    if (!::GetNamedPipeClientProcessId(pipe, &client) || !::GetNamedPipeServerProcessId(pipe, &server)) return false;
    // One end is this process; both must be the user's.
    return userOfProcessId(client) == user_ && userOfProcessId(server) == user_;
  }

 private:
  QString key_;
  QString user_;
  QString problem_;
  HANDLE mutex_ = nullptr;
};

}  // namespace

std::unique_ptr<InstanceLock> makeInstanceLock(const QString& key) { return std::make_unique<MutexInstance>(key); }

QString folderIdentityOf(const QString& folder) {
  const std::wstring name = folder.toStdWString();
  HANDLE handle = ::CreateFileW(name.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return {};
  BY_HANDLE_FILE_INFORMATION info{};
  const bool known = ::GetFileInformationByHandle(handle, &info) != 0;
  ::CloseHandle(handle);
  if (!known || (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) return {};
  const quint64 index = (static_cast<quint64>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
  return QString::number(info.dwVolumeSerialNumber) + QLatin1Char('-') + QString::number(index);
}

}  // namespace kov
