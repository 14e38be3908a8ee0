/*
 * Tests the text form of a macro and the INI-style files that hold many of them. encodeMacroValue
 * turns each byte of a MacroRecord into a three-digit decimal field, with step codes written as
 * virtual keys, and decodeMacroValue reads such text back leniently. The file tests run IniFiles
 * over a real StdFileStore in a temporary directory. A [Macros] section's macroNum gives the count
 * and keys "0", "1" and so on hold one value each; readUserMacroFile, readConstMacroFile,
 * checkMacroFile, writeUserMacroFile and importMacroFile all use that layout. UserMacroFile adds a
 * load and save cycle that keeps a dated copy of a damaged file before writing over it.
 */
#include "core/macros/macro_file.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/macros/user_macro_file.hpp"

#include "test_support.hpp"

namespace kov {
namespace {

using test::readFile;
using test::writeFile;

// Concatenates field the given number of times, for runs of zero fields in expected values.
std::string repeatField(const char* field, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += field;
  return out;
}

// A macro named M1, played once with a repeat count of 1: A down, 30 ms, A up, 30 ms.
MacroRecord m1() {
  MacroRecord r;
  r.setName(u"M1");
  r.setRepeatCount(1);
  r.setStepCount(2);
  r.setStep(0, 4, kStepDown);
  r.setDelay(0, 30);
  r.setStep(1, 4, kStepUp);
  r.setDelay(1, 30);
  return r;
}

// Name bytes 77, 0, 49, 0 plus 36 zero fields fill the 40-byte name; then come mode 0, count 1 low
// byte first, and 2 steps. Unlike the record, the value keeps each step's virtual key, type and
// two delay bytes together: 065, type 1 or 2, 030, 000. The 253 unused steps add 1012 zero fields,
// for 1064 fields or 3192 characters.
const std::string kM1Value = "077000049000" + repeatField("000", 36) + "000001000002" +
                             "065001030000"
                             "065002030000" +
                             repeatField("000", 253 * 4);

TEST(MacroValue, EncodesFieldsInterleavedWithVirtualKeys) {
  // Guards the hand-built constant before comparing against it.
  ASSERT_EQ(kM1Value.size(), kMacroValueChars);
  EXPECT_EQ(encodeMacroValue(m1()), kM1Value);
  EXPECT_EQ(decodeMacroValue(kM1Value), m1());
}

TEST(MacroValue, DecodesLenientlyWithoutEverReadingPastTheValue) {
  // Name bytes: "255", "-01" and " 7x" are one byte each; "abc" is no number.
  const MacroRecord fields = decodeMacroValue("255-01 7xabc");
  EXPECT_EQ(fields.bytes[0], 0xFF);
  // -1 keeps its low 8 bits, 0xFF, just as 256 below keeps 0.
  EXPECT_EQ(fields.bytes[1], 0xFF);
  // The leading space and the trailing x do not stop the 7 from being read.
  EXPECT_EQ(fields.bytes[2], 7);
  EXPECT_EQ(fields.bytes[3], 0);
  EXPECT_EQ(decodeMacroValue("256").bytes[0], 0);  // low 8 bits

  // A short value leaves the rest 0, even a field cut in the middle.
  EXPECT_EQ(decodeMacroValue(kM1Value.substr(0, 44 * 3 + 2)).stepCode(0), virtualKeyToKeyCode(6));
  EXPECT_EQ(decodeMacroValue(kM1Value.substr(0, 44 * 3 + 2)).stepType(0), 0);
  EXPECT_EQ(decodeMacroValue(""), MacroRecord{});

  // Characters past the value's length are ignored.
  EXPECT_EQ(decodeMacroValue(kM1Value + std::string(10000, '9')), m1());

  // A non-ASCII character takes one position and is no digit.
  const MacroRecord wide = decodeMacroValue(
      "中12"
      "034");
  // Field 0 is "中12", which starts with no digit and reads as 0; field 1 is "034".
  EXPECT_EQ(wide.bytes[0], 0);
  EXPECT_EQ(wide.bytes[1], 34);
  // Bytes that are neither valid characters nor digits decode to an all-zero record, however long
  // the input.
  EXPECT_EQ(decodeMacroValue(std::string(10000, '\xFF')), MacroRecord{});
}

class MacroFileTest : public ::testing::Test {
 protected:
  test::TempDir dir;
  std::string path = dir.file("Macro_EN.dat");
  StdFileStore files;
  IniFiles ini{files};
  MacroStore store;

  // Writes macroNum exactly as given, then keys 0 to keys−1 holding m1 with repeat count 100 plus
  // the key, so each slot shows which key filled it.
  void writeMacroFile(const std::string& count, int keys) {
    std::string text = "[Macros]\r\nmacroNum=" + count + "\r\n";
    for (int i = 0; i < keys; ++i) {
      MacroRecord r = m1();
      r.setRepeatCount(static_cast<std::uint16_t>(100 + i));
      text += std::to_string(i) + "=" + encodeMacroValue(r) + "\r\n";
    }
    writeFile(path, text);
  }
};

TEST_F(MacroFileTest, MacroNumSetsTheCountWithinTheSlotsThatExist) {
  // 14 keys are always written. User slots cap the count at 12 and const slots at 8, and
  // currentIndex is the last user slot filled. For example, "123" is read as 12, giving 12 and 8,
  // and " 2" reads as 2.
  const struct {
    std::string macroNum;
    int userCount;
    int currentIndex;
    int constCount;
  } cases[] = {
      {"0", 0, 0, 0},    {"3", 3, 2, 3},  {"123", 12, 11, 8},  // only two characters are read
      {"40", 12, 11, 8}, {" 2", 2, 1, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("macroNum=" + c.macroNum);
    writeMacroFile(c.macroNum, 14);
    // A fresh store per case keeps counts from one case out of the next.
    MacroStore s;
    EXPECT_EQ(readUserMacroFile(ini, path, s).status, MacroFileStatus::Read);
    EXPECT_EQ(s.userMacroCount, c.userCount);
    EXPECT_EQ(s.currentMacroIndex, c.currentIndex);
    for (int i = 0; i < c.userCount; ++i)
      EXPECT_EQ(s.userMacros.at(static_cast<std::size_t>(i)).repeatCount(), 100 + i);
    EXPECT_EQ(readConstMacroFile(ini, path, s).status, MacroFileStatus::Read);
    EXPECT_EQ(s.constMacroCount, c.constCount);
    for (int i = 0; i < c.constCount; ++i)
      EXPECT_EQ(s.constMacros.at(static_cast<std::size_t>(i)).repeatCount(), 100 + i);
    // Neither reader writes into the blank record.
    EXPECT_EQ(s.blankMacro, MacroRecord{});
  }
}

TEST_F(MacroFileTest, AFileThatIsNoMacroFileIsUnreadableAndGivesNoMacro) {
  std::string random;
  // Deterministic byte noise, the same on every run.
  for (int i = 0; i < 3000; ++i) random += static_cast<char>((i * 7919 + 13) % 256);
  const struct {
    const char* what;
    std::string content;
  } cases[] = {
      {"random bytes", random},
      {"empty", ""},
      {"no [Macros]", "[Other]\r\nmacroNum=2\r\n0=" + kM1Value + "\r\n"},
      {"negative macroNum", "[Macros]\r\nmacroNum=-5\r\n0=" + kM1Value + "\r\n"},
      {"macroNum not a number", "[Macros]\r\nmacroNum=x\r\n"},
      {"no macroNum", "[Macros]\r\n0=" + kM1Value + "\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    writeFile(path, c.content);
    MacroStore s;
    // Nonzero counts beforehand show that a failed read sets them to 0.
    s.userMacroCount = 3;
    s.constMacroCount = 3;
    EXPECT_EQ(checkMacroFile(ini, path), MacroFileStatus::Unreadable);
    EXPECT_EQ(readUserMacroFile(ini, path, s).status, MacroFileStatus::Unreadable);
    EXPECT_EQ(s.userMacroCount, 0);
    EXPECT_EQ(readConstMacroFile(ini, path, s).status, MacroFileStatus::Unreadable);
    EXPECT_EQ(s.constMacroCount, 0);
  }
  writeMacroFile("0", 0);
  EXPECT_EQ(checkMacroFile(ini, path), MacroFileStatus::Read) << "no macros is a sound file";
}

TEST_F(MacroFileTest, UnreadableRecordsNeverShiftTheMacrosAfterThemAndSlotsBeyondTheCountKeepTheirContent) {
  store.userMacros[2] = m1();
  store.userMacros[5] = m1();
  // Key "1" is missing, key "2" is cut short, key "3" is binary: only 0 and 4 can be read.
  writeMacroFile("5", 5);
  std::string text = readFile(path);
  // Returns where key i's "i=" text starts, just past the CRLF before it, and its length up to the
  // next CRLF.
  const auto line = [&text](int i) {
    const auto at = text.find("\r\n" + std::to_string(i) + "=") + 2;
    return std::pair{at, text.find("\r\n", at) - at};
  };
  auto [at3, length3] = line(3);
  // Keeps "3=" and replaces the value with a full-length run of 0x01 bytes.
  text.replace(at3 + 2, length3 - 2, std::string(kMacroValueChars, '\x01'));
  auto [at2, length2] = line(2);
  // Key 2 keeps only its first 600 characters.
  text.replace(at2, length2, "2=" + encodeMacroValue(m1()).substr(0, 600));
  auto [at1, length1] = line(1);
  // Removes key 1 together with its CRLF.
  text.erase(at1, length1 + 2);
  writeFile(path, text);

  const MacroFileRead read = readUserMacroFile(ini, path, store);
  EXPECT_EQ(read.status, MacroFileStatus::Damaged);
  // Keys 1, 2 and 3 are skipped; keys 0 and 4 load.
  EXPECT_EQ(read.skipped, 3);
  // Macro 4 keeps its slot (buttons name macros by slot); the unreadable ones before it are
  // empty, named stand-ins, never blank rows.
  ASSERT_EQ(store.userMacroCount, 5);
  EXPECT_EQ(store.userMacros[0].repeatCount(), 100);
  for (int i = 1; i <= 3; ++i) {
    EXPECT_EQ(store.userMacros[i].nameUtf8(), "(damaged)");
    EXPECT_EQ(store.userMacros[i].stepCount(), 0);
  }
  EXPECT_EQ(store.userMacros[4].repeatCount(), 104);
  EXPECT_EQ(store.currentMacroIndex, 4);
  // Slot 5 lies beyond the count of 5 and still holds what was put there.
  EXPECT_EQ(store.userMacros[5], m1());
}

TEST_F(MacroFileTest, AMissingFileIsReportedAndHoldsNoMacro) {
  store.userMacroCount = 4;
  store.currentMacroIndex = 3;
  store.userMacros[0] = m1();
  EXPECT_EQ(readUserMacroFile(ini, dir.file("absent.dat"), store).status, MacroFileStatus::Missing);
  EXPECT_EQ(store.userMacroCount, 0);
  EXPECT_EQ(store.currentMacroIndex, 0);
  // Only the counts are reset; slot contents stay.
  EXPECT_EQ(store.userMacros[0], m1());
}

TEST_F(MacroFileTest, SurvivesGarbageFiles) {
  // LF line ends, key 0 a run of 10000 sevens and key 1 invalid UTF-8.
  std::string garbage = "[Macros]\nmacroNum=2\n0=" + std::string(10000, '7') + "\n1=\xC3\x28\xE4\xB8\n";
  for (int i = 0; i < 5000; ++i) garbage += static_cast<char>((i * 7919) % 256);
  writeFile(path, garbage);
  const MacroFileRead read = readUserMacroFile(ini, path, store);
  EXPECT_EQ(read.status, MacroFileStatus::Damaged);
  EXPECT_EQ(read.skipped, 1);
  EXPECT_EQ(store.userMacroCount, 1);
  // Field 43 reads "777", and 777 & 0xFF is 9.
  EXPECT_EQ(store.userMacros[0].stepCount(), 777 & 0xFF);  // odd but whole: read leniently

  // One byte over IniFiles::kMaxFileBytes makes the whole file unreadable.
  writeFile(path, std::string(IniFiles::kMaxFileBytes + 1, '7'));
  EXPECT_EQ(readUserMacroFile(ini, path, store).status, MacroFileStatus::Unreadable);
  EXPECT_EQ(store.userMacroCount, 0);
}

TEST_F(MacroFileTest, ExportWritesExactlyTheCountAndOneKeyPerMacro) {
  store.userMacros[0] = m1();
  store.userMacros[1].setNameUtf8("第二");
  store.userMacros[2] = m1();  // not in use
  store.userMacroCount = 2;
  const std::string exported = dir.file("export.dat");
  ASSERT_TRUE(writeUserMacroFile(ini, exported, store));
  // Exactly macroNum and one key per macro in use, CRLF line ends; slot 2 is not written.
  EXPECT_EQ(readFile(exported),
            "[Macros]\r\nmacroNum=2\r\n0=" + kM1Value + "\r\n1=" + encodeMacroValue(store.userMacros[1]) + "\r\n");

  // Writing a shorter list leaves the higher keys; readers stop at macroNum.
  store.userMacroCount = 1;
  ASSERT_TRUE(writeUserMacroFile(ini, exported, store));
  EXPECT_EQ(ini.getString(exported, "Macros", "macroNum", 3), "1");
  // Key 1 is still present from the first export.
  EXPECT_FALSE(ini.getString(exported, "Macros", "1", 3193).empty());
  MacroStore imported;
  EXPECT_EQ(readUserMacroFile(ini, exported, imported).status, MacroFileStatus::Read);
  EXPECT_EQ(imported.userMacroCount, 1);
  // Key 1 lies past macroNum and is never loaded.
  EXPECT_EQ(imported.userMacros[1], MacroRecord{});
}

TEST_F(MacroFileTest, EveryKeyWithAVirtualKeyAndEveryMouseButtonSurvivesARoundTrip) {
  MacroRecord& r = store.userMacros[0];
  r.setName(u"全部按键 all keys");
  r.setRepeatMode(1);
  r.setRepeatCount(65535);
  int k = 0;
  for (int code = 0; code < 256; ++code) {
    const auto c = static_cast<KeyCode>(code);
    // A code has a virtual key exactly when conversion changes it.
    const bool hasVirtualKey = keyCodeToVirtualKey(c) != c;
    // Mouse codes have no virtual key but must survive the trip too.
    const bool mouseButton = code >= kKeyMouseLeft && code <= kKeyMouseMiddle;
    if (!hasVirtualKey && !mouseButton) continue;
    r.setStep(k, c, k % 2 == 0 ? kStepDown : kStepUp);
    r.setDelay(k, static_cast<std::uint16_t>(k * 257));  // both delay bytes vary
    ++k;
  }
  // 124 codes qualify; a change to the key table changes this count.
  ASSERT_EQ(k, 124);
  r.setStepCount(static_cast<std::uint8_t>(k));
  store.userMacroCount = 1;

  ASSERT_TRUE(writeUserMacroFile(ini, path, store));
  MacroStore reread;
  EXPECT_EQ(readUserMacroFile(ini, path, reread).status, MacroFileStatus::Read);
  EXPECT_EQ(reread.userMacros[0], r);
}

TEST_F(MacroFileTest, MenuKeyHasNoVirtualKeyAndComesBackAsF7) {
  store.userMacros[0].setStep(0, 118, kStepDown);
  store.userMacros[0].setStepCount(1);
  store.userMacroCount = 1;
  ASSERT_TRUE(writeUserMacroFile(ini, path, store));
  // Field 44 is step 0's code position and holds 118 unchanged.
  EXPECT_EQ(ini.getString(path, "Macros", "0", 3193).substr(44 * 3, 3), "118");
  MacroStore reread;
  EXPECT_EQ(readUserMacroFile(ini, path, reread).status, MacroFileStatus::Read);
  EXPECT_EQ(reread.userMacros[0].stepCode(0), 64);
  EXPECT_EQ(keyCodeName(64), "F7");
}

TEST_F(MacroFileTest, AnImportIsTakenWholeOrNotAtAll) {
  writeMacroFile("3", 3);
  const std::string whole = readFile(path);
  const std::string picked = dir.file("picked.dat");
  store.userMacros[0] = m1();
  store.userMacroCount = 1;
  const struct {
    std::string content;
    ImportResult result;
  } cases[] = {
      {whole.substr(0, whole.size() - 100), ImportResult::Incomplete},    // the last macro cut short
      {whole.substr(0, whole.find("\r\n2=")), ImportResult::Incomplete},  // the last macro missing
      {"[Macros]\r\n0=" + kM1Value + "\r\n", ImportResult::NoContent},    // no macroNum
      {"[Macros]\r\nmacroNum=-1\r\n0=" + kM1Value + "\r\n", ImportResult::NoContent},
      {"[Macros]\r\nmacroNum=\r\n0=" + kM1Value + "\r\n", ImportResult::NoContent},
      {"[Macros]\r\nmacroNum=none\r\n", ImportResult::NoContent},
      {"[Config7]\r\nK0=1\r\n", ImportResult::NoContent},
      {whole + std::string(40, '\0'), ImportResult::NotText},
      {whole + std::string(kMaxImportBytes, ';'), ImportResult::TooLarge},
  };
  // Each refused import leaves the store as it was: one macro, m1.
  for (const auto& c : cases) {
    writeFile(picked, c.content);
    EXPECT_EQ(importMacroFile(ini, picked, store), c.result) << c.content.substr(0, 40);
    EXPECT_EQ(store.userMacroCount, 1);
    EXPECT_EQ(store.userMacros[0], m1());
  }
  EXPECT_EQ(importMacroFile(ini, dir.file("absent.dat"), store), ImportResult::FileMissing);
  EXPECT_EQ(store.userMacroCount, 1);

  writeFile(picked, whole);
  // A complete file replaces the store's user macros.
  EXPECT_EQ(importMacroFile(ini, picked, store), ImportResult::Loaded);
  EXPECT_EQ(store.userMacroCount, 3);
  EXPECT_EQ(store.userMacros[2].repeatCount(), 102);
}

// The real file store, whose writes fail on demand.
class FailingStore : public StdFileStore {
 public:
  [[nodiscard]] WriteCheck replace(const std::string& path, std::string_view bytes) override {
    // Reports a full disk and writes nothing while fail is set.
    if (fail) return {WriteProblem::Full, {}};
    return StdFileStore::replace(path, bytes);
  }
  bool fail = false;
};

TEST(UserMacroFile, ADamagedFileIsRewrittenOnlyOnceACopyOfItIsKept) {
  test::TempDir dir;
  FailingStore files;
  IniFiles ini{files};
  MacroStore store;
  const std::string path = dir.file("Macro_EN.dat");
  const std::string damaged = "[Macros]\r\nmacroNum=2\r\n0=" + kM1Value + "\r\n1=0770";
  writeFile(path, damaged);

  // No copy can be made: the file is left as it is, and what could be read is unsaved work.
  files.fail = true;
  UserMacroFile file;
  // The last argument names the copy of a damaged file.
  const UserMacroFile::Loaded loaded = file.load(ini, path, store, "2024-05-01-120000");
  EXPECT_EQ(loaded.read.status, MacroFileStatus::Damaged);
  EXPECT_EQ(loaded.read.skipped, 1);
  // An empty keptAs means no copy was made.
  EXPECT_EQ(loaded.keptAs, "");
  EXPECT_FALSE(loaded.rewritten);
  EXPECT_EQ(store.userMacroCount, 1);
  // The one readable macro is in the store but not yet on disk.
  EXPECT_TRUE(file.unsaved(store));
  // Saving needs the copy first, so it fails and the file stays as it was.
  EXPECT_FALSE(file.save(ini, store));
  EXPECT_EQ(readFile(path), damaged);

  files.fail = false;
  ASSERT_TRUE(file.save(ini, store));
  const std::string copy = path + ".damaged-2024-05-01-120000";
  EXPECT_EQ(readFile(copy), damaged);
  // Key 1 is past macroNum=1 and is left in place, now ended with a CRLF.
  EXPECT_EQ(readFile(path), "[Macros]\r\nmacroNum=1\r\n0=" + kM1Value + "\r\n1=0770\r\n");
  EXPECT_FALSE(file.unsaved(store));

  // Later saves leave the copy alone.
  store.userMacros[0].setRepeatCount(9);
  EXPECT_TRUE(file.unsaved(store));
  ASSERT_TRUE(file.save(ini, store));
  EXPECT_EQ(readFile(copy), damaged);
  // The directory holds only the file and one copy.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 2);
}

TEST(UserMacroFile, AFileThatIsNoMacroFileIsKeptAsideAndWrittenAfresh) {
  test::TempDir dir;
  FailingStore files;
  IniFiles ini{files};
  MacroStore store;
  const std::string path = dir.file("Macro_EN.dat");
  const std::string damaged = "[Macros]\r\nmacroNum=-3\r\n0=" + kM1Value + "\r\nnoise\r\n";
  writeFile(path, damaged);

  UserMacroFile file;
  const UserMacroFile::Loaded loaded = file.load(ini, path, store, "2024-05-01-120000");
  EXPECT_EQ(loaded.read.status, MacroFileStatus::Unreadable);
  // An unreadable file is copied aside during load, without waiting for a save.
  EXPECT_EQ(loaded.keptAs, path + ".damaged-2024-05-01-120000");
  EXPECT_TRUE(loaded.rewritten);
  EXPECT_EQ(readFile(loaded.keptAs), damaged);
  // The fresh file lists no macros.
  EXPECT_EQ(readFile(path), "[Macros]\r\nmacroNum=0\r\n") << "nothing of the damaged file stays";
  EXPECT_EQ(store.userMacroCount, 0);

  // Loading a sound file afterwards is quiet and leaves the copy alone.
  store.userMacros[0] = m1();
  store.userMacroCount = 1;
  ASSERT_TRUE(file.save(ini, store));
  // A sound file needs no copy, so the new timestamp is never used.
  EXPECT_EQ(file.load(ini, path, store, "2024-05-02-120000").read.status, MacroFileStatus::Read);
  EXPECT_EQ(readFile(loaded.keptAs), damaged);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 2);
}

}  // namespace
}  // namespace kov
