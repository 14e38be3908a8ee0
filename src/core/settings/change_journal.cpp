#include "core/settings/change_journal.hpp"

#include <charconv>
#include <filesystem>
#include <system_error>

namespace kov {

namespace {

namespace fs = std::filesystem;

// "kov-glide change 1\n", then for each file "<size> <path>\n" (size -1: the file did not exist)
// followed by its bytes and "\n"; "end\n" last, so that a journal cut anywhere does not read.
constexpr std::string_view kHeader = "kov-glide change 1\n";
constexpr std::string_view kEnd = "end\n";
// The settings and macro files are far smaller; a journal beyond this is not one of ours.
constexpr std::size_t kMaxJournalBytes = 64u * 1024u * 1024u;

bool sameFolder(const std::string& a, const std::string& b) {
  return fs::path(a).lexically_normal().parent_path() == fs::path(b).lexically_normal().parent_path();
}

}  // namespace

std::string changeJournalPath(const std::string& userFolder) { return userFolder + "/config.ini.journal"; }

std::string ChangeJournal::encode(const std::vector<Kept>& files) {
  std::string out(kHeader);
  for (const Kept& file : files) {
    out += (file.existed ? std::to_string(file.bytes.size()) : std::string("-1")) + " " + file.path + "\n";
    if (file.existed) out += file.bytes;
    out += "\n";
  }
  out += kEnd;
  return out;
}

bool ChangeJournal::decode(std::string_view bytes, std::vector<Kept>& files) {
  files.clear();
  if (!bytes.starts_with(kHeader)) return false;
  bytes.remove_prefix(kHeader.size());
  while (bytes != kEnd) {
    const auto lineEnd = bytes.find('\n');
    const auto space = bytes.find(' ');
    if (lineEnd == std::string_view::npos || space == std::string_view::npos || space > lineEnd) return false;
    long long size = 0;
    const auto [end, error] = std::from_chars(bytes.data(), bytes.data() + space, size);
    if (error != std::errc() || end != bytes.data() + space || size < -1) return false;
    Kept file;
    file.path = std::string(bytes.substr(space + 1, lineEnd - space - 1));
    file.existed = size >= 0;
    bytes.remove_prefix(lineEnd + 1);
    const std::size_t length = file.existed ? static_cast<std::size_t>(size) : 0;
    if (file.path.empty() || bytes.size() < length + 1 || bytes[length] != '\n') return false;
    file.bytes = std::string(bytes.substr(0, length));
    bytes.remove_prefix(length + 1);
    files.push_back(std::move(file));
  }
  return true;
}

WriteCheck ChangeJournal::begin(const std::vector<std::string>& files) {
  std::vector<Kept> kept;
  for (const std::string& path : files) {
    // A name the journal's line could not hold is left out of it, and so is the guarantee.
    if (path.find('\n') != std::string::npos) continue;
    const FileContent content = store_.read(path, kMaxJournalBytes);
    // A file that could not be read cannot be put back: the change goes on without the journal.
    if (content.status != ReadStatus::Ok && content.status != ReadStatus::Missing) return {WriteProblem::Other, {}};
    kept.push_back({path, content.status == ReadStatus::Ok, content.bytes});
  }
  WriteCheck written = store_.replace(path_, encode(kept));
  open_ = written.ok();
  return written;
}

void ChangeJournal::end() {
  if (!open_) return;
  open_ = false;
  std::error_code ec;
  fs::remove(path_, ec);
  // Should the journal stay (it cannot be removed), an empty one undoes nothing at the next start.
  if (ec) (void)store_.replace(path_, {});
}

ChangeJournal::Recovery ChangeJournal::recover() {
  Recovery recovery;
  const FileContent content = store_.read(path_, kMaxJournalBytes);
  if (content.status == ReadStatus::Missing) return recovery;
  std::vector<Kept> files;
  if (content.status == ReadStatus::Ok && decode(content.bytes, files)) {
    for (const Kept& file : files) {
      if (!sameFolder(file.path, path_)) continue;  // never a file elsewhere, whatever the journal says
      std::error_code ec;
      const bool back = file.existed ? store_.replace(file.path, file.bytes).ok() : (fs::remove(file.path, ec), !ec);
      if (!back) {
        recovery.failed = true;
        continue;
      }
      recovery.restored.push_back(file.path);
    }
  }
  // Undone (or nothing to undo): the journal goes. One that could not be carried out whole stays
  // for the next start.
  if (!recovery.failed) {
    std::error_code ec;
    fs::remove(path_, ec);
  }
  return recovery;
}

}  // namespace kov
