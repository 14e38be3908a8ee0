/*
 * Checks how the data folders are chosen from the program's folder, the environment and probes of
 * which paths exist, and how the user folder is seeded from the shipped one. Resolving asks only
 * the probes, which answer from fixed sets of paths; seeding works on real files in a temporary
 * folder.
 */
#include "core/settings/data_paths.hpp"

#include <gtest/gtest.h>

#include <set>

#include "test_support.hpp"

namespace kov {
namespace {

// The first lambda says whether a folder exists, the second whether a file is writable; each holds
// its own copy of its set.
PathProbe probeOf(std::set<std::string> folders, std::set<std::string> writableFiles) {
  return {[folders](const std::string& p) { return folders.count(p) > 0; },
          [writableFiles](const std::string& p) { return writableFiles.count(p) > 0; }};
}

TEST(DataPaths, ChoosesTheUsersFolder) {
  DataPathInputs in{"/opt/kov/bin", defaultShippedCandidates("/opt/kov/bin"), std::nullopt, "", "/home/ann", ""};
  // Both candidate folders exist; the expected shipped folder is the ../share one. The user folder
  // falls back to .config under home.
  const auto installed = probeOf({"/opt/kov/bin/../share/kov-glide", "/opt/kov/bin/res"}, {});
  auto paths = resolveDataPaths(in, installed);
  EXPECT_EQ(paths.shippedFolder, "/opt/kov/bin/../share/kov-glide");
  EXPECT_EQ(paths.userFolder, "/home/ann/.config/kov-glide");
  EXPECT_EQ(paths.configFilePath(), "/home/ann/.config/kov-glide/config.ini");
  EXPECT_EQ(paths.userMacroFilePath(Language::English), "/home/ann/.config/kov-glide/Macro_EN.dat");
  EXPECT_EQ(paths.userMacroFilePath(Language::Chinese), "/home/ann/.config/kov-glide/Macro_CN.dat");
  EXPECT_EQ(paths.defaultMacroFilePath(Language::Chinese), "/opt/kov/bin/../share/kov-glide/skins/INI_CN/defMacro.dat");

  in.xdgConfigHome = "/xdg";
  EXPECT_EQ(resolveDataPaths(in, installed).userFolder, "/xdg/kov-glide");
  in.xdgConfigHome = "relative";  // not absolute: ignored
  EXPECT_EQ(resolveDataPaths(in, installed).userFolder, "/home/ann/.config/kov-glide");

  // Portable: a writable config.ini beside the program.
  const auto portable = probeOf({"/opt/kov/bin/res"}, {"/opt/kov/bin/config.ini"});
  // A writable config.ini beside the program makes that folder the user folder. With ../share
  // absent, res is the shipped folder.
  paths = resolveDataPaths(in, portable);
  EXPECT_EQ(paths.userFolder, "/opt/kov/bin");
  EXPECT_EQ(paths.shippedFolder, "/opt/kov/bin/res");

  in.dataDirOverride = "/tmp/t";  // --data-dir wins over everything
  EXPECT_EQ(resolveDataPaths(in, portable).userFolder, "/tmp/t");

  EXPECT_EQ(folderOf("/usr/bin/kov-glide"), "/usr/bin");
  // A bare name with no slash has no folder, so the result is empty.
  EXPECT_EQ(folderOf("kov-glide"), "");
}

TEST(DataPaths, SeedingCopiesOnlyMissingFiles) {
  test::TempDir dir;
  const DataPaths paths{dir.file("shipped"), dir.file("user/nested")};
  std::filesystem::create_directories(pathOf(paths.shippedFolder));
  for (const auto name : kUserFileNames) test::writeFile(paths.shippedFolder + "/" + std::string(name), "shipped");
  StdFileStore store;

  std::filesystem::create_directories(pathOf(paths.userFolder));
  test::writeFile(paths.configFilePath(), "mine");
  // The existing config.ini keeps its contents; the missing files are copied from the shipped
  // folder.
  ASSERT_TRUE(seedUserFolder(paths, store));
  EXPECT_EQ(test::readFile(paths.configFilePath()), "mine");
  EXPECT_EQ(test::readFile(paths.userMacroFilePath(Language::Chinese)), "shipped");
  EXPECT_EQ(test::readFile(paths.constMacroFilePath()), "shipped");

  const DataPaths broken{dir.file("nowhere"), dir.file("user2")};
  // With no shipped folder, seeding reports failure.
  EXPECT_FALSE(seedUserFolder(broken, store));
}

}  // namespace
}  // namespace kov
