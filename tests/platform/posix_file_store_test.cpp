/*
 * Checks PosixFileStore on real files. replace swaps in new content, keeps the old file's
 * permission bits and leaves nothing else in the folder. It fails when the folder is missing.
 */
#include "platform/posix/posix_file_store.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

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
  // A limit of 2 bytes is below the 3 bytes of "new", so the read reports TooLarge.
  const auto content = store.read(file, 2);
  EXPECT_EQ(content.status, ReadStatus::TooLarge);
}

}  // namespace
}  // namespace kov
