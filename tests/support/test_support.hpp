#pragma once
// Helpers shared by the tests: a temporary folder that cleans up after itself, and whole-file
// read/write.

#include <filesystem>
#include <string>
#include <string_view>

namespace kov::test {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  [[nodiscard]] const std::filesystem::path& path() const { return path_; }
  // Path of a file in the folder, as the string the core's APIs take (UTF-8 on every platform).
  [[nodiscard]] std::string file(std::string_view name) const;

 private:
  std::filesystem::path path_;
};

// The paths are UTF-8, as the core's.
void writeFile(const std::string& path, std::string_view bytes);
[[nodiscard]] std::string readFile(const std::string& path);

}  // namespace kov::test
