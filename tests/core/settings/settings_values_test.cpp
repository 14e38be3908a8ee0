/*
 * Tests how profile sections are completed, kept within range and imported, each on a throwaway
 * settings file in a temporary folder. loadProfile fills any key a section lacks from that
 * profile's factory values, copies the file aside as config.ini.damaged-<stamp> and writes the
 * section back whole, so the next load finds nothing to do. keepWithinSettableRange moves each
 * value the window cannot set to the nearest one it can and names the keys it moved, while
 * importSettings refuses such a file outright. Settings are compared through sectionText, which
 * saves them and returns the bytes, so two settings match when every written key matches.
 */
#include "core/settings/settings_values.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "test_support.hpp"

namespace kov {
namespace {

namespace fs = std::filesystem;
using test::readFile;
using test::writeFile;
using Keys = std::vector<std::string_view>;

// The shipped file's section, as lines without line endings.
std::string shippedSection(const std::string& name) {
  const std::string text = readFile(KOV_RES_DIR "/config.ini");
  // The result runs from the "[name]" header up to the next header, or to the end of the file when
  // the section is last.
  const auto start = text.find("[" + name + "]");
  // Searching from start + 1 skips the header's own bracket, and end + 1 - start keeps the newline
  // that ends the section, so tests can append lines straight after it.
  const auto end = text.find("\n[", start + 1);
  return text.substr(start, end == std::string::npos ? std::string::npos : end + 1 - start);
}

// Every key the store writes, with its value, in order.
std::string sectionText(const MouseSettings& s) {
  // Each call saves into its own temporary folder as profile 1, so the text depends only on the
  // settings passed in and never on the fixture's file.
  test::TempDir dir;
  StdFileStore store;
  IniFiles ini{store};
  EXPECT_TRUE(saveSettings(ini, dir.file("x.ini"), 1, s));
  return readFile(dir.file("x.ini"));
}

class SettingsValuesTest : public ::testing::Test {
 protected:
  test::TempDir dir;
  std::string config = dir.file("config.ini");
  StdFileStore store;
  IniFiles ini{store};
  // Factory values come from the user's file first, then the shipped file; English selects
  // CfgReset_EN5 for profile 5, as the factory test below shows.
  FactorySource source{config, KOV_RES_DIR "/config.ini", Language::English};
  MouseSettings s;

  // Finds the copies loadProfile made of the settings file by their "config.ini.damaged-" prefix.
  std::vector<fs::path> backups() const {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(dir.path()))
      if (entry.path().filename().string().starts_with("config.ini.damaged-")) found.push_back(entry.path());
    return found;
  }
};

// The third and fourth arguments of loadProfile are the section and the profile whose factory
// values fill its gaps; they are equal in every case here.
TEST_F(SettingsValuesTest, ASectionThatLacksKeysTakesItsProfilesFactoryValuesAndIsKeptAndWrittenWhole) {
  const std::string config3 = shippedSection("Config3");
  const std::string head = "[Init]\nCurConfig=3\nVER_SEL=1\n";
  const struct {
    const char* what;
    std::string file;
    std::int32_t profile;
    Keys missing;
    std::function<void(const MouseSettings&)> check;  // values the file did hold
  } cases[] = {
      {"an empty section", head + "[Config3]\n", 3, {}, {}},
      {"no section at all", head + "[Config2]\nK0=1\n", 3, {}, {}},
      {"only the button keys",
       head + "[Config3]\nK0=1\nK1=3\nK2=2\nK3=41\nK4=42\nK5=6\n",
       3,
       {"DPI_LEVEL", "WHEEL_STATUS", "MACRO_MODE2", "DPI_SET0", "DPI_SET_EN0", "DPI_SET1", "DPI_SET_EN1", "DPI_SET2",
        "DPI_SET_EN2", "DPI_SET3", "DPI_SET_EN3", "LED_STATUS", "DPI_SPEED", "WHEEL_SPEED", "USB_SPEED", "FIRE_TIME"},
       [](const MouseSettings& m) {
         EXPECT_EQ(m.buttonFunction[1], 3);
         EXPECT_EQ(m.buttonFunction[3], 41);
       }},
      {"a file cut short",
       head + config3.substr(0, config3.find("DPI_SET_EN2")),
       3,
       {"DPI_SET_EN2", "DPI_SET3", "DPI_SET_EN3", "LED_STATUS", "DPI_SPEED", "WHEEL_SPEED", "USB_SPEED", "FIRE_TIME"},
       {}},
      {"a duplicate header whose first copy is short",
       head + "[Config3]\nK0=1\nFIRE_TIME=120\n" + config3,
       3,
       {},
       [](const MouseSettings& m) { EXPECT_EQ(m.fireTime, 120); }},
      {"a stray header inside",
       head + "[Config3]\nK0=1\nK1=2\nK2=3\nK3=16\n[[[]]]\nK4=15\n",
       3,
       {},
       [](const MouseSettings& m) { EXPECT_EQ(m.buttonFunction[3], 16); }},
      {"profile 1: the built-in defaults", head + "[Config1]\nK0=1\nK1=2\n", 1, {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Copies left by an earlier case are removed so the count of one below refers to this case
    // alone.
    for (const auto& b : backups()) fs::remove(b);
    writeFile(config, c.file);
    const ProfileLoad load = loadProfile(ini, source, c.profile, c.profile, "2026-01-02-030405", s);
    // Every case lacks some key; an exact list is checked only where one is given, in the order
    // the store writes keys.
    EXPECT_FALSE(load.missingKeys.empty());
    if (!c.missing.empty()) {
      EXPECT_EQ(load.missingKeys, c.missing);
    }
    // Each missing key holds the factory value (the shipped factory section; the built-in
    // defaults for profile 1); the ones the file held stay.
    MouseSettings defaults;
    restoreBuiltInDefaults(defaults);
    const IniDocument written = IniDocument::fromBytes(sectionText(s));
    const IniDocument builtIn = IniDocument::fromBytes(sectionText(defaults));
    const IniDocument shipped = IniDocument::fromBytes(readFile(source.shippedFile));
    // Filled values are compared as text: each missing key in the saved Config1 must equal
    // CfgReset<profile> in the shipped file or, for profile 1, the built-in defaults saved the
    // same way.
    for (const std::string_view key : load.missingKeys) {
      const auto factory =
          c.profile == 1 ? builtIn.find("Config1", key) : shipped.find("CfgReset" + std::to_string(c.profile), key);
      EXPECT_EQ(written.find("Config1", key), factory) << key;
    }
    // For the duplicate header the short first copy's FIRE_TIME=120 wins over the whole copy after
    // it; for the stray header, K3=16 written before "[[[]]]" stays.
    if (c.check) c.check(s);

    // The file as it was is kept; the section is now whole, and the next load finds nothing to do.
    ASSERT_EQ(backups().size(), 1u);
    // The copy holds the bytes the file had before completion, named with the stamp passed in; the
    // reload must then agree key for key with the first load and make no second copy.
    EXPECT_EQ(load.keptAs, backups().front().string());
    EXPECT_EQ(backups().front().filename(), "config.ini.damaged-2026-01-02-030405");
    EXPECT_EQ(readFile(backups().front().string()), c.file);
    EXPECT_TRUE(load.saved);
    MouseSettings again;
    const ProfileLoad second = loadProfile(ini, source, c.profile, c.profile, "2026-01-02-030405", again);
    EXPECT_TRUE(second.missingKeys.empty());
    EXPECT_FALSE(second.keptAs.has_value());
    EXPECT_EQ(sectionText(again), sectionText(s));
    EXPECT_EQ(backups().size(), 1u);
  }
}

// A complete section is read with no rewrite and no copy: even an out-of-range K0 is loaded as
// read, not moved, and the file keeps its bytes.
TEST_F(SettingsValuesTest, AWholeSectionIsReadAsItStandsWithNothingWritten) {
  std::string file = "[Init]\nCurConfig=2\n" + shippedSection("Config2");
  // Four characters, "K0=1", are swapped for "K0=20000".
  file.replace(file.find("K0=1"), 4, "K0=20000");
  writeFile(config, file);
  const ProfileLoad load = loadProfile(ini, source, 2, 2, "x", s);
  EXPECT_TRUE(load.missingKeys.empty());
  EXPECT_EQ(s.buttonFunction[0], 2000);  // read-buffer rules stay: four characters
  EXPECT_EQ(readFile(config), file);
  EXPECT_TRUE(backups().empty());
}

TEST_F(SettingsValuesTest, FactoryValuesComeFromTheUsersFactorySectionThenTheShippedOne) {
  writeFile(config, "[CfgReset_EN5]\nK3=13\n[CfgReset5]\nK3=14\n");
  MouseSettings english;
  // The user's CfgReset_EN5 holds only K3, so 21 is the 22 keys of a section less that one; the
  // rest come from the shipped section.
  EXPECT_EQ(loadFactorySettings(ini, source, 5, english).size(), 21u);
  EXPECT_EQ(english.buttonFunction[3], 13);
  EXPECT_EQ(english.buttonFunction[4], 42);  // the shipped CfgReset_EN5
  MouseSettings chinese;
  (void)loadFactorySettings(ini, {config, source.shippedFile, Language::Chinese}, 5, chinese);
  EXPECT_EQ(chinese.buttonFunction[3], 14);
  // No shipped file either: the built-in defaults.
  MouseSettings bare;
  (void)loadFactorySettings(ini, {config, dir.file("absent.ini"), Language::English}, 4, bare);
  MouseSettings defaults;
  restoreBuiltInDefaults(defaults);
  EXPECT_EQ(sectionText(bare), sectionText(defaults));
}

// A store whose backups cannot be written (a full disk that still holds the file itself).
class NoRoomForBackups : public StdFileStore {
 public:
  // Fails any write whose path contains ".damaged-", as a full disk would, and passes every other
  // write to the plain store, so only the copy is refused.
  [[nodiscard]] WriteCheck replace(const std::string& path, std::string_view bytes) override {
    if (path.find(".damaged-") != std::string::npos) return {WriteProblem::Full, {}};
    return StdFileStore::replace(path, bytes);
  }
};

TEST_F(SettingsValuesTest, AFileThatCannotBeCopiedAsideIsLeftAsItIs) {
  writeFile(config, "[Config4]\nK0=1\n");
  NoRoomForBackups full;
  IniFiles fullIni{full};
  // All keys but K0 (21) are missing and the profile is still filled in memory, but with no copy
  // made keptAs holds an empty path, nothing is saved and the file keeps its bytes.
  const ProfileLoad load = loadProfile(fullIni, source, 4, 4, "s", s);
  EXPECT_EQ(load.missingKeys.size(), 21u);
  EXPECT_EQ(s.buttonFunction[3], 32);  // whole in memory all the same
  EXPECT_EQ(s.fireTime, 50);
  EXPECT_EQ(load.keptAs, std::string());
  EXPECT_FALSE(load.saved);
  EXPECT_EQ(readFile(config), "[Config4]\nK0=1\n");
}

// A file that cannot take the completed section back (read-only) lacks the same keys at every
// load (each focus switch, each --profile): one copy per content, never one per load.
TEST_F(SettingsValuesTest, AFileThatCannotBeWrittenBackIsKeptOncePerContent) {
  writeFile(config, "[Config4]\nK0=1\n");
  // With the file read-only, the completed section cannot be written back, so each load finds the
  // same 21 keys missing.
  fs::permissions(config, fs::perms::owner_read);
  std::optional<std::string> first;
  for (int load = 0; load < 5; ++load) {
    SCOPED_TRACE(load);
    // Each load passes a different stamp, yet keptAs must name the first copy every time: one copy
    // per file content, not per load.
    const ProfileLoad loaded = loadProfile(ini, source, 4, 4, "2026-01-02-03040" + std::to_string(load), s);
    EXPECT_EQ(loaded.missingKeys.size(), 21u);
    EXPECT_FALSE(loaded.saved);
    ASSERT_TRUE(loaded.keptAs && !loaded.keptAs->empty());
    if (!first) first = loaded.keptAs;
    EXPECT_EQ(loaded.keptAs, first) << "the copy already kept";
  }
  EXPECT_EQ(backups().size(), 1u);
  // Another content is another copy.
  fs::permissions(config, fs::perms::owner_read | fs::perms::owner_write);
  writeFile(config, "[Config4]\nK0=2\n");
  fs::permissions(config, fs::perms::owner_read);
  const ProfileLoad other = loadProfile(ini, source, 4, 4, "2026-01-02-040000", s);
  EXPECT_NE(other.keptAs, first);
  // A different content gets its own copy holding exactly those bytes, two copies in all.
  EXPECT_EQ(readFile(*other.keptAs), "[Config4]\nK0=2\n");
  EXPECT_EQ(backups().size(), 2u);
  fs::permissions(config, fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(SettingsValuesTest, ValuesTheWindowCannotSetMoveToTheNearestItCan) {
  // The factory callback edits the settings that supply fallback function codes; it sets only K3,
  // so a K3 of -100 becomes 16.
  const auto factory = [](MouseSettings& f) { f.buttonFunction[3] = 16; };
  const struct {
    const char* what;
    std::function<void(MouseSettings&)> edit;
    Keys changed;
    std::function<void(const MouseSettings&)> check;
  } cases[] = {
      {"function -100 takes the factory code",
       [](MouseSettings& m) { m.buttonFunction[3] = -100; },
       {"K3"},
       [](const MouseSettings& m) { EXPECT_EQ(m.buttonFunction[3], 16); }},
      {"codes without a meaning",
       [](MouseSettings& m) {
         // 0, 53 and 9 have no meaning as codes; the expected 2, 3 and 6 equal those slots in the
         // built-in defaults.
         m.buttonFunction[1] = 0;
         m.buttonFunction[2] = 53;
         m.buttonFunction[5] = 9;
       },
       {"K1", "K2", "K5"},
       [](const MouseSettings& m) {
         EXPECT_EQ(m.buttonFunction[1], 2);
         EXPECT_EQ(m.buttonFunction[2], 3);
         EXPECT_EQ(m.buttonFunction[5], 6);
       }},
      {"DPI level 9",
       [](MouseSettings& m) { m.dpiLevel = 9; },
       {"DPI_LEVEL"},
       [](const MouseSettings& m) { EXPECT_EQ(m.dpiLevel, 3); }},
      {"DPI level -2",
       [](MouseSettings& m) { m.dpiLevel = -2; },
       {"DPI_LEVEL"},
       [](const MouseSettings& m) { EXPECT_EQ(m.dpiLevel, 0); }},
      {"a disabled current level: the nearest enabled one",
       [](MouseSettings& m) {
         // Level 1 is off and levels 2 and 3 are on; the nearest enabled level to 1 is 2.
         m.dpiLevelEnabled = {0, 0, 1, 1};
         m.dpiLevel = 1;
       },
       {"DPI_LEVEL"},
       [](const MouseSettings& m) { EXPECT_EQ(m.dpiLevel, 2); }},
      {"every level disabled: the current one stays on",
       [](MouseSettings& m) {
         // With no level enabled the current level is switched on rather than moved, so only
         // DPI_SET_EN2 changes.
         m.dpiLevelEnabled = {0, 0, 0, 0};
         m.dpiLevel = 2;
       },
       {"DPI_SET_EN2"},
       [](const MouseSettings& m) {
         EXPECT_EQ(m.dpiLevelEnabled, (std::array<std::uint8_t, 4>{0, 0, 1, 0}));
         EXPECT_EQ(m.dpiLevel, 2);
       }},
      {"every level disabled and level 9",
       [](MouseSettings& m) {
         // Level 9 is clamped to 3 and level 3 is then enabled; the keys come in write order,
         // DPI_LEVEL before DPI_SET_EN3.
         m.dpiLevelEnabled = {0, 0, 0, 0};
         m.dpiLevel = 9;
       },
       {"DPI_LEVEL", "DPI_SET_EN3"},
       [](const MouseSettings& m) {
         EXPECT_EQ(m.dpiLevelEnabled, (std::array<std::uint8_t, 4>{0, 0, 0, 1}));
         EXPECT_EQ(m.dpiLevel, 3);
       }},
      {"wheel 7, loop mode -1",
       [](MouseSettings& m) {
         m.wheelStatus = 7;
         m.macroLoopMode = -1;
       },
       {"WHEEL_STATUS", "MACRO_MODE2"},
       [](const MouseSettings& m) {
         EXPECT_EQ(m.wheelStatus, 1);
         EXPECT_EQ(m.macroLoopMode, 0);
       }},
      {"DPI step, lighting, speeds",
       [](MouseSettings& m) {
         // Each moves to the nearer end of its range: step 200 to 4, lighting 4 to 3, pointer
         // speed 10 to 9, wheel speed 255 to 9.
         m.dpiStep[1] = 200;
         m.ledMode = 4;
         m.pointerSpeed = 10;
         m.wheelSpeed = 255;
       },
       {"DPI_SET1", "LED_STATUS", "DPI_SPEED", "WHEEL_SPEED"},
       [](const MouseSettings& m) {
         EXPECT_EQ(m.dpiStep[1], 4);
         EXPECT_EQ(m.ledMode, 3);
         EXPECT_EQ(m.pointerSpeed, 9);
         EXPECT_EQ(m.wheelSpeed, 9);
       }},
      {"fire interval -8",
       [](MouseSettings& m) { m.fireTime = -8; },
       {"FIRE_TIME"},
       [](const MouseSettings& m) { EXPECT_EQ(m.fireTime, 0); }},
      {"fire interval 9999",
       [](MouseSettings& m) { m.fireTime = 9999; },
       {"FIRE_TIME"},
       [](const MouseSettings& m) { EXPECT_EQ(m.fireTime, kMaxFireTime); }},
      {"the ends of every range, the file-only functions and any USB speed stay",
       [](MouseSettings& m) {
         const std::int32_t codes[] = {17, 39, 40, 52, 11, 1};
         for (int i = 0; i < kButtonSlots; ++i) m.buttonFunction[i] = codes[i];
         m.dpiLevelEnabled = {0, 0, 0, 1};
         m.dpiLevel = 3;
         m.wheelStatus = 1;
         m.macroLoopMode = 1;
         m.dpiStep = {0, 4, 4, 0};
         m.ledMode = 3;
         m.pointerSpeed = 9;
         m.wheelSpeed = 0;
         // usbSpeed is never range-checked, so 200 is kept as it is.
         m.usbSpeed = 200;
         m.fireTime = 300;
       },
       {},
       {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    restoreBuiltInDefaults(s);
    c.edit(s);
    // The text taken before the pass lets a case that changes nothing prove the bytes stayed too;
    // the second pass shows every result is itself settable.
    const std::string before = sectionText(s);
    EXPECT_EQ(keepWithinSettableRange(s, factory), c.changed);
    if (c.check) c.check(s);
    if (c.changed.empty()) {
      EXPECT_EQ(sectionText(s), before);
    }
    EXPECT_TRUE(keepWithinSettableRange(s, factory).empty()) << "a second pass finds nothing";
  }
}

// A value is read whole before it is kept: one that only its low byte would make settable (257
// as 1, -247 as 9) moves to the nearest settable value and is named, as any other value out of
// range is.
TEST_F(SettingsValuesTest, AFileValueIsKeptWholeNeverThroughItsLowByte) {
  const struct {
    const char* key;
    const char* stored;
    std::function<std::int32_t(const MouseSettings&)> field;
    std::int32_t kept;
  } cases[] = {
      {"DPI_SET0", "257", [](const MouseSettings& m) { return m.dpiStep[0]; }, 4},  // never 1 (1200 DPI)
      {"DPI_SET2", "256", [](const MouseSettings& m) { return m.dpiStep[2]; }, 4},  // never 0 (800 DPI)
      {"DPI_SET3", "-252", [](const MouseSettings& m) { return m.dpiStep[3]; }, 0},
      {"LED_STATUS", "256", [](const MouseSettings& m) { return m.ledMode; }, 3},  // never off
      {"LED_STATUS", "-253", [](const MouseSettings& m) { return m.ledMode; }, 0},
      {"WHEEL_SPEED", "-247", [](const MouseSettings& m) { return m.wheelSpeed; }, 0},  // never 9
      {"DPI_SPEED", "265", [](const MouseSettings& m) { return m.pointerSpeed; }, 9},
      {"DPI_SPEED", "-1", [](const MouseSettings& m) { return m.pointerSpeed; }, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.key) + "=" + c.stored);
    std::string section = shippedSection("Config1");
    // at is the start of the key's line, one past the newline before it; the replace swaps that
    // whole line, up to its newline, for key=stored.
    const auto at = section.find(std::string("\n") + c.key + "=") + 1;
    section.replace(at, section.find('\n', at) - at, std::string(c.key) + "=" + c.stored);
    writeFile(config, section);
    loadSettings(ini, config, 1, s);
    // An empty factory callback serves because only the one key named may change, and none of
    // these keys is a button code.
    EXPECT_EQ(keepWithinSettableRange(s, {}), Keys{c.key});
    EXPECT_EQ(c.field(s), c.kept);
  }
}

// Each case changes one value of a complete exported profile; the import must fail with
// OutOfRange, name that key through the fourth argument and leave s as it was.
TEST_F(SettingsValuesTest, AnImportWithAValueTheWindowCannotSetIsRefusedNamingTheKey) {
  MouseSettings exported;
  restoreBuiltInDefaults(exported);
  const std::string whole = dir.file("whole.ini");
  ASSERT_TRUE(exportSettings(ini, whole, exported));
  const std::string wholeText = readFile(whole);
  const struct {
    const char* key;
    const char* value;
  } cases[] = {{"K3", "-100"},
               {"K0", "20000"},
               {"DPI_LEVEL", "9"},
               {"WHEEL_STATUS", "7"},
               {"FIRE_TIME", "-8"},
               {"FIRE_TIME", "99999"},
               {"LED_STATUS", "4"},
               {"DPI_SET_EN0", "0"},
               // Settable only through their low byte: refused all the same.
               {"DPI_SET0", "257"},
               {"LED_STATUS", "256"},
               {"WHEEL_SPEED", "-247"},
               {"DPI_SPEED", "264"}};
  restoreBuiltInDefaults(s);
  // K3 is set to 24 first, so a partial copy from a refused file would show.
  s.buttonFunction[3] = 24;
  const std::string other = dir.file("other.ini");
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.key) + "=" + c.value);
    std::string text = wholeText;
    const auto at = text.find(std::string(c.key) + "=");
    // Exported lines end in "\r\n", so the value runs up to the '\r'.
    text.replace(at, text.find('\r', at) - at, std::string(c.key) + "=" + c.value);
    // Replacing the 13 characters of each "DPI_SET_ENn=1" with its first 12 and "0" turns every
    // level off.
    if (std::string_view(c.key) == "DPI_SET_EN0")  // every level off
      for (const char* key : {"DPI_SET_EN1=1", "DPI_SET_EN2=1", "DPI_SET_EN3=1"})
        text.replace(text.find(key), 13, std::string(key, 12) + "0");
    writeFile(other, text);
    std::string_view refused;
    EXPECT_EQ(importSettings(ini, other, s, &refused), ImportResult::OutOfRange);
    EXPECT_EQ(refused, c.key);
    EXPECT_EQ(s.buttonFunction[3], 24);  // nothing changed
    EXPECT_EQ(s.fireTime, kDefaultFireTime);
  }
}

// The file today's tool writes (no version: the fixture is the shipped file after an apply of
// profile 2 and the notes turned off) and the shipped factory file load every section quietly.
TEST_F(SettingsValuesTest, TodaysFileAndTheShippedFileLoadWithNoMessageAndNoBackup) {
  for (const char* file : {KOV_FIXTURE_DIR "/config-unversioned.ini", KOV_RES_DIR "/config.ini"}) {
    SCOPED_TRACE(file);
    writeFile(config, readFile(file));
    // Sections past kUserProfileCount, up to the applied one, borrow that profile's factory values
    // through the min.
    for (std::int32_t section = 1; section <= kAppliedConfig; ++section) {
      const ProfileLoad load = loadProfile(ini, source, section, std::min(section, kUserProfileCount), "x", s);
      EXPECT_TRUE(load.missingKeys.empty()) << section;
      EXPECT_FALSE(load.keptAs.has_value()) << section;
      EXPECT_EQ(load.fileVersion, kUnversionedFile);
      EXPECT_FALSE(writtenByNewerVersion(load.fileVersion));
    }
    // Loading must leave the file byte for byte as it was, and no copy may appear.
    EXPECT_TRUE(readFile(config) == readFile(file));
    EXPECT_TRUE(backups().empty());
  }
}

// A newer tool's file: its keys and sections this version does not know, and its version, stay
// through every write; what this version knows is read, and nothing is missing.
TEST_F(SettingsValuesTest, ANewerVersionsFileIsReadAndKeptWholeThroughASave) {
  // The shipped Config2 plus a key and a section this version does not know, and a FileVersion
  // four above its own.
  const std::string newer = "[Init]\r\nCurConfig=2\r\nVER_SEL=1\r\n" + shippedSection("Config2") +
                            "SMART_SHIFT=3\n\n[Gestures]\nUp=7\n\n[KovGlide]\n" +
                            "FileVersion=" + std::to_string(kSettingsFileVersion + 4) + "\nNotifications=0\n";
  writeFile(config, newer);
  const ProfileLoad load = loadProfile(ini, source, 2, 2, "x", s);
  EXPECT_TRUE(writtenByNewerVersion(load.fileVersion));
  // The unknown SMART_SHIFT key is not counted as missing; FIRE_TIME=40 comes from the shipped
  // Config2.
  EXPECT_TRUE(load.missingKeys.empty());
  EXPECT_EQ(s.fireTime, 40);
  s.fireTime = 41;
  ASSERT_TRUE(saveSettings(ini, config, 2, s));
  ASSERT_TRUE(saveAppliedSettings(ini, config, 2, s, Language::English));
  // The saved file must begin with the newer text, changed only where the 12 characters of
  // FIRE_TIME=40 became 41, and Config6 follows that prefix.
  std::string expected = newer;
  expected.replace(expected.find("FIRE_TIME=40"), 12, "FIRE_TIME=41");
  const std::string saved = readFile(config);
  // Config6 is new; everything the newer tool wrote is as it was.
  EXPECT_EQ(saved.substr(0, expected.size()), expected);
  EXPECT_NE(saved.find("[Config6]"), std::string::npos);

  // An exported profile of a newer version is imported, and says which version wrote it.
  const std::string exported = dir.file("newer.ini");
  writeFile(exported,
            "[Config7]\n" + shippedSection("Config3").substr(10) + "SMART_SHIFT=1\n[KovGlide]\nFileVersion=9\n");
  std::int32_t writtenBy = 0;
  // The fifth argument receives the imported file's FileVersion; 9 is reported and the profile
  // still loads, with Config3's FIRE_TIME of 50.
  ASSERT_EQ(importSettings(ini, exported, s, nullptr, &writtenBy), ImportResult::Loaded);
  EXPECT_EQ(writtenBy, 9);
  EXPECT_EQ(s.fireTime, 50);
}

}  // namespace
}  // namespace kov
