/*
 * Works out the shipped folder and the user's folder from explicit inputs and a file-system probe,
 * then prepares the user's folder. resolveDataPaths takes the first shipped candidate that is a
 * directory. It picks the user's folder by a fixed precedence: --data-dir, then a writable
 * config.ini beside the executable, then the platform folder, then an absolute XDG_CONFIG_HOME,
 * then HOME. removeStaleTemporaries deletes leftover temporaries of the user files that are older
 * than the given time. seedUserFolder copies each missing user file from the shipped folder.
 */
#include "core/settings/data_paths.hpp"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace kov {

namespace {
// The largest shipped file read for seeding; a read that does not come back Ok leaves that file
// unseeded and makes the result false.
constexpr std::size_t kMaxSeedBytes = 16u * 1024u * 1024u;
}  // namespace

std::vector<std::string> defaultShippedCandidates(const std::string& executableFolder) {
  return {executableFolder + "/../share/kov-glide", executableFolder + "/res"};
}

std::string folderOf(const std::string& filePath) { return utf8Of(pathOf(filePath).parent_path()); }

DataPaths resolveDataPaths(const DataPathInputs& in, const PathProbe& probe) {
  DataPaths paths;
  for (const auto& candidate : in.shippedCandidates) {
    if (probe.isDirectory(candidate)) {
      paths.shippedFolder = candidate;
      break;
    }
  }
  // With no candidate found, the first one is still returned, so later file reads report a path
  // under it.
  if (paths.shippedFolder.empty() && !in.shippedCandidates.empty()) paths.shippedFolder = in.shippedCandidates.front();

  if (in.dataDirOverride) {
    paths.userFolder = *in.dataDirOverride;
  } else if (probe.isWritableFile(in.executableFolder + "/config.ini")) {
    paths.userFolder = in.executableFolder;
    paths.portable = true;
  } else if (!in.platformConfigFolder.empty()) {
    // The platform folder, when given, comes before any XDG variable.
    paths.userFolder = utf8Of(pathOf(in.platformConfigFolder) / "kov-glide");
  } else if (!in.xdgConfigHome.empty() && in.xdgConfigHome.front() == '/') {
    // A relative XDG_CONFIG_HOME is invalid by the XDG rules and is ignored.
    paths.userFolder = in.xdgConfigHome + "/kov-glide";
  } else {
    paths.userFolder = in.home + "/.config/kov-glide";
  }
  return paths;
}

std::string fallbackRuntimeFolder(std::string_view xdgStateHome, std::string_view home) {
  // A relative XDG_STATE_HOME is invalid by the XDG rules and is ignored.
  if (!xdgStateHome.empty() && xdgStateHome.front() == '/') return std::string(xdgStateHome) + "/kov-glide";
  return std::string(home) + "/.local/state/kov-glide";
}

int removeStaleTemporaries(const std::string& userFolder, std::filesystem::file_time_type before) {
  namespace fs = std::filesystem;
  std::error_code ec;
  int removed = 0;
  // Stops at the first iteration error; a folder that cannot be opened removes nothing and returns
  // 0.
  for (fs::directory_iterator it(pathOf(userFolder), ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = utf8Of(it->path().filename());
    const bool ours = isTemporaryFileName(name, kDesktopPointerFileName) ||
                      std::any_of(kUserFileNames.begin(), kUserFileNames.end(),
                                  [&name](std::string_view target) { return isTemporaryFileName(name, target); });
    std::error_code fileError;
    // Anything that is not a regular file, or whose type cannot be read, is left alone.
    if (!ours || !it->is_regular_file(fileError) || fileError) continue;
    const auto written = it->last_write_time(fileError);
    if (fileError || written >= before) continue;  // possibly a save of this very run
    if (fs::remove(it->path(), fileError)) ++removed;
  }
  return removed;
}

bool seedUserFolder(const DataPaths& paths, FileStore& store) {
  // A true result from makeFolders ends seeding before any copy is tried.
  if (makeFolders(paths.userFolder)) return false;
  bool ok = true;
  for (const auto name : kUserFileNames) {
    const std::string target = paths.userFolder + "/" + std::string(name);
    // An existing file is never replaced, whatever its content.
    if (store.exists(target)) continue;
    const auto shipped = store.read(paths.shippedFolder + "/" + std::string(name), kMaxSeedBytes);
    // A failed read or write makes the result false, but the loop still seeds the remaining names.
    if (shipped.status != ReadStatus::Ok || !store.replace(target, shipped.bytes)) ok = false;
  }
  return ok;
}

}  // namespace kov
