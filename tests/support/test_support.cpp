/*
 * Creates a uniquely named temporary folder that is removed with its contents on destruction, and
 * reads or writes whole files in binary. Paths arrive as UTF-8 strings and are converted through
 * char8_t strings.
 */
#include "test_support.hpp"

#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

namespace kov::test {

namespace {
// Building from a u8string makes the bytes count as UTF-8, not the narrow locale encoding.
std::filesystem::path utf8Path(std::string_view utf8) {
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}
}  // namespace

TempDir::TempDir() {
  std::random_device entropy;
  const auto base = std::filesystem::temp_directory_path();
  // create_directory returns false for an existing name, so a collision just draws another number;
  // 100 failures throw.
  for (int attempt = 0; attempt < 100; ++attempt) {
    auto candidate = base / ("kov-test-" + std::to_string(entropy()));
    if (std::filesystem::create_directory(candidate)) {
      path_ = candidate;
      return;
    }
  }
  throw std::runtime_error("cannot create a temporary folder");
}

std::string TempDir::file(std::string_view name) const {
  const std::u8string text = (path_ / utf8Path(name)).u8string();
  return std::string(text.begin(), text.end());
}

TempDir::~TempDir() {
  // The error_code overload keeps the destructor from throwing when removal fails.
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

void writeFile(const std::string& path, std::string_view bytes) {
  std::ofstream out(utf8Path(path), std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // One check after writing catches both a failed open and a failed write.
  if (!out) throw std::runtime_error("cannot write " + path);
}

std::string readFile(const std::string& path) {
  std::ifstream in(utf8Path(path), std::ios::binary);
  std::ostringstream buffer;
  buffer << in.rdbuf();
  return buffer.str();
}

}  // namespace kov::test
