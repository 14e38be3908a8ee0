// Validates the data shipped beside the program: every configuration of the factory settings
// file loads into values the window can produce, and every shipped macro decodes to named keys,
// valid step types and balanced presses.

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "core/settings/data_paths.hpp"
#include "core/macros/key_codes.hpp"
#include "core/macros/macro_file.hpp"
#include "core/settings/settings_store.hpp"

namespace kov {
namespace {

// The shipped resources folder, passed to the build as KOV_RES_DIR.
const std::string kRes = KOV_RES_DIR;

class ShippedData : public ::testing::Test {
 protected:
  StdFileStore store;
  IniFiles ini{store};
  // The shipped and user folders are both the resources folder, so every path getter resolves to
  // the shipped data itself.
  DataPaths paths{kRes, kRes};
};

// Codes the pickers can produce, given how many user macros exist.
bool pickerProducible(std::int32_t code, int userMacroCount) {
  return (code >= 1 && code <= 6) || (code >= 11 && code <= 16) || (code >= 21 && code <= 38) ||
         (code >= 41 && code < 41 + userMacroCount);
}

// A macro must have a name and between 1 and 216 steps. Its presses must balance per key: each
// Down adds one and each Up subtracts one. A count below 0 means a key was released before it was
// pressed, above 1 means it was pressed twice, and anything but 0 at the end means it stays held.
void expectValidMacro(const MacroRecord& m, const std::string& where) {
  EXPECT_FALSE(m.name().empty()) << where;
  EXPECT_GT(m.stepCount(), 0) << where;
  EXPECT_LE(m.stepCount(), 216) << where << ": more than one recording can take";
  std::map<int, int> held;
  for (int k = 0; k < m.stepCount(); ++k) {
    const KeyCode code = m.stepCode(k);
    EXPECT_NE(keyCodeName(code), "NON-AVAILABLE") << where << " step " << k;
    // ASSERT ends this macro's check at the first unknown step type, before that step is counted.
    ASSERT_TRUE(m.stepType(k) == kStepDown || m.stepType(k) == kStepUp) << where << " step " << k;
    held[code] += m.stepType(k) == kStepDown ? 1 : -1;
    EXPECT_GE(held[code], 0) << where << ": key " << keyCodeName(code) << " released before it was pressed";
    EXPECT_LE(held[code], 1) << where << ": key " << keyCodeName(code) << " pressed twice";
  }
  for (const auto& [code, count] : held) EXPECT_EQ(count, 0) << where << ": " << keyCodeName(code) << " stays held";
}

TEST_F(ShippedData, EveryConfigurationLoadsIntoTheRangesTheWindowProduces) {
  const std::string config = paths.configFilePath();
  ASSERT_TRUE(ini.exists(config));
  const std::int32_t current = readCurrentConfig(ini, config);
  EXPECT_GE(current, 1);
  EXPECT_LE(current, 5);

  MacroStore macros;
  ASSERT_EQ(readUserMacroFile(ini, paths.defaultMacroFilePath(Language::English), macros).status,
            MacroFileStatus::Read);
  // The user macro count comes from the English default macro file. It sets the top of the 41+
  // range that button codes may use.
  const int userMacroCount = macros.userMacroCount;

  struct Section {
    std::int32_t n;
    bool factory;
    Language language;
  };
  constexpr Language cn = Language::Chinese;
  // Six user configurations and four factory ones in Chinese are checked, plus the English factory
  // configuration 5.
  const Section sections[] = {{1, false, cn},
                              {2, false, cn},
                              {3, false, cn},
                              {4, false, cn},
                              {5, false, cn},
                              {6, false, cn},
                              {2, true, cn},
                              {3, true, cn},
                              {4, true, cn},
                              {5, true, cn},
                              {5, true, Language::English}};
  const IniDocument doc = ini.read(config);
  for (const auto& sec : sections) {
    const std::string name = configSectionName(sec.n, sec.factory, sec.language);
    SCOPED_TRACE(name);
    // These keys are looked up in the raw document, so they are proven present in the file itself
    // and not only in the loaded values.
    for (const char* key : {"K0", "K5", "DPI_LEVEL", "DPI_SET_EN3", "FIRE_TIME", "USB_SPEED"})
      EXPECT_TRUE(doc.find(name, key).has_value()) << key;
    MouseSettings s;
    loadSettings(ini, config, sec.n, sec.factory, sec.language, s);
    bool leftClick = false;
    for (const auto& code : s.buttonFunction) {
      EXPECT_TRUE(pickerProducible(code, userMacroCount)) << code;
      leftClick = leftClick || code == kLeftClickFunction;
    }
    // At least one button must keep the left-click function.
    EXPECT_TRUE(leftClick);
    EXPECT_GE(s.dpiLevel, 0);
    // ASSERT stops the check because dpiLevel is used as an index on the next line.
    ASSERT_LE(s.dpiLevel, 3);
    EXPECT_EQ(s.dpiLevelEnabled[s.dpiLevel], 1) << "the current DPI level is enabled";
    for (int level = 0; level < kDpiLevels; ++level) EXPECT_LE(s.dpiStep[level], 4);
    EXPECT_LE(s.ledMode, 3);
    EXPECT_LE(s.pointerSpeed, 9);
    EXPECT_LE(s.wheelSpeed, 9);
    EXPECT_GE(s.fireTime, 0);
    EXPECT_LE(s.fireTime, 300);
    EXPECT_TRUE(s.wheelStatus == 0 || s.wheelStatus == 1);
    EXPECT_TRUE(s.macroLoopMode == 0 || s.macroLoopMode == 1);
  }
}

// Factory profiles 2 to 5 are compared by their button functions only, joined into a string such
// as "1,2,3,". A repeated string fails emplace, and the message names the profile it repeats.
TEST_F(ShippedData, FactoryProfilesAreDistinct) {
  std::map<std::string, std::string> seen;
  for (int n = 2; n <= 5; ++n) {
    MouseSettings s;
    loadSettings(ini, paths.configFilePath(), n, true, Language::Chinese, s);
    std::string key;
    for (const auto& code : s.buttonFunction) key += std::to_string(code) + ",";
    EXPECT_TRUE(seen.emplace(key, "CfgReset" + std::to_string(n)).second)
        << "CfgReset" << n << " repeats " << seen[key];
  }
}

TEST_F(ShippedData, EveryShippedMacroDecodesToNamedKeys) {
  MacroStore store;
  ASSERT_EQ(readConstMacroFile(ini, paths.constMacroFilePath(), store).status, MacroFileStatus::Read);
  // The const macro file must fill every slot, exactly kMaxConstMacros of them.
  EXPECT_EQ(store.constMacroCount, kMaxConstMacros);
  for (int i = 0; i < store.constMacroCount; ++i)
    expectValidMacro(*store.constMacro(i), "constMacro " + std::to_string(i));

  // The Chinese and English user macro files and the two default macro files are each read into
  // the same store and checked in turn.
  for (const std::string& file :
       {paths.userMacroFilePath(Language::Chinese), paths.userMacroFilePath(Language::English),
        paths.defaultMacroFilePath(Language::Chinese), paths.defaultMacroFilePath(Language::English)}) {
    ASSERT_EQ(readUserMacroFile(ini, file, store).status, MacroFileStatus::Read) << file;
    EXPECT_GT(store.userMacroCount, 0) << file;
    for (int i = 0; i < store.userMacroCount; ++i)
      expectValidMacro(*store.userMacro(i), file + " #" + std::to_string(i));
  }
}

}  // namespace
}  // namespace kov
