#include "core/common/file_store.hpp"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <system_error>
#include <type_traits>
#include <vector>

namespace kov {

namespace fs = std::filesystem;

fs::path pathOf(std::string_view utf8) { return fs::path(std::u8string(utf8.begin(), utf8.end())); }

std::string utf8Of(const fs::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

std::string folderPartOf(const std::string& path) {
  const fs::path folder = pathOf(path).parent_path();
  return folder.empty() ? std::string(".") : utf8Of(folder);
}

namespace {

// A new file made and written; `existed` when the name was taken (nothing was opened then).
struct NewFile {
  WriteCheck result;
  bool existed = false;
};

// A template so that only the branch for this platform's kind of path is compiled.
template <class Path>
NewFile writeNewFile(const Path& path, std::string_view bytes) {
  NewFile made;
  if constexpr (std::is_same_v<typename Path::value_type, char>) {
    errno = 0;
    std::FILE* file = std::fopen(path.c_str(), "wbx");  // O_CREAT|O_EXCL: a link is refused too
    if (file == nullptr) {
      made.existed = errno == EEXIST;
      made.result = writeCheckOfErrno(errno);
      return made;
    }
    errno = 0;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size() && std::fflush(file) == 0;
    const int writeError = errno;
    errno = 0;
    const bool closed = std::fclose(file) == 0;
    const int closeError = errno;
    if (!written || !closed) made.result = writeCheckOfErrno(!written ? writeError : closeError);
  } else {
    std::error_code ec;
    if (fs::symlink_status(path, ec).type() != fs::file_type::not_found) {
      made.existed = true;
      made.result = writeCheckOf(ec ? ec : std::make_error_code(std::errc::file_exists));
      return made;
    }
    std::ofstream out(path, std::ios::binary);
    if (!out) {
      made.result = writeCheckOf(std::make_error_code(std::errc::permission_denied));
      return made;
    }
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.flush();
    const bool written = static_cast<bool>(out);
    out.close();
    if (!written || !out) made.result = writeCheckOf(std::make_error_code(std::errc::io_error));
  }
  if (!made.result.ok()) {
    std::error_code ec;
    fs::remove(path, ec);
  }
  return made;
}

}  // namespace

WriteCheck FileStore::createNew(const std::string& path, std::string_view bytes) {
  return writeNewFile(pathOf(path), bytes).result;
}

FileContent readWholeFile(const std::string& path, std::size_t maxBytes) {
  std::error_code ec;
  const fs::path file = pathOf(path);
  const auto status = fs::status(file, ec);
  if (ec || !fs::exists(status)) return {ReadStatus::Missing, {}};
  if (!fs::is_regular_file(status)) return {ReadStatus::Error, {}};
  const auto size = fs::file_size(file, ec);
  if (ec) return {ReadStatus::Error, {}};
  if (size > maxBytes) return {ReadStatus::TooLarge, {}};

  std::ifstream in(file, std::ios::binary);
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
  return fs::exists(pathOf(path), ec);
}

FolderGuard FileStore::guardFolder(const std::string& folder, bool tighten) {
  // The standard library knows no owner: the mode bits alone. They are the system's own model
  // only where paths are narrow strings (POSIX): on Windows every folder reads as 0777, and who
  // may write is the platform store's question (WindowsFileStore asks the access list).
  if constexpr (!std::is_same_v<fs::path::value_type, char>) return {};
  using fs::perms;
  std::error_code ec;
  const perms mode = fs::status(pathOf(folder), ec).permissions();
  if (ec) return {};  // what cannot be inspected shows in the write check
  if ((mode & (perms::group_write | perms::others_write)) != perms::none)
    return refusedFolder(WriteProblem::OthersCanWrite);
  if (!tighten || (mode & (perms::group_all | perms::others_all)) == perms::none) return {};
  fs::permissions(pathOf(folder), perms::owner_all, fs::perm_options::replace, ec);
  if (ec) return {};
  return tightenedFolder(static_cast<unsigned>(mode));
}

std::error_code makeFolders(const std::string& folder) {
  std::error_code ec;
  std::vector<fs::path> missing;  // the deepest first
  for (fs::path p = pathOf(folder).lexically_normal(); !p.empty(); p = p.parent_path()) {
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
  fs::path file = pathOf(path);
  std::error_code ec;
  // A bound, as the system's own (40) for a loop of links.
  for (int hops = 0; hops < 40 && fs::is_symlink(fs::symlink_status(file, ec)); ++hops) {
    const fs::path target = fs::read_symlink(file, ec);
    if (ec) break;
    file = target.is_absolute() ? target : file.parent_path() / target;
  }
  return utf8Of(file);
}

bool madeReadOnly(const std::string& file) {
  std::error_code ec;
  const fs::file_status status = fs::status(pathOf(file), ec);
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
  fs::path temp;
  NewFile made;
  made.existed = true;
  for (unsigned attempt = 0; attempt < 16 && made.existed; ++attempt) {
    temp = pathOf(temporaryFileName(path, entropy(), attempt));
    made = writeNewFile(temp, bytes);  // exclusive: never reuse someone else's file
  }
  if (!made.result.ok()) return made.result;
  fs::permissions(temp, mode, fs::perm_options::replace, ec);
  fs::rename(temp, pathOf(path), ec);
  if (!ec) return {};
  WriteCheck result = writeCheckOf(ec);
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
  return checkFolderWritable(folderPartOf(target));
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
  // Exclusive creation fails on any name that exists, a symbolic link too, dangling or not, so
  // nothing planted under the name is ever opened; the random name makes planting one pointless.
  // One page: a full file system often still creates an empty file, but gives no page for it.
  std::random_device entropy;
  const std::string page(4096, '\0');
  NewFile made;
  made.existed = true;
  for (int attempt = 0; attempt < 16 && made.existed; ++attempt) {
    const fs::path probe = pathOf(folder) / (".kov-glide-write-check." + std::to_string(entropy()));
    made = writeNewFile(probe, page);
    std::error_code ec;
    if (made.result.ok()) fs::remove(probe, ec);
  }
  return made.result;
}

}  // namespace kov
