/*
 * Tests IniFiles on real files (StdFileStore) in a temporary folder. Reading follows profile
 * rules: names match without case, the first section of a name wins, and the buffer size truncates
 * the value. Writing edits the file in place while keeping foreign lines, each line's own ending
 * and the encoding's BOM. Writes that would add lines are refused, as are oversized files and
 * targets that cannot be read. Each test writes the starting bytes by hand and checks both
 * getString results and the raw bytes on disk.
 */
#include "core/common/ini_file.hpp"

#include <gtest/gtest.h>

#include "test_support.hpp"

namespace kov {
namespace {

using test::readFile;
using test::writeFile;

// Each test gets a fresh temporary folder, and ini writes through store, which is declared before
// it so it is built first.
class IniFilesTest : public ::testing::Test {
 protected:
  test::TempDir dir;
  std::string path = dir.file("test.ini");
  StdFileStore store;
  IniFiles ini{store};
};

TEST_F(IniFilesTest, ReadsWithTheProfileRules) {
  // The file holds, in order: a comment, a padded value, a value holding '=', a duplicate key, a
  // line without '=', and a second section named [Config1] that differs only in case from
  // [config1].
  writeFile(path,
            "; a comment\r\n[Init]\r\nCurConfig = 3 \r\nname=a=b\r\n[config1]\r\nK0=20000\r\nK0=5\r\n"
            "noequals\r\n[Config1]\r\nK1=9\r\n");
  EXPECT_EQ(ini.getString(path, "INIT", "curconfig", 5), "3");
  EXPECT_EQ(ini.getString(path, "Init", "name", 260), "a=b");  // after the first '='
  // The buffer size counts a terminator: "20000" with size 5 keeps "2000". The first K0 wins over
  // the later K0=5.
  EXPECT_EQ(ini.getString(path, "Config1", "K0", 5), "2000");  // buffer of 5 keeps 4 characters
  EXPECT_EQ(ini.getString(path, "Config1", "K1", 5), "");      // first section of a name wins
  EXPECT_EQ(ini.getString(path, "Config1", "noequals", 5), "");
  EXPECT_EQ(ini.getString(path, "Missing", "K0", 5), "");
  EXPECT_EQ(ini.getString(dir.file("absent.ini"), "Init", "CurConfig", 5), "");
}

// The expected bytes show the existing key replaced in place with its original spelling. The new
// key goes at the end of [Init] before its blank line, the new section goes at the end of the
// file, and the file's LF line ends are kept.
TEST_F(IniFilesTest, WritesInPlaceAppendsAndKeepsForeignLines) {
  writeFile(path, "# keep me\n[Init]\nCurConfig=1\n\n[Other]\nx=1\n; note\n\n");
  ASSERT_TRUE(ini.setString(path, "init", "CURCONFIG", "4"));
  ASSERT_TRUE(ini.setString(path, "Init", "VER_SEL", "1"));
  ASSERT_TRUE(ini.setString(path, "Config2", "K0", "7"));
  EXPECT_EQ(readFile(path), "# keep me\n[Init]\nCurConfig=4\nVER_SEL=1\n\n[Other]\nx=1\n; note\n\n[Config2]\nK0=7\n");
}

TEST_F(IniFilesTest, CreatesAMissingFileWithWindowsLineEnds) {
  // A file that does not exist is created with CR LF line ends.
  ASSERT_TRUE(ini.setStrings(path, "Config7", {{"K0", "1"}, {"K1", "2"}}));
  EXPECT_EQ(readFile(path), "[Config7]\r\nK0=1\r\nK1=2\r\n");
}

TEST_F(IniFilesTest, ReadsUtf8BomAndUtf16AndWritesUtf8) {
  writeFile(path, "\xEF\xBB\xBF[Init]\r\nVER_SEL=1\r\n");
  EXPECT_EQ(ini.getString(path, "Init", "VER_SEL", 5), "1");
  ASSERT_TRUE(ini.setString(path, "Init", "VER_SEL", "0"));
  // A UTF-8 file keeps its BOM when rewritten.
  EXPECT_EQ(readFile(path), "\xEF\xBB\xBF[Init]\r\nVER_SEL=0\r\n");

  std::string utf16 = "\xFF\xFE";
  // UTF-16LE with a BOM: each ASCII character is followed by a zero byte.
  for (char c : std::string("[Names]\r\n1=")) utf16 += std::string{c, '\0'};
  utf16 += std::string("\x2D\x4E\x87\x65", 4);  // 中文
  writeFile(path, utf16);
  EXPECT_EQ(ini.getString(path, "Names", "1", 260), "中文");
  ASSERT_TRUE(ini.setString(path, "Names", "2", "x"));
  // After the write the file is UTF-8 without a BOM, with CR LF line ends.
  EXPECT_EQ(readFile(path), "[Names]\r\n1=中文\r\n2=x\r\n");
}

TEST_F(IniFilesTest, EveryLineKeepsItsOwnEndingAcrossSaves) {
  // A file whose first line break is a bare LF once lost one CR of a line ending in several at
  // every save ("v\r\r\r" became "v\r\r", then "v\r", then "v").
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"minimal", std::string("\n\r\r")},
      {"several CRs after an LF first line", "[A]\nk=v\r\r\r\nx=1\n"},
      {"CR LF first, LF later", "[A]\r\nk=v\r\r\r\nx=1\n"},
      {"lone CR at the end", "[A]\nk=v\r"},
  };
  // For each case the value of k is read, then the same key is saved twice. The second save must
  // leave the file byte for byte as the first one did, and k must read the same as before.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    writeFile(path, c.bytes);
    const std::string value = ini.getString(path, "A", "k", 260);
    ASSERT_TRUE(ini.setString(path, "B", "n", "1"));
    const std::string once = readFile(path);
    ASSERT_TRUE(ini.setString(path, "B", "n", "1"));
    EXPECT_EQ(readFile(path), once) << "a second save changed the file";
    EXPECT_EQ(ini.getString(path, "A", "k", 260), value);
  }
  // A UTF-16 file whose text begins with a second BOM: written as UTF-8, the character stays text.
  writeFile(path, std::string("\xFF\xFE\xFF\xFE[\0A\0]\0\n\0k\0=\0\x31\0\n\0", 18));
  ASSERT_TRUE(ini.setString(path, "B", "n", "1"));
  EXPECT_EQ(ini.getString(path, "A", "k", 260), "") << "[A] is not a section: U+FEFF stands before it";
  const std::string once = readFile(path);
  ASSERT_TRUE(ini.setString(path, "B", "n", "1"));
  EXPECT_EQ(readFile(path), once);

  writeFile(path, "[A]\nk=v\r\r\r\nx=1\n");
  // Replacing x leaves k's line, with its three CRs and the LF ends, untouched.
  ASSERT_TRUE(ini.setString(path, "A", "x", "2"));
  EXPECT_EQ(readFile(path), "[A]\nk=v\r\r\r\nx=2\n");
}

TEST_F(IniFilesTest, RefusesValuesThatWouldInjectLines) {
  // Each call adds a line break, a ']', a '=', a comment start or a section header to a name or
  // value, and each is refused. The file stays byte for byte as written.
  writeFile(path, "[A]\nk=1\n");
  EXPECT_FALSE(ini.setString(path, "A", "k", "2\n[B]"));
  EXPECT_FALSE(ini.setString(path, "A]x", "k", "2"));
  EXPECT_FALSE(ini.setString(path, "A", "k=j", "2"));
  EXPECT_FALSE(ini.setString(path, "A", "; k", "2"));
  EXPECT_FALSE(ini.setString(path, "A", "[B]", "2"));
  EXPECT_EQ(readFile(path), "[A]\nk=1\n");
}

TEST_F(IniFilesTest, SurvivesGarbageAndNeverRewritesAnOversizedFile) {
  std::string garbage;
  // 70000 pseudo-random bytes, spread by multiplying by 7919, with every byte value occurring.
  for (int i = 0; i < 70000; ++i) garbage += static_cast<char>((i * 7919) % 256);
  writeFile(path, "[A]\nk=" + std::string(10000, '9') + "\n" + garbage);
  // The value is 10000 digits long, and reads are cut to the buffer size minus one: 4 digits, then
  // 259 characters.
  EXPECT_EQ(ini.getString(path, "A", "k", 5), "9999");
  EXPECT_EQ(ini.getString(path, "A", "k", 260).size(), 259u);
  EXPECT_TRUE(ini.setString(path, "A", "k", "1"));

  // A file one byte over kMaxFileBytes reads as empty, is refused for writing, and keeps its size.
  const std::string big(IniFiles::kMaxFileBytes + 1, 'x');
  writeFile(path, big);
  EXPECT_EQ(ini.getString(path, "A", "k", 5), "");
  EXPECT_FALSE(ini.setString(path, "A", "k", "1"));
  EXPECT_EQ(std::filesystem::file_size(path), big.size());
}

TEST_F(IniFilesTest, EveryOperationSeesTheFileAsItIsNow) {
  // Every call reads the file again, so an edit made in between by writeFile is seen by the next
  // read.
  ASSERT_TRUE(ini.setString(path, "Init", "CurConfig", "1"));
  writeFile(path, "[Init]\nCurConfig=5\n");  // edited by hand in between
  EXPECT_EQ(ini.getString(path, "Init", "CurConfig", 5), "5");
}

TEST_F(IniFilesTest, AFailedReplacementLeavesTheFileAndNoTemporary) {
  writeFile(path, "[A]\nk=1\n");
  // A folder that is read-only for its owner makes the replacement fail. Permissions are restored
  // before any assertion, so the folder can still be removed.
  std::filesystem::permissions(dir.path(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  const WriteCheck written = ini.setString(path, "A", "k", "2");
  std::filesystem::permissions(dir.path(), std::filesystem::perms::owner_all);
  if (written) GTEST_SKIP() << "running with permission to write anywhere (root)";
  EXPECT_EQ(written.problem, WriteProblem::NoPermission) << "the failing call's own reason";
  EXPECT_EQ(readFile(path), "[A]\nk=1\n");
  // The original file is the only entry left, so no temporary file remains behind.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

}  // namespace
}  // namespace kov

namespace kov {
namespace {

TEST_F(IniFilesTest, NeverReplacesWhatItCouldNotRead) {
  // A folder where the file should be: unreadable as a file, so it must not be replaced.
  std::filesystem::create_directory(path);
  // A folder stands where the file should be, so the call must fail without touching the folder's
  // contents.
  test::writeFile(path + "/inside", "x");
  EXPECT_FALSE(ini.setString(path, "A", "k", "1"));
  EXPECT_EQ(test::readFile(path + "/inside"), "x");

  const std::string nowhere = dir.file("missing/folder/x.ini");
  EXPECT_FALSE(ini.setString(nowhere, "A", "k", "1"));
  // A path whose parent folders are missing is refused, and those folders are not created.
  EXPECT_FALSE(std::filesystem::exists(dir.file("missing")));
}

}  // namespace
}  // namespace kov
