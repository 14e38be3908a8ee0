#include "core/settings/settings_store.hpp"

#include "core/settings/settings_values.hpp"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "test_support.hpp"

namespace kov {
namespace {

using test::readFile;
using test::writeFile;

constexpr const char* kDefaultsSection =
    "K0=1\r\nK1=2\r\nK2=3\r\nK3=5\r\nK4=4\r\nK5=6\r\nDPI_LEVEL=0\r\nWHEEL_STATUS=0\r\nMACRO_MODE2=0\r\n"
    "DPI_SET0=0\r\nDPI_SET_EN0=1\r\nDPI_SET1=1\r\nDPI_SET_EN1=1\r\nDPI_SET2=2\r\nDPI_SET_EN2=1\r\n"
    "DPI_SET3=4\r\nDPI_SET_EN3=1\r\nLED_STATUS=0\r\nDPI_SPEED=4\r\nWHEEL_SPEED=2\r\nUSB_SPEED=2\r\nFIRE_TIME=50\r\n";

std::string factorySection(const std::string& name, std::int32_t k0) {
  return "[" + name + "]\nK0=" + std::to_string(k0) + "\nK1=1\nDPI_SET_EN0=1\nFIRE_TIME=" + std::to_string(k0 * 10) +
         "\n";
}

class SettingsStoreTest : public ::testing::Test {
 protected:
  test::TempDir dir;
  std::string config = dir.file("config.ini");
  StdFileStore store;
  IniFiles ini{store};
  MouseSettings s;
};

TEST_F(SettingsStoreTest, SaveWritesTheKeysInOrderAndLoadReadsThemBack) {
  restoreBuiltInDefaults(s);
  ASSERT_TRUE(saveSettings(ini, config, 3, s));
  // The file says which version wrote it, in the tool's own section.
  const std::string version = "\r\n[KovGlide]\r\nFileVersion=" + std::to_string(kSettingsFileVersion) + "\r\n";
  EXPECT_EQ(readFile(config), std::string("[Config3]\r\n") + kDefaultsSection + version);

  MouseSettings loaded;
  loadSettings(ini, config, 3, false, Language::Chinese, loaded);
  ASSERT_TRUE(saveSettings(ini, config, 4, loaded));
  EXPECT_EQ(readFile(config),
            std::string("[Config3]\r\n") + kDefaultsSection + version + "\r\n[Config4]\r\n" + kDefaultsSection);
}

TEST_F(SettingsStoreTest, LoadTakesValuesWholeAsTheFileHoldsThem) {
  writeFile(config,
            "[Config1]\nK0=20000\nK1=-3\nDPI_SET0=260\nDPI_SET_EN2=7\nLED_STATUS=260\nDPI_SPEED=abc\n"
            "FIRE_TIME= 77 \nDPI_LEVEL=9\nWHEEL_SPEED=-247\nUSB_SPEED=300\n");
  restoreBuiltInDefaults(s);  // every field is overwritten, whatever it held
  loadSettings(ini, config, 1, false, Language::Chinese, s);
  EXPECT_EQ(s.buttonFunction[0], 2000);  // four characters are read
  EXPECT_EQ(s.buttonFunction[1], -3);
  EXPECT_EQ(s.buttonFunction[2], 0);
  // Whole, never through a byte: 260 would wrap to 4 and -247 to 9, both values the window can
  // set, and keepWithinSettableRange could not tell them from the user's own.
  EXPECT_EQ(s.dpiStep[0], 260);
  EXPECT_EQ(s.dpiLevelEnabled, (std::array<std::uint8_t, 4>{0, 0, 1, 0}));
  EXPECT_EQ(s.ledMode, 260);
  EXPECT_EQ(s.wheelSpeed, -247);
  EXPECT_EQ(s.pointerSpeed, 0);
  EXPECT_EQ(s.fireTime, 77);
  EXPECT_EQ(s.dpiLevel, 9);
  EXPECT_EQ(s.usbSpeed, 300);  // stored only: carried along as it is

  ASSERT_TRUE(saveSettings(ini, config, 1, s));
  EXPECT_EQ(ini.getString(config, "Config1", "DPI_SET_EN2", 10), "1");
  EXPECT_EQ(ini.getString(config, "Config1", "LED_STATUS", 5), "260");
  EXPECT_EQ(ini.getString(config, "Config1", "USB_SPEED", 5), "300");
}

TEST_F(SettingsStoreTest, StartUpValuesAndLanguageFlag) {
  EXPECT_EQ(readCurrentConfig(ini, config), 1);  // fresh installation without a file
  EXPECT_EQ(readLanguage(ini, config), Language::Chinese);
  loadSettings(ini, config, 0, false, Language::Chinese, s);
  EXPECT_EQ(s.buttonFunction[0], 0);

  // Read whole; a number that names no language or profile reads as the nearest that does, and
  // says what the file held.
  const struct {
    const char* verSel;
    const char* curConfig;
    Language language;
    std::int32_t profile;
    std::vector<std::string> kept;  // "key held used"
  } cases[] = {
      {"1", "4", Language::English, 4, {}},
      {"0", "1", Language::Chinese, 1, {}},
      {"2", "5", Language::English, 5, {"VER_SEL 2 1"}},
      {"256", "0", Language::English, 1, {"CurConfig 0 1", "VER_SEL 256 1"}},  // never Chinese by its low byte
      {"257", "6", Language::English, 5, {"CurConfig 6 5", "VER_SEL 257 1"}},  // never the applied copy
      {"-1", "7", Language::Chinese, 5, {"CurConfig 7 5", "VER_SEL -1 0"}},
      {"x", "-1", Language::Chinese, 1, {"CurConfig -1 1"}},  // no digits read as 0, a language
      {"-256", "20000", Language::Chinese, 5, {"CurConfig 2000 5", "VER_SEL -256 0"}},  // four characters
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.verSel) + " " + c.curConfig);
    writeFile(config, std::string("[Init]\nCurConfig=") + c.curConfig + "\nVER_SEL=" + c.verSel + "\n[Config6]\n");
    EXPECT_EQ(readLanguage(ini, config), c.language);
    EXPECT_EQ(readCurrentConfig(ini, config), c.profile);
    const InitChoices choices = readInitChoices(ini, config);
    EXPECT_EQ(choices.language, c.language);
    EXPECT_EQ(choices.currentConfig, c.profile);
    std::vector<std::string> kept;
    for (const auto& k : choices.kept) kept.push_back(std::string(k.key) + " " + k.held + " " + std::to_string(k.used));
    EXPECT_EQ(kept, c.kept);
  }

  ASSERT_TRUE(writeLanguage(ini, config, Language::English));  // English is stored as 1
  EXPECT_EQ(ini.getString(config, "Init", "VER_SEL", 5), "1");
  ASSERT_TRUE(writeLanguage(ini, config, Language::Chinese));
  ASSERT_TRUE(writeCurrentConfig(ini, config, 5));
  EXPECT_EQ(readFile(config), "[Init]\nCurConfig=5\nVER_SEL=0\n[Config6]\n");
}

TEST_F(SettingsStoreTest, FactorySectionOfConfigurationFiveFollowsTheLanguage) {
  EXPECT_EQ(configSectionName(5, true, Language::English), "CfgReset_EN5");
  EXPECT_EQ(configSectionName(5, true, Language::Chinese), "CfgReset5");
  EXPECT_EQ(configSectionName(4, true, Language::English), "CfgReset4");
  EXPECT_EQ(configSectionName(7, false, Language::English), "Config7");
}

TEST_F(SettingsStoreTest, RestoreDefaultsCopiesEveryFactorySection) {
  // Any VER_SEL but 0 is the English interface, and so restores the English configuration 5.
  for (const std::string verSel : {"0", "1", "2"}) {
    SCOPED_TRACE(verSel);
    writeFile(config, "[Init]\nCurConfig=5\nVER_SEL=" + verSel + "\n" + factorySection("CfgReset2", 12) +
                          factorySection("CfgReset4", 14) + factorySection("CfgReset5", 15) +
                          factorySection("CfgReset_EN5", 25) + "[Config3]\nK0=3\nK1=1\n");
    const Language language = readLanguage(ini, config);
    const bool englishFactory = verSel != "0";
    s.macroLoopMode = 1;
    std::vector<SectionCompletion> completed;
    ASSERT_TRUE(restoreDefaultSettings(ini, {config, KOV_RES_DIR "/config.ini", language}, 5, s, &completed));

    MouseSettings c;
    loadSettings(ini, config, 1, false, language, c);
    EXPECT_EQ(c.buttonFunction[3], 5);
    EXPECT_EQ(c.fireTime, 50);
    EXPECT_EQ(c.macroLoopMode, 1);  // the loop mode is not part of the defaults
    loadSettings(ini, config, 2, false, language, c);
    EXPECT_EQ(c.buttonFunction[0], 12);
    EXPECT_EQ(c.buttonFunction[3], 15);                // a key the factory section lacks: the shipped factory value
    loadSettings(ini, config, 3, false, language, c);  // no factory section: the shipped one, not zeros
    EXPECT_EQ(c.buttonFunction[0], 1);
    EXPECT_EQ(c.buttonFunction[3], 24);
    EXPECT_EQ(c.fireTime, 50);
    loadSettings(ini, config, 5, false, language, c);
    EXPECT_EQ(c.buttonFunction[0], englishFactory ? 25 : 15);

    // The working copy shows the restored current configuration.
    EXPECT_EQ(s.buttonFunction[0], englishFactory ? 25 : 15);
    EXPECT_EQ(s.fireTime, englishFactory ? 250 : 150);
    // Factory sections are never written; the ones that lacked keys are named.
    EXPECT_EQ(ini.getString(config, "CfgReset2", "DPI_LEVEL", 5), "");
    ASSERT_EQ(completed.size(), 4u);
    EXPECT_EQ(completed[0].section, englishFactory ? "CfgReset_EN5" : "CfgReset5");
    EXPECT_EQ(completed[2].section, "CfgReset3");
    EXPECT_EQ(completed[2].factoryProfile, 3);
    EXPECT_EQ(completed[2].missingKeys.size(), 22u);
    EXPECT_EQ(completed[3].missingKeys.size(), 18u);
  }
}

TEST_F(SettingsStoreTest, ExportKeepsOtherSectionsAndImportReadsConfig7) {
  const std::string exported = dir.file("mine.ini");
  writeFile(exported, "[Notes]\nwho=me\n[Config7]\nK0=9\nEXTRA=1\n");
  restoreBuiltInDefaults(s);
  s.buttonFunction[2] = 41;
  ASSERT_TRUE(exportSettings(ini, exported, s));
  const std::string text = readFile(exported);
  EXPECT_NE(text.find("[Notes]\nwho=me\n"), std::string::npos);
  EXPECT_NE(text.find("K0=1\nEXTRA=1\nK1=2\n"), std::string::npos);  // replaced in place, new keys appended

  MouseSettings imported;
  ASSERT_EQ(importSettings(ini, exported, imported), ImportResult::Loaded);
  EXPECT_EQ(imported.buttonFunction[2], 41);
  EXPECT_EQ(imported.fireTime, 50);
}

TEST_F(SettingsStoreTest, AnImportThatIsNotAWholeProfileChangesNothing) {
  MouseSettings exported;
  restoreBuiltInDefaults(exported);
  exported.buttonFunction[3] = 40;
  const std::string whole = dir.file("whole.ini");
  ASSERT_TRUE(exportSettings(ini, whole, exported));
  const std::string wholeText = readFile(whole);
  std::string utf16 = "\xFF\xFE";
  for (const char c : wholeText) utf16 += std::string{c, '\0'};

  restoreBuiltInDefaults(s);
  const std::string other = dir.file("other.ini");
  const struct {
    std::string content;
    ImportResult result;
  } cases[] = {
      {"[Config1]\nK0=5\n", ImportResult::NoContent},                         // no Config7
      {"[Config7]\nfoo=5\n", ImportResult::NoContent},                        // none of its keys
      {"[config7]\nk3=40\n", ImportResult::Incomplete},                       // the rest would read as 0
      {wholeText.substr(0, wholeText.size() / 2), ImportResult::Incomplete},  // cut short
      {std::string("\x01\x02 binary \xFF\xFE\0", 13), ImportResult::NotText},
      {"[Config7]\r\nK0=\xC3\x28\r\n", ImportResult::NotText},  // not UTF-8
      {wholeText + std::string(kMaxImportBytes, ';'), ImportResult::TooLarge},
  };
  for (const auto& c : cases) {
    writeFile(other, c.content);
    EXPECT_EQ(importSettings(ini, other, s), c.result) << c.content.substr(0, 40);
    EXPECT_EQ(s.buttonFunction[3], 5);
    EXPECT_EQ(s.fireTime, 50);
  }
  EXPECT_EQ(importSettings(ini, dir.file("absent.ini"), s), ImportResult::FileMissing);
  EXPECT_EQ(importSettings(ini, dir.path().string(), s), ImportResult::Unreadable);  // a folder

  writeFile(other, utf16);  // UTF-16LE with its BOM is text the reader takes
  EXPECT_EQ(importSettings(ini, other, s), ImportResult::Loaded);
  EXPECT_EQ(s.buttonFunction[3], 40);
}

TEST_F(SettingsStoreTest, TheWholeFileIsCheckedBeforeItIsUsed) {
  const std::string shipped = readFile(KOV_RES_DIR "/config.ini");
  std::string utf16 = "\xFF\xFE";
  for (const char c : shipped) utf16 += std::string{c, '\0'};
  std::string random;
  for (int i = 0; i < 3000; ++i) random += static_cast<char>((i * 7919 + 13) % 251);
  const auto cut = shipped.find("[Config1]");

  const struct {
    std::string content;
    SettingsFileState state;
    std::optional<Language> language;
  } cases[] = {
      {shipped, SettingsFileState::Sound, Language::English},
      {utf16, SettingsFileState::Sound, Language::English},
      // Odd values are no damage: they are read by the usual rules.
      {"[Init]\nCurConfig=2\nVER_SEL=256\n[Config2]\nK0=20000\n", SettingsFileState::Sound, Language::English},
      // Only 1..5 is a profile: CurConfig 6 names profile 5, whatever sections there are.
      {"[Init]\nCurConfig=6\nVER_SEL=1\n[Config6]\nK0=1\n", SettingsFileState::NoConfigSection, Language::English},
      {"[Init]\nCurConfig=-1\nVER_SEL=0\n[Config-1]\n[Config1]\n", SettingsFileState::Sound, Language::Chinese},
      {"[Init]\nVER_SEL=1\n[Config0]\n[Config1]\n", SettingsFileState::NoConfigSection, Language::English},
      {random, SettingsFileState::NotText, std::nullopt},
      {utf16.substr(2), SettingsFileState::NotText, std::nullopt},                      // UTF-16 without its BOM
      {shipped.substr(0, cut), SettingsFileState::NoConfigSection, Language::English},  // cut after [Init]
      {"[Config1]\nK0=1\n", SettingsFileState::NoInit, std::nullopt},
      {"", SettingsFileState::NoInit, std::nullopt},
      {std::string(IniFiles::kMaxFileBytes + 1, ';'), SettingsFileState::TooLarge, std::nullopt},
  };
  for (const auto& c : cases) {
    writeFile(config, c.content);
    const SettingsFileCheck check = checkSettingsFile(ini, config);
    EXPECT_EQ(check.state, c.state) << c.content.substr(0, 40);
    EXPECT_EQ(check.language, c.language) << c.content.substr(0, 40);
  }
  EXPECT_EQ(checkSettingsFile(ini, dir.file("absent.ini")).state, SettingsFileState::Missing);
  EXPECT_FALSE(checkSettingsFile(ini, dir.file("absent.ini")).damaged());
}

TEST_F(SettingsStoreTest, HideReloadsTheAppliedConfigurationWithTheCurrentDpiLevel) {
  restoreBuiltInDefaults(s);
  ASSERT_TRUE(saveSettings(ini, config, kAppliedConfig, s));
  s.buttonFunction[1] = 30;  // an edit that was never applied
  s.dpiLevel = 3;
  ASSERT_TRUE(saveDpiLevel(ini, config, kAppliedConfig, s));
  loadSettings(ini, config, kAppliedConfig, false, Language::Chinese, s);
  EXPECT_EQ(s.buttonFunction[1], 2);
  EXPECT_EQ(s.dpiLevel, 3);
  EXPECT_EQ(ini.getString(config, "Config6", "DPI_LEVEL", 5), "3");
}

}  // namespace
}  // namespace kov
