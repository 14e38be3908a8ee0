// The file model as the user's platform gives it, one table run on Linux and on Windows (under
// Wine): who may write in the user's folder, non-ASCII paths, exclusive creation and whole
// replacement. Each row ran into a fault on one of the two platforms before.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "core/common/file_store.hpp"
#include "core/common/ini_file.hpp"
#include "core/macros/macro_file.hpp"
#include "core/settings/data_paths.hpp"
#include "others_write.hpp"
#include "platform/platform_files.hpp"
#include "test_support.hpp"

namespace kov {
namespace {

namespace fs = std::filesystem;

struct Fixture {
  // Each row gets a fresh Fixture, hence its own temporary folder and the store
  // makePlatformFileStore returns for this platform.
  test::TempDir dir;
  std::unique_ptr<FileStore> store = makePlatformFileStore();
};

// The names a folder holds, UTF-8.
std::vector<std::string> entriesOf(const std::string& folder) {
  std::vector<std::string> names;
  // Names come back as UTF-8 through utf8Of, so Chinese names compare with the literals on both
  // platforms. The order is the iterator's, which is why the checks compare only empty or one-name
  // lists.
  for (const auto& entry : fs::directory_iterator(pathOf(folder))) names.push_back(utf8Of(entry.path().filename()));
  return names;
}

void aFreshFolderIsPrivate(Fixture& f) {
  const std::string folder = f.dir.file("user");
  // makeFolders returns a falsy value on success.
  ASSERT_FALSE(makeFolders(folder));
  EXPECT_EQ(f.store->guardFolder(folder, false).problem, WriteProblem::None);
  EXPECT_TRUE(checkFolderWritable(folder).ok());
  // An empty folder proves the write check removed whatever it made to test writing.
  EXPECT_TRUE(entriesOf(folder).empty()) << "the write check leaves nothing behind";
}

void aFolderOthersCanWriteInIsRefused(Fixture& f) {
  const std::string folder = f.dir.file("shared");
  ASSERT_FALSE(makeFolders(folder));
  // Only once others may write in the folder does the guard report OthersCanWrite rather than
  // None.
  ASSERT_TRUE(test::letOthersWrite(folder));
  EXPECT_EQ(f.store->guardFolder(folder, false).problem, WriteProblem::OthersCanWrite);
}

void aChineseFolderKeepsSettingsAndMacros(Fixture& f) {
  const std::string folder = f.dir.file("鼠标用户");
  ASSERT_FALSE(makeFolders(folder));
  // Checks the name as stored on the disk, not just as the program reads it back.
  EXPECT_EQ(entriesOf(f.dir.file("")), std::vector<std::string>{"鼠标用户"}) << "the folder's name on the disk";
  EXPECT_EQ(f.store->guardFolder(folder, false).problem, WriteProblem::None);
  EXPECT_TRUE(checkFolderWritable(folder).ok());

  IniFiles ini(*f.store);
  const std::string config = folder + "/config.ini";
  ASSERT_TRUE(ini.setString(config, "Init", "language", "1").ok());
  EXPECT_EQ(ini.getString(config, "Init", "language", 256), "1");
  EXPECT_TRUE(checkFileWritable(config).ok());

  MacroStore macros;
  macros.userMacroCount = 1;
  macros.userMacros[0].setNameUtf8("宏一");
  const std::string macroFile = folder + "/Macro_CN.dat";
  // The macro's Chinese name has to survive a write and a read through a folder whose own name is
  // Chinese.
  ASSERT_TRUE(writeUserMacroFile(ini, macroFile, macros).ok());
  MacroStore read;
  EXPECT_EQ(readUserMacroFile(ini, macroFile, read).status, MacroFileStatus::Read);
  EXPECT_EQ(read.userMacroCount, 1);
  EXPECT_EQ(read.userMacros[0].nameUtf8(), "宏一");

  // Found again the way a start finds the folder: by the data paths, seeded from the shipped one.
  const DataPaths paths{f.dir.file("shipped"), folder};
  ASSERT_FALSE(makeFolders(paths.shippedFolder));
  // Every name in kUserFileNames is shipped with the text "shipped".
  for (const auto name : kUserFileNames) test::writeFile(paths.shippedFolder + "/" + std::string(name), "shipped");
  // Seeding fills in what the user folder lacks. The constant macro file arrives as shipped, while
  // config.ini written above keeps language 1.
  ASSERT_TRUE(seedUserFolder(paths, *f.store));
  EXPECT_EQ(test::readFile(paths.constMacroFilePath()), "shipped");
  EXPECT_EQ(ini.getString(paths.configFilePath(), "Init", "language", 256), "1") << "not seeded over";
}

void anExclusiveCreateRefusesAnExistingFile(Fixture& f) {
  const std::string planted = f.dir.file("planted");
  test::writeFile(planted, "theirs");
  EXPECT_FALSE(f.store->createNew(planted, "ours").ok());
  EXPECT_EQ(test::readFile(planted), "theirs");

  const std::string fresh = f.dir.file("fresh");
  EXPECT_TRUE(f.store->createNew(fresh, "ours").ok());
  EXPECT_EQ(test::readFile(fresh), "ours");
  EXPECT_FALSE(f.store->createNew(fresh, "again").ok());
  EXPECT_EQ(test::readFile(fresh), "ours");
}

void aReplacementIsWholeAndLeavesNoTemporary(Fixture& f) {
  const std::string file = f.dir.file("config.ini");
  // The new content is longer than the old, so any mix of old and new bytes, or a temporary left
  // beside the file, fails the checks below.
  test::writeFile(file, std::string(100000, 'o'));
  const std::string bytes(300000, 'n');
  ASSERT_TRUE(f.store->replace(file, bytes).ok());
  EXPECT_EQ(test::readFile(file), bytes);
  EXPECT_EQ(entriesOf(f.dir.file("")), std::vector<std::string>{"config.ini"});
  // A relative name reaches the same file (the system's move wants absolute ones).
  const fs::path before = fs::current_path();
  fs::current_path(f.dir.path());
  // The working folder is put back before any check, so later rows never run from this temporary
  // folder.
  const WriteCheck relative = f.store->replace("config.ini", "short");
  fs::current_path(before);
  EXPECT_TRUE(relative.ok()) << relative.detail;
  EXPECT_EQ(test::readFile(file), "short");
}

void aReadOnlyFileIsNeverReplaced(Fixture& f) {
  const std::string file = f.dir.file("config.ini");
  test::writeFile(file, "kept");
  // Leaves the owner only read permission, so the file is read-only to the store.
  fs::permissions(pathOf(file), fs::perms::owner_read, fs::perm_options::replace);
  EXPECT_EQ(f.store->replace(file, "new").problem, WriteProblem::FileReadOnly);
  EXPECT_EQ(checkFileWritable(file).problem, WriteProblem::FileReadOnly);
  // Write permission is given back before the remaining checks, so the file is plain again for
  // them and for cleanup.
  fs::permissions(pathOf(file), fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::replace);
  EXPECT_EQ(test::readFile(file), "kept");
  EXPECT_EQ(entriesOf(f.dir.file("")), std::vector<std::string>{"config.ini"});
}

void aLinkIsReplacedAtItsTarget(Fixture& f) {
  const std::string target = f.dir.file("elsewhere.ini");
  const std::string link = f.dir.file("config.ini");
  test::writeFile(target, "old");
  std::error_code ec;
  fs::create_symlink(pathOf(target), pathOf(link), ec);
  // Skips rather than fails where links cannot be made.
  if (ec) GTEST_SKIP() << "no symbolic link can be made here (MinGW's std::filesystem has none): " << ec.message();
  ASSERT_TRUE(f.store->replace(link, "new").ok());
  // The link must stay a link, with the new bytes landing in its target.
  EXPECT_TRUE(fs::is_symlink(pathOf(link)));
  EXPECT_EQ(test::readFile(target), "new");
}

void theUsersFolderIsThePlatformsOwn(Fixture&) {
  const std::string base = userConfigFolder();
  DataPathInputs in;
  in.executableFolder = "/opt/kov/bin";
  in.home = "/home/ann";
  in.platformConfigFolder = base;
  // Both probes answer false, so no existing folder or file steers the choice.
  const PathProbe nothing{[](const std::string&) { return false; }, [](const std::string&) { return false; }};
  const DataPaths paths = resolveDataPaths(in, nothing);
  if (base.empty()) {  // POSIX: the XDG rules
    EXPECT_EQ(paths.userFolder, "/home/ann/.config/kov-glide");
    return;
  }
  EXPECT_TRUE(fs::is_directory(pathOf(base))) << base;
  // Compared as paths, so the platform's separators do not matter.
  EXPECT_EQ(pathOf(paths.userFolder), pathOf(base) / "kov-glide");
  // A writable config.ini beside the program still keeps the files there (portable).
  const PathProbe portable{[](const std::string&) { return false; },
                           [](const std::string& p) { return p == "/opt/kov/bin/config.ini"; }};
  // The second probe answers true only for config.ini beside the program, and that alone moves the
  // user folder there.
  EXPECT_EQ(resolveDataPaths(in, portable).userFolder, "/opt/kov/bin");
}

struct Row {
  // Becomes the test's name suffix through the generator below, so it must hold only letters,
  // digits or underscores.
  const char* name;
  void (*run)(Fixture&);
};

class FileModel : public ::testing::TestWithParam<Row> {};

TEST_P(FileModel, OnThisPlatform) {
  Fixture f;
  // Each row runs on its own Fixture.
  GetParam().run(f);
}

// The last argument names each instance after its row, so a failure reports the row instead of an
// index.
INSTANTIATE_TEST_SUITE_P(Rows, FileModel,
                         ::testing::Values(Row{"AFreshFolderIsPrivate", aFreshFolderIsPrivate},
                                           Row{"AFolderOthersCanWriteInIsRefused", aFolderOthersCanWriteInIsRefused},
                                           Row{"AChineseFolderKeepsSettingsAndMacros",
                                               aChineseFolderKeepsSettingsAndMacros},
                                           Row{"AnExclusiveCreateRefusesAnExistingFile",
                                               anExclusiveCreateRefusesAnExistingFile},
                                           Row{"AReplacementIsWholeAndLeavesNoTemporary",
                                               aReplacementIsWholeAndLeavesNoTemporary},
                                           Row{"AReadOnlyFileIsNeverReplaced", aReadOnlyFileIsNeverReplaced},
                                           Row{"ALinkIsReplacedAtItsTarget", aLinkIsReplacedAtItsTarget},
                                           Row{"TheUsersFolderIsThePlatformsOwn", theUsersFolderIsThePlatformsOwn}),
                         [](const ::testing::TestParamInfo<Row>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kov
