/*
 * Runs prepareStartupFiles against real temporary folders. Each test builds a shipped folder
 * holding a factory copy of every name in kUserFileNames, lays out the user folder in some state,
 * calls the function and checks both the returned StartupFiles and the bytes left on disk. The
 * cases cover a missing folder being made and seeded, and damaged settings and macro files being
 * moved aside under a stamped name. They also cover the folder's permissions, a settings file that
 * is a link, and a cut-short two-file change undone from its journal before anything is judged.
 */
#include "core/settings/startup_files.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/settings/change_journal.hpp"

#include "test_support.hpp"

namespace kov {
namespace {

namespace fs = std::filesystem;
using test::readFile;
using test::writeFile;

class StartupFilesTest : public ::testing::Test {
 protected:
  // Only the shipped folder is made here, so every test starts with no user folder unless it
  // creates one itself.
  StartupFilesTest() {
    fs::create_directories(paths.shippedFolder);
    for (const auto name : kUserFileNames) writeFile(paths.shippedFolder + "/" + std::string(name), shipped(name));
  }
  // There are only two contents: config.ini, whose CurConfig=1 names a [Config1] that exists, and
  // an empty macro list for every other name. That is why shipped("Macro_EN.dat") stands for the
  // factory bytes of any macro file.
  static std::string shipped(std::string_view name) {
    return name == "config.ini" ? "[Init]\r\nCurConfig=1\r\nVER_SEL=1\r\n[Config1]\r\nK0=1\r\n"
                                : "[Macros]\r\nmacroNum=0\r\n";
  }
  // The fixed stamp makes the backup names predictable: config.ini is kept as
  // config.ini.damaged-2024-05-01-120000.
  StartupFiles prepare(const std::string& stamp = "2024-05-01-120000") {
    return prepareStartupFiles(paths, files, ini, stamp, fs::file_time_type::clock::now());
  }

  test::TempDir dir;
  // The user folder sits two levels below the temporary directory, so its parent "user" does not
  // exist yet either. The test that puts a file at "user" relies on this.
  DataPaths paths{dir.file("shipped"), dir.file("user/kov-glide")};
  StdFileStore files;
  // Members are initialized in declaration order, so files exists before ini is bound to it.
  IniFiles ini{files};
};

TEST_F(StartupFilesTest, AMissingFolderIsMadeAndSeeded) {
  const StartupFiles result = prepare();
  EXPECT_EQ(result.folder.problem, WriteProblem::None);
  // found reports the state of config.ini as it was before seeding; with no folder that state is
  // Missing.
  EXPECT_EQ(result.found, SettingsFileState::Missing);
  EXPECT_TRUE(result.ready);
  EXPECT_TRUE(result.damagedKeptAs.empty());
  for (const auto name : kUserFileNames) EXPECT_EQ(readFile(paths.userFolder + "/" + std::string(name)), shipped(name));
}

TEST_F(StartupFilesTest, ADamagedSettingsFileIsMovedAsideNeverOverwritten) {
  fs::create_directories(paths.userFolder);
  // CurConfig=3 points at a section the file lacks, which is reported as NoConfigSection.
  // VER_SEL=0 here yields Chinese messages.
  const std::string damaged = "[Init]\r\nCurConfig=3\r\nVER_SEL=0\r\n[Config1]\r\n";  // no [Config3]
  writeFile(paths.configFilePath(), damaged);
  // An earlier backup with the same stamp already exists, so the new one must take the "-2" suffix
  // checked below, and the old one must stay as it was.
  writeFile(paths.configFilePath() + ".damaged-2024-05-01-120000", "an earlier one");

  const StartupFiles result = prepare();
  EXPECT_EQ(result.found, SettingsFileState::NoConfigSection);
  EXPECT_EQ(result.messageLanguage, Language::Chinese) << "the damaged file's own language";
  EXPECT_EQ(result.damagedKeptAs, paths.configFilePath() + ".damaged-2024-05-01-120000-2");
  EXPECT_EQ(readFile(result.damagedKeptAs), damaged);
  EXPECT_EQ(readFile(paths.configFilePath() + ".damaged-2024-05-01-120000"), "an earlier one");
  // The damaged file is replaced by the factory copy, and ready follows from that.
  EXPECT_EQ(readFile(paths.configFilePath()), shipped("config.ini"));
  EXPECT_TRUE(result.ready);
}

TEST_F(StartupFilesTest, AMacroFileThatIsNoMacroFileIsMovedAsideAndTheShippedCopyTakesItsPlace) {
  const struct {
    const char* what;
    std::string content;
  } damages[] = {
      {"random bytes", std::string("\x8F\x00\x13\xFE\xC0 [M\x01\xFF", 11)},
      {"empty", ""},
      {"no [Macros]", "[Macro]\r\nmacroNum=1\r\n"},
      {"negative macroNum", "[Macros]\r\nmacroNum=-2\r\n"},
  };
  // The user folder is rebuilt on every round, so each round's backups carry the bare stamp, with
  // no "-2".
  for (const auto& damage : damages) {
    SCOPED_TRACE(damage.what);
    fs::remove_all(paths.userFolder);
    fs::create_directories(paths.userFolder);
    for (const auto name : kUserFileNames) writeFile(paths.userFolder + "/" + std::string(name), shipped(name));
    // One macro with a single step; this file must come through untouched while the other two are
    // damaged.
    const std::string sound = "[Macros]\r\nmacroNum=1\r\n0=000\r\n";
    writeFile(paths.userMacroFilePath(Language::Chinese), sound);
    for (const std::string& file : {paths.constMacroFilePath(), paths.userMacroFilePath(Language::English)})
      writeFile(file, damage.content);

    const StartupFiles result = prepare();
    EXPECT_TRUE(result.ready);
    // Exactly the two damaged files are reported, in order: the const macro file first, then the
    // English user macro file.
    ASSERT_EQ(result.damagedMacroFiles.size(), 2u);
    for (const auto& kept : result.damagedMacroFiles) {
      EXPECT_EQ(kept.keptAs, kept.file + ".damaged-2024-05-01-120000");
      EXPECT_EQ(readFile(kept.keptAs), damage.content);
      // replaced is true because the factory copy took the damaged file's place after the bytes
      // were kept.
      EXPECT_TRUE(kept.replaced);
      EXPECT_EQ(readFile(kept.file), shipped("Macro_EN.dat"));
    }
    EXPECT_EQ(result.damagedMacroFiles[0].file, paths.constMacroFilePath());
    EXPECT_EQ(result.damagedMacroFiles[1].file, paths.userMacroFilePath(Language::English));
    EXPECT_EQ(readFile(paths.userMacroFilePath(Language::Chinese)), sound) << "a sound file is left alone";
  }
}

TEST_F(StartupFilesTest, WithoutASoundFactoryFileNothingIsReady) {
  fs::remove(paths.shippedFolder + "/config.ini");
  fs::create_directories(paths.userFolder);
  // One hundred zero bytes are reported as NotText. The language cannot be read from them, so
  // messages fall back to English.
  writeFile(paths.configFilePath(), std::string(100, '\0'));
  const StartupFiles result = prepare();
  EXPECT_EQ(result.found, SettingsFileState::NotText);
  EXPECT_EQ(result.messageLanguage, Language::English) << "English when the language cannot be read";
  EXPECT_FALSE(result.ready);
  // The damaged file is still kept aside even though there is no factory copy to put in its place.
  EXPECT_EQ(readFile(result.damagedKeptAs), std::string(100, '\0'));
}

TEST_F(StartupFilesTest, AFolderThatCannotBeMadeIsNamedAndNothingElseHappens) {
  // A plain file where the user folder's parent should be makes creating the folder fail with
  // WriteProblem::Other. The file itself must survive.
  writeFile(dir.file("user"), "a file where the folder should be");
  const StartupFiles result = prepare();
  EXPECT_EQ(result.folder.problem, WriteProblem::Other);
  EXPECT_FALSE(result.folder.detail.empty());
  EXPECT_FALSE(result.ready);
  EXPECT_EQ(readFile(dir.file("user")), "a file where the folder should be");
}

TEST_F(StartupFilesTest, TheFolderIsMadePrivateAndOneOthersCanWriteInIsRefused) {
  using fs::perms;
  struct Case {
    const char* what;
    perms mode;
    bool portable;
    WriteProblem problem;
    perms after;
  };
  // This is mode 0755: readable by all, writable only by the owner.
  const perms shared =
      perms::owner_all | perms::group_read | perms::group_exec | perms::others_read | perms::others_exec;
  // perms::none means the folder is not created beforehand. Folders that are not portable are
  // narrowed to owner_all. A portable folder keeps its mode. Any group or others write bit is
  // refused whether the folder is portable or not, and its mode is left as found.
  const Case cases[] = {
      {"made by the tool", perms::none, false, WriteProblem::None, perms::owner_all},
      {"open to reading", shared, false, WriteProblem::None, perms::owner_all},
      {"a portable installation's", shared, true, WriteProblem::None, shared},
      {"writable by the group", shared | perms::group_write, false, WriteProblem::OthersCanWrite,
       shared | perms::group_write},
      {"writable by all, portable", perms::all, true, WriteProblem::OthersCanWrite, perms::all},
  };
  for (const Case& c : cases) {
    // Each case gets its own temporary directory, so no folder or mode carries over from the
    // previous case.
    test::TempDir scratch;
    DataPaths at{paths.shippedFolder, scratch.file("kov-glide"), c.portable};
    if (c.mode != perms::none) {
      fs::create_directories(at.userFolder);
      fs::permissions(at.userFolder, c.mode);
    }
    const StartupFiles result =
        prepareStartupFiles(at, files, ini, "2024-05-01-120000", fs::file_time_type::clock::now());
    EXPECT_EQ(result.folder.problem, c.problem) << c.what;
    EXPECT_EQ(fs::status(at.userFolder).permissions(), c.after) << c.what;
    // A previous mode is recorded only when the call changed it, which happens only in the
    // non-portable "open to reading" case.
    EXPECT_EQ(result.folderModeBefore.has_value(), c.mode == shared && !c.portable) << c.what;
    EXPECT_EQ(result.ready, c.problem == WriteProblem::None) << c.what;
    if (c.problem != WriteProblem::None) {
      // A refused folder receives no seeded files.
      EXPECT_TRUE(fs::is_empty(at.userFolder)) << c.what << ": nothing written";
    }
  }
}

// A config.ini that is a link leads to the user's real file: a damaged one is kept as its
// target's bytes, and the link stays a link, pointing where it did, so that the file it leads to
// is the one read from now on. One whose target cannot be read at all cannot be kept: nothing of
// it is touched, and nothing is applied.
TEST_F(StartupFilesTest, ALinkedSettingsFileKeepsItsLinkAndItsTargetsBytes) {
  const std::string damaged = "[Init]\r\nCurConfig=3\r\nVER_SEL=1\r\n";  // no [Config3]
  const struct {
    const char* what;
    bool readable;
  } cases[] = {{"a damaged target", true}, {"a target that cannot be read (a folder)", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(paths.userFolder);
    fs::remove_all(dir.file("elsewhere"));
    fs::create_directories(paths.userFolder);
    fs::create_directories(dir.file("elsewhere"));
    const std::string target = dir.file("elsewhere/my-config.ini");
    if (c.readable)
      writeFile(target, damaged);
    else
      fs::create_directories(target);
    // The link is config.ini in the user folder, pointing at the target outside it.
    fs::create_symlink(target, paths.configFilePath());

    const StartupFiles result = prepare();
    ASSERT_TRUE(fs::is_symlink(fs::symlink_status(paths.configFilePath()))) << "the link stays a link";
    EXPECT_EQ(fs::read_symlink(paths.configFilePath()), target);
    if (c.readable) {
      EXPECT_EQ(result.damagedKeptAs, paths.configFilePath() + ".damaged-2024-05-01-120000");
      // The backup is a regular file holding a copy of the bytes, not a second link.
      EXPECT_FALSE(fs::is_symlink(fs::symlink_status(result.damagedKeptAs)));
      EXPECT_EQ(readFile(result.damagedKeptAs), damaged) << "the target's bytes";
      // The factory copy is written through the link, so the target now holds it.
      EXPECT_EQ(readFile(target), shipped("config.ini")) << "the factory file where the link leads";
      EXPECT_TRUE(result.ready);
    } else {
      // Nothing can be kept from the unreadable target, so no backup is named and the run is not
      // ready.
      EXPECT_TRUE(result.damagedKeptAs.empty());
      EXPECT_TRUE(fs::is_directory(target));
      EXPECT_FALSE(result.ready);
    }
  }
}

// A change to two files that a kill cut short is undone before anything is judged: the start
// finds the pair as it was before that change and names the files put back.
TEST_F(StartupFilesTest, AChangeCutShortIsUndoneBeforeTheFilesAreChecked) {
  fs::create_directories(paths.userFolder);
  // The third name in kUserFileNames is used as the macro file of the pair.
  const std::string macros = paths.userFolder + "/" + std::string(kUserFileNames[2]);
  const std::string before = "[Init]\r\nCurConfig=1\r\nVER_SEL=1\r\n[Config1]\r\nK0=1\r\nK3=42\r\n";
  // The macro file was written (one macro fewer), config.ini not yet.
  writeFile(paths.configFilePath(), before);
  // The macro file already holds the new text, one macro fewer, while config.ini still holds its
  // old text.
  writeFile(macros, "[Macros]\r\nmacroNum=1\r\n");
  // The journal lists three entries. The third points into the shipped folder, outside the user's
  // folder, and must be ignored.
  writeFile(changeJournalPath(paths.userFolder),
            ChangeJournal::encode({{macros, true, "[Macros]\r\nmacroNum=2\r\n"},
                                   {paths.configFilePath(), true, before},
                                   {dir.file("shipped/config.ini"), true, "not in the user's folder"}}));
  const StartupFiles result = prepare();
  // Only the two user-folder files are restored and named, in the journal's order.
  EXPECT_EQ(result.changeUndone, (std::vector<std::string>{macros, paths.configFilePath()}));
  EXPECT_EQ(readFile(macros), "[Macros]\r\nmacroNum=2\r\n");
  EXPECT_EQ(readFile(paths.configFilePath()), before);
  EXPECT_EQ(readFile(dir.file("shipped/config.ini")), shipped("config.ini")) << "only the user's folder";
  // The journal is deleted once the files are restored, so the next start has nothing to undo.
  EXPECT_FALSE(fs::exists(changeJournalPath(paths.userFolder)));
  EXPECT_TRUE(result.ready);
  // A second start finds no journal and undoes nothing.
  EXPECT_TRUE(prepare().changeUndone.empty());
}

}  // namespace
}  // namespace kov
