#include "common/file_store.hpp"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <system_error>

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

bool StdFileStore::replace(const std::string& path, std::string_view bytes) {
  std::random_device entropy;
  std::FILE* file = nullptr;
  fs::path temp;
  for (unsigned attempt = 0; attempt < 16 && !file; ++attempt) {
    temp = temporaryFileName(path, entropy(), attempt);
    file = std::fopen(temp.c_str(), "wbx");  // exclusive: never reuse someone else's file
  }
  if (!file) return false;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  const bool flushed = std::fflush(file) == 0;
  const bool closed = std::fclose(file) == 0;
  std::error_code ec;
  if (written && flushed && closed) {
    fs::rename(temp, path, ec);
    if (!ec) return true;
  }
  fs::remove(temp, ec);
  return false;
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

WriteCheck checkFolderWritable(const std::string& folder) {
  std::error_code ec;
  const fs::path probe = fs::path(folder) / ".kov-glide-write-check";
  errno = 0;
  std::FILE* file = std::fopen(probe.c_str(), "wb");
  if (file == nullptr) return writeCheckOf(std::error_code(errno != 0 ? errno : EIO, std::generic_category()));
  // One page: a full file system often still creates an empty file, but gives no page for it.
  const std::string page(4096, '\0');
  errno = 0;
  const bool written = std::fwrite(page.data(), 1, page.size(), file) == page.size() && std::fflush(file) == 0;
  const int writeError = errno;
  const bool closed = std::fclose(file) == 0;
  const int closeError = errno;
  fs::remove(probe, ec);
  if (written && closed) return {};
  const int error = !written ? writeError : closeError;
  return writeCheckOf(std::error_code(error != 0 ? error : EIO, std::generic_category()));
}

}  // namespace kov
