#pragma once
// Shared by the fuzz targets: files kept in memory (so a run touches no disk), a check that
// aborts with a message libFuzzer shows beside the input, and the stored fields of the settings.

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

#include "core/common/file_store.hpp"
#include "core/settings/mouse_settings.hpp"

namespace kov::fuzz {

class MemoryFileStore : public FileStore {
 public:
  [[nodiscard]] FileContent read(const std::string& path, std::size_t maxBytes) const override {
    const auto it = files.find(path);
    if (it == files.end()) return {ReadStatus::Missing, {}};
    if (it->second.size() > maxBytes) return {ReadStatus::TooLarge, {}};
    return {ReadStatus::Ok, it->second};
  }
  [[nodiscard]] WriteCheck replace(const std::string& path, std::string_view bytes) override {
    files[path] = std::string(bytes);
    return {};
  }
  [[nodiscard]] bool exists(const std::string& path) const override { return files.count(path) != 0; }

  std::map<std::string, std::string> files;
};

// A broken property is a finding: abort so that libFuzzer keeps the input.
inline void check(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "fuzz property broken: %s\n", what);
  std::abort();
}

// The fields a settings file stores, as text, for comparing two loads.
inline std::string storedFields(const MouseSettings& s) {
  std::string out;
  const auto add = [&out](long long v) { out += std::to_string(v) + ','; };
  for (const auto& f : s.buttonFunction) add(f.load());
  add(s.wheelStatus);
  add(s.macroLoopMode.load());
  add(s.dpiLevel.load());
  for (int i = 0; i < kDpiLevels; ++i) {
    add(s.dpiStep[i]);
    add(s.dpiLevelEnabled[i]);
  }
  add(s.ledMode);
  add(s.pointerSpeed);
  add(s.wheelSpeed);
  add(s.usbSpeed);
  add(s.fireTime);
  return out;
}

}  // namespace kov::fuzz
