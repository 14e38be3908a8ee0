#include "core/common/file_store.hpp"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <system_error>
#include <vector>

namespace kov {

namespace fs = std::filesystem;

FileContent readWholeFile(const std::string& path, std::size_t maxBytes) {
  std::error_code ec;
  const auto status = fs::status(path, ec);
  if (ec || !fs::exists(status)) return {ReadStatus::Missing, {}};
  if (!fs::is_regular_file(status)) return {ReadStatus::Error, {}};
  const auto size = fs::file_size(path, ec);
  if (ec) return {ReadStatus::Error, {}};
  if (size > maxBytes) return {ReadStatus::TooLarge, {}};

  std::ifstream in(path, std::ios::binary);
  if (!in) return {ReadStatus::Error, {}};
  FileContent content{ReadStatus::Ok, {}};
  content.bytes.resize(static_cast<std::size_t>(size));
  in.read(content.bytes.data(), static_cast<std::streamsize>(size));
  // The file may have shrunk between the size query and the read.
  content.bytes.resize(static_cast<std::size_t>(in.gcount()));
  if (in.bad()) return {ReadStatus::Error, {}};
  return content;
}

FileContent StdFileStore::read(const std::string& path, std::size_t maxBytes) const {
  return readWholeFile(path, maxBytes);
}

bool StdFileStore::exists(const std::string& path) const {
  std::error_code ec;
  return fs::exists(path, ec);
}

FolderGuard FileStore::guardFolder(const std::string& folder, bool tighten) {
  // The standard library knows no owner: the mode bits alone.
  using fs::perms;
  std::error_code ec;
  const perms mode = fs::status(folder, ec).permissions();
  if (ec) return {};  // what cannot be inspected shows in the write check
  if ((mode & (perms::group_write | perms::others_write)) != perms::none)
    return refusedFolder(WriteProblem::OthersCanWrite);
  if (!tighten || (mode & (perms::group_all | perms::others_all)) == perms::none) return {};
  fs::permissions(folder, perms::owner_all, fs::perm_options::replace, ec);
  if (ec) return {};
  return tightenedFolder(static_cast<unsigned>(mode));
}

std::error_code makeFolders(const std::string& folder) {
  std::error_code ec;
  std::vector<fs::path> missing;  // the deepest first
  for (fs::path p = fs::path(folder).lexically_normal(); !p.empty(); p = p.parent_path()) {
    if (fs::exists(p, ec) || p == p.parent_path()) break;
    missing.push_back(p);
  }
  for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
    // Made, then set: the mode given to mkdir passes through the umask.
    if (fs::create_directory(*it, ec)) fs::permissions(*it, fs::perms::owner_all, fs::perm_options::replace, ec);
    if (ec) return ec;
  }
  return {};
}

std::string resolveLinks(const std::string& path) {
  fs::path file(path);
  std::error_code ec;
  // A bound, as the system's own (40) for a loop of links.
  for (int hops = 0; hops < 40 && fs::is_symlink(fs::symlink_status(file, ec)); ++hops) {
    const fs::path target = fs::read_symlink(file, ec);
    if (ec) break;
    file = target.is_absolute() ? target : file.parent_path() / target;
  }
  return file.string();
}

bool madeReadOnly(const std::string& file) {
  std::error_code ec;
  const fs::file_status status = fs::status(file, ec);
  return !ec && fs::is_regular_file(status) && (status.permissions() & fs::perms::owner_write) == fs::perms::none;
}

WriteCheck StdFileStore::replace(const std::string& linkOrPath, std::string_view bytes) {
  const std::string path = resolveLinks(linkOrPath);
  if (madeReadOnly(path)) return {WriteProblem::FileReadOnly, {}};
  std::error_code ec;
  // The user's alone, new or replaced: a file found open to others (planted, or made so by
  // mistake) does not pass that on to what the tool writes.
  const fs::perms mode = fs::perms::owner_read | fs::perms::owner_write;
  std::random_device entropy;
  std::FILE* file = nullptr;
  fs::path temp;
  errno = 0;
  for (unsigned attempt = 0; attempt < 16 && !file; ++attempt) {
    temp = temporaryFileName(path, entropy(), attempt);
    file = std::fopen(temp.c_str(), "wbx");  // exclusive: never reuse someone else's file
  }
  if (!file) return writeCheckOfErrno(errno);
  fs::permissions(temp, mode, fs::perm_options::replace, ec);
  errno = 0;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  const bool flushed = written && std::fflush(file) == 0;
  const int writeError = errno;
  errno = 0;
  const bool closed = std::fclose(file) == 0;
  const int closeError = errno;
  WriteCheck result;
  if (!written || !flushed) {
    result = writeCheckOfErrno(writeError);
  } else if (!closed) {
    result = writeCheckOfErrno(closeError);
  } else {
    fs::rename(temp, path, ec);
    if (!ec) return {};
    result = writeCheckOf(ec);
  }
  fs::remove(temp, ec);
  return result;
}

std::string temporaryFileName(const std::string& target, unsigned long long id, unsigned n) {
  return target + ".tmp" + std::to_string(id) + "." + std::to_string(n);
}

bool isTemporaryFileName(std::string_view fileName, std::string_view targetName) {
  if (fileName.substr(0, targetName.size()) != targetName) return false;
  const auto tmp = fileName.rfind(".tmp");
  if (tmp == std::string_view::npos || tmp < targetName.size()) return false;
  const std::string_view tail = fileName.substr(tmp + 4);  // "<id>.<n>"
  const auto dot = tail.find('.');
  const auto digits = [](std::string_view t) {
    return !t.empty() && t.find_first_not_of("0123456789") == std::string_view::npos;
  };
  return dot != std::string_view::npos && digits(tail.substr(0, dot)) && digits(tail.substr(dot + 1));
}

WriteCheck checkFileWritable(const std::string& file) {
  const std::string target = resolveLinks(file);
  if (madeReadOnly(target)) return {WriteProblem::FileReadOnly, {}};
  const auto slash = target.rfind('/');
  return checkFolderWritable(slash == std::string::npos ? "." : slash == 0 ? "/" : target.substr(0, slash));
}

WriteCheck writeCheckOf(const std::error_code& error) {
  if (!error) return {};
  const std::error_condition condition = error.default_error_condition();
  if (condition == std::errc::read_only_file_system) return {WriteProblem::ReadOnly, {}};
  if (condition == std::errc::no_space_on_device) return {WriteProblem::Full, {}};
#ifdef EDQUOT
  if (error.category() == std::generic_category() && error.value() == EDQUOT) return {WriteProblem::Full, {}};
#endif
  if (condition == std::errc::permission_denied || condition == std::errc::operation_not_permitted)
    return {WriteProblem::NoPermission, {}};
  return {WriteProblem::Other, error.message()};
}

WriteCheck writeCheckOfErrno(int error) {
  return writeCheckOf(std::error_code(error != 0 ? error : EIO, std::generic_category()));
}

WriteCheck checkFolderWritable(const std::string& folder) {
  std::error_code ec;
  // Exclusive creation ("x": O_CREAT|O_EXCL) fails on any name that exists, a symbolic link
  // too, dangling or not, so nothing planted under the name is ever opened; the random name
  // makes planting one pointless.
  std::random_device entropy;
  fs::path probe;
  std::FILE* file = nullptr;
  for (int attempt = 0; attempt < 16 && file == nullptr; ++attempt) {
    probe = fs::path(folder) / (".kov-glide-write-check." + std::to_string(entropy()));
    errno = 0;
    file = std::fopen(probe.c_str(), "wbx");
    if (file == nullptr && errno != EEXIST) break;
  }
  if (file == nullptr) return writeCheckOfErrno(errno);
  // One page: a full file system often still creates an empty file, but gives no page for it.
  const std::string page(4096, '\0');
  errno = 0;
  const bool written = std::fwrite(page.data(), 1, page.size(), file) == page.size() && std::fflush(file) == 0;
  const int writeError = errno;
  const bool closed = std::fclose(file) == 0;
  const int closeError = errno;
  fs::remove(probe, ec);
  if (written && closed) return {};
  return writeCheckOfErrno(!written ? writeError : closeError);
}

}  // namespace kov
