#include "platform/posix/posix_file_store.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <system_error>
#include <unistd.h>

#include "test_support.hpp"

namespace kov {
namespace {

TEST(PosixFileStore, ReplacesKeepingTheModeAndLeavesNoTemporary) {
  test::TempDir dir;
  const std::string file = dir.file("config.ini");
  test::writeFile(file, "old");
  ASSERT_EQ(chmod(file.c_str(), 0640), 0);
  PosixFileStore store;
  ASSERT_TRUE(store.replace(file, "new"));
  EXPECT_EQ(test::readFile(file), "new");
  struct stat st {};
  ASSERT_EQ(stat(file.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);

  EXPECT_FALSE(store.replace(dir.file("no/such/folder/x.ini"), "x"));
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
  EXPECT_EQ(st.st_mode & 07777, 0600u) << "a new file, whatever the umask";

  const std::string locked = dir.file("config.ini");
  test::writeFile(locked, "mine");
  ASSERT_EQ(chmod(locked.c_str(), 0444), 0);
  EXPECT_FALSE(store.replace(locked, "new")) << "made read-only by the user (root too would be refused)";
  EXPECT_EQ(test::readFile(locked), "mine");
  EXPECT_EQ(checkFileWritable(locked).problem, WriteProblem::FileReadOnly);
}

TEST(FileStores, AFailedReplaceSaysWhyAndLeavesTheTarget) {
  PosixFileStore posix;
  StdFileStore portable;
  for (FileStore* store : {static_cast<FileStore*>(&posix), static_cast<FileStore*>(&portable)}) {
    test::TempDir dir;
    const std::string locked = dir.file("config.ini");
    test::writeFile(locked, "mine");
    ASSERT_EQ(chmod(locked.c_str(), 0444), 0);
    EXPECT_EQ(store->replace(locked, "new").problem, WriteProblem::FileReadOnly);
    EXPECT_EQ(test::readFile(locked), "mine");

    const WriteCheck nowhere = store->replace(dir.file("no/such/folder/x.ini"), "x");
    EXPECT_EQ(nowhere.problem, WriteProblem::Other);
    EXPECT_EQ(nowhere.detail, std::make_error_code(std::errc::no_such_file_or_directory).message());

    const std::string shut = dir.file("shut");
    std::filesystem::create_directory(shut);
    ASSERT_EQ(chmod(shut.c_str(), 0500), 0);
    const WriteCheck refused = store->replace(shut + "/Macro_EN.dat", "keys");
    ASSERT_EQ(chmod(shut.c_str(), 0700), 0);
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
  std::filesystem::create_symlink("../kept/config.ini", dir.file("user/config.ini"));
  std::filesystem::create_symlink("nowhere.ini", dir.file("user/dangling.ini"));
  PosixFileStore store;
  ASSERT_TRUE(store.replace(dir.file("user/config.ini"), "new"));
  ASSERT_TRUE(store.replace(dir.file("user/dangling.ini"), "made"));
  EXPECT_TRUE(std::filesystem::is_symlink(dir.file("user/config.ini")));
  EXPECT_TRUE(std::filesystem::is_symlink(dir.file("user/dangling.ini")));
  EXPECT_EQ(test::readFile(dir.file("kept/config.ini")), "new");
  EXPECT_EQ(test::readFile(dir.file("user/nowhere.ini")), "made");
  struct stat st {};
  ASSERT_EQ(stat(dir.file("kept/config.ini").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  // Only the files themselves: no temporary left in either folder.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.file("kept")), {}), 1);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.file("user")), {}), 3);
}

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
    EXPECT_EQ(guard.tightened, c.after != (c.mode & 07777)) << std::oct << c.mode;
    struct stat st {};
    ASSERT_EQ(stat(dir.path().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, c.after) << std::oct << c.mode;
  }
}

TEST(PosixFileStore, TheWriteCheckNeverWritesThroughAPlantedLink) {
  test::TempDir dir;
  test::writeFile(dir.file("precious"), "my own file");
  // The names an older check used, and a few of the new form.
  for (const char* name : {".kov-glide-write-check", ".kov-glide-write-check.1", ".kov-glide-write-check.0"})
    std::filesystem::create_symlink(dir.file("precious"), dir.file(name));
  EXPECT_EQ(checkFolderWritable(dir.path().string()).problem, WriteProblem::None);
  EXPECT_EQ(test::readFile(dir.file("precious")), "my own file");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 4) << "its own file removed";
}

}  // namespace
}  // namespace kov
