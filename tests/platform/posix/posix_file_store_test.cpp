/*
 * Checks how PosixFileStore, and in several cases StdFileStore, replace, read and guard the user's
 * files. Every replaced or newly made file is expected to end with mode 0600 and leave no
 * temporary beside it, while a read-only target is refused and left untouched. A symbolic link is
 * written through at its target and stays a link. guardFolder is checked on the folder's own mode,
 * which it may tighten to 0700, and on each folder above it; a folder that passed keeps being the
 * one the store uses after it is renamed and another takes its name.
 */
#include "platform/posix/posix_file_store.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <system_error>
#include <utility>
#include <vector>
#include <unistd.h>

#include "test_support.hpp"

namespace kov {
namespace {

// Uses lstat, so a link's own mode is read rather than its target's; a missing path gives 0, which
// never equals 0600, so a file that vanished fails the mode check.
mode_t modeOf(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// Each starting mode, from private to open to everyone, must end as 0600 after either store's
// replace, and the folder must then hold exactly one entry, so no temporary file was left behind.
TEST(PosixFileStore, AReplacedFileIsTheUsersAloneWhateverModeItHadAndNoTemporaryIsLeft) {
  // A file open to others (planted by them, or made so by mistake) passes nothing on.
  for (const mode_t before : {0640, 0666, 0644, 0604, 0600}) {
    test::TempDir dir;
    const std::string file = dir.file("config.ini");
    test::writeFile(file, "old");
    ASSERT_EQ(chmod(file.c_str(), before), 0);
    PosixFileStore store;
    StdFileStore portable;
    ASSERT_TRUE(store.replace(file, "new"));
    EXPECT_EQ(test::readFile(file), "new");
    EXPECT_EQ(modeOf(file), 0600u) << std::oct << before;
    // The mode is reset before the portable store's replace, so both stores are tested from the
    // same starting mode.
    ASSERT_EQ(chmod(file.c_str(), before), 0);
    ASSERT_TRUE(portable.replace(file, "newer"));
    EXPECT_EQ(modeOf(file), 0600u) << "the portable store, " << std::oct << before;
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
  }
  test::TempDir dir;
  const std::string file = dir.file("config.ini");
  test::writeFile(file, "old");
  PosixFileStore store;

  // A missing parent folder makes replace fail; it does not make the folders.
  EXPECT_FALSE(store.replace(dir.file("no/such/folder/x.ini"), "x"));
  // A 3-byte file read with a limit of 2 reports TooLarge instead of returning part of it.
  const auto content = store.read(file, 2);
  EXPECT_EQ(content.status, ReadStatus::TooLarge);
}

TEST(PosixFileStore, NewFilesAreTheUsersAloneAndReadOnlyFilesAreLeftAlone) {
  test::TempDir dir;
  PosixFileStore store;
  const std::string fresh = dir.file("Macro_EN.dat");
  ASSERT_TRUE(store.replace(fresh, "keys"));
  struct stat st {};
  ASSERT_EQ(stat(fresh.c_str(), &st), 0);
  // Masked to the permission bits so the file type bits don't take part in the comparison.
  EXPECT_EQ(st.st_mode & 07777, 0600u) << "a new file, whatever the umask";

  const std::string locked = dir.file("config.ini");
  test::writeFile(locked, "mine");
  ASSERT_EQ(chmod(locked.c_str(), 0444), 0);
  // The folder is writable, so a rename could have replaced the file anyway; the 0444 mode alone
  // is what must stop the write.
  EXPECT_FALSE(store.replace(locked, "new")) << "made read-only by the user (root too would be refused)";
  EXPECT_EQ(test::readFile(locked), "mine");
  // checkFileWritable must report the same problem that replace would meet, without writing
  // anything.
  EXPECT_EQ(checkFileWritable(locked).problem, WriteProblem::FileReadOnly);
}

TEST(FileStores, AFailedReplaceSaysWhyAndLeavesTheTarget) {
  PosixFileStore posix;
  StdFileStore portable;
  // Both stores go through the FileStore base, so one set of expectations holds for each.
  for (FileStore* store : {static_cast<FileStore*>(&posix), static_cast<FileStore*>(&portable)}) {
    test::TempDir dir;
    const std::string locked = dir.file("config.ini");
    test::writeFile(locked, "mine");
    ASSERT_EQ(chmod(locked.c_str(), 0444), 0);
    EXPECT_EQ(store->replace(locked, "new").problem, WriteProblem::FileReadOnly);
    EXPECT_EQ(test::readFile(locked), "mine");

    const WriteCheck nowhere = store->replace(dir.file("no/such/folder/x.ini"), "x");
    EXPECT_EQ(nowhere.problem, WriteProblem::Other);
    // detail carries the system's message text for ENOENT, the error a missing folder gives.
    EXPECT_EQ(nowhere.detail, std::make_error_code(std::errc::no_such_file_or_directory).message());

    const std::string shut = dir.file("shut");
    std::filesystem::create_directory(shut);
    // Mode 0500 lets the folder be listed but not written in; it is set back right after the call
    // so the temporary folder can still be removed if a later check fails.
    ASSERT_EQ(chmod(shut.c_str(), 0500), 0);
    const WriteCheck refused = store->replace(shut + "/Macro_EN.dat", "keys");
    ASSERT_EQ(chmod(shut.c_str(), 0700), 0);
    // Root ignores permission bits, so the refusal cannot be checked when the test runs as root.
    if (refused.ok()) continue;  // root writes anywhere
    EXPECT_EQ(refused.problem, WriteProblem::NoPermission);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(shut), {}), 0) << "no temporary left";
  }
}

TEST(PosixFileStore, ALinkIsUpdatedAtItsTargetAndStaysALink) {
  test::TempDir dir;
  std::filesystem::create_directories(dir.file("user"));
  std::filesystem::create_directories(dir.file("kept"));
  test::writeFile(dir.file("kept/config.ini"), "old");
  ASSERT_EQ(chmod(dir.file("kept/config.ini").c_str(), 0640), 0);
  // The relative target is resolved from the link's own folder, so user/config.ini points at
  // kept/config.ini.
  std::filesystem::create_symlink("../kept/config.ini", dir.file("user/config.ini"));
  // A link to a file that doesn't exist yet: replace is expected to create user/nowhere.ini
  // through it.
  std::filesystem::create_symlink("nowhere.ini", dir.file("user/dangling.ini"));
  PosixFileStore store;
  ASSERT_TRUE(store.replace(dir.file("user/config.ini"), "new"));
  ASSERT_TRUE(store.replace(dir.file("user/dangling.ini"), "made"));
  EXPECT_TRUE(std::filesystem::is_symlink(dir.file("user/config.ini")));
  EXPECT_TRUE(std::filesystem::is_symlink(dir.file("user/dangling.ini")));
  EXPECT_EQ(test::readFile(dir.file("kept/config.ini")), "new");
  EXPECT_EQ(test::readFile(dir.file("user/nowhere.ini")), "made");
  // The target was 0640 before; writing through the link still leaves it 0600.
  EXPECT_EQ(modeOf(dir.file("kept/config.ini")), 0600u);
  // Only the files themselves: no temporary left in either folder.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.file("kept")), {}), 1);
  // Three entries: the two links and the nowhere.ini made through the dangling one.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.file("user")), {}), 3);
}

// Each case gives a folder mode, whether to tighten, the expected problem and the mode afterwards.
// 0755 is tightened to 0700, 0750 stays when no tightening is asked, and a folder others can write
// in is refused and left exactly as it was, even when tightening is asked.
TEST(PosixFileStore, AFolderOthersCanWriteInIsRefusedAndOneTheyCanReadIsMadePrivate) {
  struct Case {
    mode_t mode;
    bool tighten;
    WriteProblem problem;
    mode_t after;
  };
  const Case cases[] = {
      {0700, true, WriteProblem::None, 0700},           {0755, true, WriteProblem::None, 0700},
      {0750, false, WriteProblem::None, 0750},          {0775, true, WriteProblem::OthersCanWrite, 0775},
      {0757, true, WriteProblem::OthersCanWrite, 0757}, {01777, true, WriteProblem::OthersCanWrite, 01777},
  };
  PosixFileStore store;
  for (const Case& c : cases) {
    test::TempDir dir;
    ASSERT_EQ(chmod(dir.path().c_str(), c.mode), 0);
    const FolderGuard guard = store.guardFolder(dir.path().string(), c.tighten);
    EXPECT_EQ(guard.problem, c.problem) << std::oct << c.mode;
    // tightened must be true just when the mode changed, e.g. 0755 becoming 0700, and false for
    // 0750 or a refused 0775.
    EXPECT_EQ(guard.tightened, c.after != (c.mode & 07777)) << std::oct << c.mode;
    struct stat st {};
    ASSERT_EQ(stat(dir.path().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, c.after) << std::oct << c.mode;
  }
}

// Links named like the check's probe files all point at precious; the check must succeed without
// writing through any of them.
TEST(PosixFileStore, TheWriteCheckNeverWritesThroughAPlantedLink) {
  test::TempDir dir;
  test::writeFile(dir.file("precious"), "my own file");
  // The names an older check used, and a few of the new form.
  for (const char* name : {".kov-glide-write-check", ".kov-glide-write-check.1", ".kov-glide-write-check.0"})
    std::filesystem::create_symlink(dir.file("precious"), dir.file(name));
  EXPECT_EQ(checkFolderWritable(dir.path().string()).problem, WriteProblem::None);
  EXPECT_EQ(test::readFile(dir.file("precious")), "my own file");
  // Four entries remain, precious and the three links, so whatever the check made for itself it
  // also removed.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 4) << "its own file removed";
}

// The folders above the user's folder: whoever may rename entries in one of them could put a
// folder of theirs in the user's folder's place.
TEST(PosixFileStore, EveryFolderAboveMustBeTheUsersOrRootsAndClosedToOthers) {
  const bool root = ::geteuid() == 0;
  constexpr uid_t kOther = 65534;  // nobody
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, mode_t>> folders;  // made in order, below the test's folder
    std::vector<std::string> theirs;                      // handed to another user (root only)
    std::string data;                                     // the user's folder
    WriteProblem problem;
    std::string atFault;  // the folder named, below the test's folder
  };
  // atFault names the folder that guard.parent must report; it is empty when no folder is at
  // fault.
  const Case cases[] = {
      {"closed parents", {{"a", 0755}, {"a/b", 0750}}, {}, "a/b/data", WriteProblem::None, ""},
      {"parent writable by the group", {{"a", 0775}}, {}, "a/data", WriteProblem::OthersCanWrite, "a"},
      {"parent writable by all", {{"a", 0777}}, {}, "a/data", WriteProblem::OthersCanWrite, "a"},
      {"grandparent writable by all", {{"a", 0757}, {"a/b", 0700}}, {}, "a/b/data", WriteProblem::OthersCanWrite, "a"},
      {"sticky parent, as /tmp", {{"a", 01777}}, {}, "a/data", WriteProblem::None, ""},
      {"a link, followed: its target's parent judged",
       {{"open", 0777}, {"open/real", 0700}},
       {},
       "link/data",
       WriteProblem::OthersCanWrite,
       "open"},
      {"parent of another user's", {{"a", 0755}}, {"a"}, "a/data", WriteProblem::OtherOwner, "a"},
      {"sticky parent of another user's", {{"a", 01777}}, {"a"}, "a/data", WriteProblem::OtherOwner, "a"},
  };
  for (const Case& c : cases) {
    // Handing a folder to another user needs chown, which only root may do, so those cases are
    // skipped otherwise.
    if (!c.theirs.empty() && !root) continue;  // only root can hand a folder to another user
    test::TempDir dir;
    for (const auto& [folder, mode] : c.folders) {
      ASSERT_EQ(::mkdir(dir.file(folder).c_str(), 0700), 0) << c.what;
      ASSERT_EQ(::chmod(dir.file(folder).c_str(), mode), 0) << c.what;
    }
    for (const auto& folder : c.theirs) ASSERT_EQ(::chown(dir.file(folder).c_str(), kOther, kOther), 0) << c.what;
    // link points at open/real, so the data folder really lies under open, and open, writable by
    // all, is the parent that must be named.
    if (c.data.starts_with("link/")) std::filesystem::create_symlink(dir.file("open/real"), dir.file("link"));
    // makeFolders returns an error_code, so false here means every folder was made.
    ASSERT_FALSE(makeFolders(dir.file(c.data))) << c.what;
    PosixFileStore store;
    const FolderGuard guard = store.guardFolder(dir.file(c.data), true);
    EXPECT_EQ(guard.problem, c.problem) << c.what;
    EXPECT_EQ(guard.parent, c.atFault.empty() ? "" : dir.file(c.atFault)) << c.what;
  }
}

// In a sticky folder only an entry's owner may rename or remove it, so the user's own link on the
// way passes, but the same link owned by another user is refused and named as the parent at fault.
TEST(PosixFileStore, AnotherUsersLinkInAStickyFolderOnTheWayIsRefused) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root can make a link of another user's";
  test::TempDir dir;
  ASSERT_EQ(::mkdir(dir.file("shared").c_str(), 0700), 0);
  ASSERT_EQ(::chmod(dir.file("shared").c_str(), 01777), 0);
  ASSERT_FALSE(makeFolders(dir.file("mine/data")));
  std::filesystem::create_symlink(dir.file("mine"), dir.file("shared/link"));
  PosixFileStore store;
  EXPECT_EQ(store.guardFolder(dir.file("shared/link/data"), true).problem, WriteProblem::None) << "the user's own link";
  // lchown changes the owner of the link itself, not of the folder it points to.
  ASSERT_EQ(::lchown(dir.file("shared/link").c_str(), 65534, 65534), 0);
  const FolderGuard guard = store.guardFolder(dir.file("shared/link/data"), true);
  EXPECT_EQ(guard.problem, WriteProblem::OtherOwner);
  EXPECT_EQ(guard.parent, dir.file("shared/link"));
}

// The folder that passed is held: renamed away, with another put under its name, the files
// read and written are still the user's own.
TEST(PosixFileStore, TheFolderThatPassedIsHeldWhateverTakesItsName) {
  test::TempDir dir;
  const std::string data = dir.file("data");
  ASSERT_FALSE(makeFolders(data));
  test::writeFile(data + "/config.ini", "mine");
  PosixFileStore store;
  ASSERT_EQ(store.guardFolder(data, true).problem, WriteProblem::None);
  // The passed folder is moved away and a new one made under its name, holding a config.ini open
  // to everyone.
  std::filesystem::rename(data, dir.file("moved"));
  ASSERT_FALSE(makeFolders(data));
  test::writeFile(data + "/config.ini", "planted");
  ASSERT_EQ(::chmod((data + "/config.ini").c_str(), 0666), 0);

  // The read still reaches the moved folder and returns the user's own "mine", not the content at
  // the current path.
  const FileContent read = store.read(data + "/config.ini", 100);
  EXPECT_EQ(read.status, ReadStatus::Ok);
  EXPECT_EQ(read.bytes, "mine");
  // exists also looks in the held folder, where Macro_EN.dat has not been written yet.
  EXPECT_FALSE(store.exists(data + "/Macro_EN.dat"));
  ASSERT_TRUE(store.replace(data + "/config.ini", "saved"));
  ASSERT_TRUE(store.replace(data + "/Macro_EN.dat", "keys"));
  EXPECT_EQ(test::readFile(dir.file("moved/config.ini")), "saved");
  EXPECT_EQ(test::readFile(dir.file("moved/Macro_EN.dat")), "keys");
  EXPECT_TRUE(store.exists(data + "/Macro_EN.dat"));
  // The folder now under the name is untouched: its single file still holds what was put there.
  EXPECT_EQ(test::readFile(data + "/config.ini"), "planted");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(data), {}), 1) << "nothing written in the other";
  // Files elsewhere are still reached by their path.
  test::writeFile(dir.file("elsewhere.ini"), "x");
  // Paths outside the guarded folder are opened by their path as usual.
  EXPECT_EQ(store.read(dir.file("elsewhere.ini"), 100).bytes, "x");
}

TEST(MakeFolders, EveryFolderMadeIsTheUsersAloneWhateverTheUmask) {
  // 0277 would even take write access from the owner; each folder made must still be 0700.
  for (const mode_t mask : {0000, 0022, 0077, 0277}) {
    test::TempDir dir;
    const mode_t before = ::umask(mask);
    const std::error_code made = makeFolders(dir.file("a/b/c"));
    ::umask(before);
    ASSERT_FALSE(made) << made.message();
    for (const char* folder : {"a", "a/b", "a/b/c"})
      EXPECT_EQ(modeOf(dir.file(folder)), 0700u) << folder << ", umask " << std::oct << mask;
  }
  test::TempDir dir;
  test::writeFile(dir.file("file"), "");
  // A regular file where a folder must go makes makeFolders return a non-empty error code.
  EXPECT_TRUE(makeFolders(dir.file("file/below"))) << "a file in the way";
}

}  // namespace
}  // namespace kov
