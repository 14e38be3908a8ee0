#include "common/file_store.hpp"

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
  const fs::path target(path);
  std::random_device entropy;
  std::FILE* file = nullptr;
  fs::path temp;
  for (int attempt = 0; attempt < 16 && !file; ++attempt) {
    temp = target;
    temp += ".tmp" + std::to_string(entropy());
    file = std::fopen(temp.c_str(), "wbx");  // exclusive: never reuse someone else's file
  }
  if (!file) return false;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  const bool flushed = std::fflush(file) == 0;
  const bool closed = std::fclose(file) == 0;
  std::error_code ec;
  if (written && flushed && closed) {
    fs::rename(temp, target, ec);
    if (!ec) return true;
  }
  fs::remove(temp, ec);
  return false;
}

}  // namespace kov
