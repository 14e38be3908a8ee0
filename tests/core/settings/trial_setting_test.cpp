// The recipe for a new stored setting, tried on a throwaway one: this suite is built with
// KOV_TRIAL_SETTING, which adds one per-profile key (TRIAL_KEY, a row of settings_table.hpp
// introduced by file version 2) and its byte in the fire-time report. The files are real: the
// fixture is a config.ini as the tool wrote it before files carried a version.

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/device/apply_settings.hpp"
#include "core/settings/settings_snapshot.hpp"
#include "core/settings/settings_store.hpp"
#include "core/settings/settings_table.hpp"
#include "core/settings/settings_values.hpp"
#include "platform/virtual_mouse/virtual_mouse.hpp"
#include "test_support.hpp"

#ifndef KOV_TRIAL_SETTING
#error "the trial setting's suite is built with KOV_TRIAL_SETTING"
#endif

namespace kov {
namespace {

namespace fs = std::filesystem;
using test::readFile;
using test::writeFile;

constexpr const char* kOldFile = KOV_FIXTURE_DIR "/config-unversioned.ini";

static_assert(kSettingsFileVersion == kUnversionedFile + 1, "the trial key comes with the next file version");

// A section's text up to the next section, or empty.
std::string sectionOf(const std::string& text, const std::string& name) {
  const auto start = text.find("[" + name + "]");
  if (start == std::string::npos) return {};
  const auto end = text.find("\n[", start + 1);
  return text.substr(start, end == std::string::npos ? std::string::npos : end + 1 - start);
}

// The text without the lines that start with `prefix`.
std::string without(const std::string& text, const std::string& prefix) {
  std::string kept;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t end = text.find('\n', at);
    const std::string line = text.substr(at, end == std::string::npos ? std::string::npos : end + 1 - at);
    if (!line.starts_with(prefix)) kept += line;
    at = end == std::string::npos ? text.size() : end + 1;
  }
  return kept;
}

// The desktop takes every value.
class AnyDesktop : public DesktopPointer {
 public:
  std::string_view name() const override { return "any"; }
  bool offers(PointerSetting) const override { return true; }
  std::optional<double> read(PointerSetting) override { return 3; }
  bool write(PointerSetting, double) override { return true; }
  double desktopValue(PointerSetting, int toolValue) const override { return toolValue; }
};

class TrialSettingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    runtime.paths.userFolder = dir.path().string();
    runtime.paths.shippedFolder = KOV_RES_DIR;
    fs::copy_file(kOldFile, config);
  }
  std::vector<fs::path> backups() const {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(dir.path()))
      if (entry.path().filename().string().find(".damaged-") != std::string::npos) found.push_back(entry.path());
    return found;
  }
  ProfileLoad load(std::int32_t section) {
    return loadProfile(ini, factorySourceOf(runtime), section, section, "2026-01-02-030405", s);
  }

  test::TempDir dir;
  RuntimeState runtime;
  std::string config = dir.file("config.ini");
  StdFileStore store;
  IniFiles ini{store};
  MouseSettings s;
};

TEST_F(TrialSettingTest, AnOlderFileLoadsTheNewKeyFromItsDefaultWithoutAWord) {
  for (std::int32_t section = 1; section <= kAppliedConfig; ++section) {
    SCOPED_TRACE(section);
    s.trialSetting = -1;
    const ProfileLoad loaded = load(section);
    EXPECT_TRUE(loaded.missingKeys.empty());
    EXPECT_FALSE(loaded.keptAs.has_value());
    EXPECT_FALSE(writtenByNewerVersion(loaded.fileVersion));
    EXPECT_EQ(s.trialSetting, kTrialSettingDefault);
  }
  EXPECT_EQ(s.fireTime, 120) << "the rest is the file's";
  EXPECT_TRUE(backups().empty());
  EXPECT_TRUE(readFile(config) == readFile(kOldFile)) << "nothing is written back";

  // A file of the version that has the key, lacking it, is damaged as any section cut short.
  std::string text = readFile(kOldFile);
  text += "FileVersion=2\r\n";  // the fixture ends in the tool's own section
  writeFile(config, text);
  const ProfileLoad damaged = load(2);
  EXPECT_EQ(damaged.missingKeys, std::vector<std::string_view>{kTrialSettingKey});
  ASSERT_TRUE(damaged.keptAs.has_value());
  EXPECT_EQ(backups().size(), 1u);
}

// One save brings the whole file to the new version: every configuration gains the key at its
// default, and nothing else of it changes.
TEST_F(TrialSettingTest, SavingTheOlderFileAddsTheKeyAndTheVersionAndChangesNothingElse) {
  const std::string before = readFile(kOldFile);
  (void)load(2);
  ASSERT_TRUE(saveSettings(ini, config, 2, s));

  const std::string after = readFile(config);
  const std::string added = std::string(kTrialSettingKey) + "=";
  for (std::int32_t section = 1; section <= kAppliedConfig; ++section) {
    const std::string name = configSectionName(section);
    SCOPED_TRACE(name);
    const std::string saved = sectionOf(after, name);
    EXPECT_NE(saved.find(added + std::to_string(kTrialSettingDefault)), std::string::npos);
    EXPECT_TRUE(without(saved, added) == sectionOf(before, name));
  }
  // The other sections as they were; the version joins the tool's own section.
  EXPECT_TRUE(without(without(after, "FileVersion="), added) == before);
  EXPECT_NE(sectionOf(after, std::string(kToolSection)).find("FileVersion=2"), std::string::npos);

  // The file is whole under its new number: every configuration loads without a word, and the
  // factory sections (never written, as old as the file) too.
  for (std::int32_t section = 1; section <= kAppliedConfig; ++section) {
    const ProfileLoad loaded = load(section);
    EXPECT_TRUE(loaded.missingKeys.empty()) << section;
    EXPECT_EQ(s.trialSetting, kTrialSettingDefault);
  }
  std::vector<SectionCompletion> completed;
  ASSERT_TRUE(restoreDefaultSettings(ini, factorySourceOf(runtime), 2, s, &completed));
  EXPECT_TRUE(completed.empty());
  EXPECT_TRUE(backups().empty());
}

TEST_F(TrialSettingTest, TheNewKeyIsAppliedExportedImportedAndAskedAbout) {
  (void)load(2);
  const SettingsSnapshot settled = snapshotOf(s);
  s.trialSetting = 7;
  // The copy the window compares before Hide, a profile switch or Exit (MainWindow::unappliedChanges).
  EXPECT_NE(snapshotOf(s), settled) << "changing it alone makes Hide ask";

  // Applied: the byte reaches the virtual mouse, in the fire-time report; the file keeps it.
  VirtualMouse mouse;
  std::optional<HidBackend::OpenResult> opened;
  for (const HidCollectionInfo& info : mouse.enumerate())
    if (!opened || !opened->collection) opened = mouse.open(info, false);
  ASSERT_TRUE(opened && opened->collection);
  CommandChannel channel;
  channel.attach(opened->collection.get(), 8);
  AnyDesktop desktop;
  DesktopPointerSession session{desktop, ini, dir.file("desktop-pointer.ini")};
  runtime.currentConfig = 2;
  const ApplyOutcome outcome = runApply(s, runtime, ini, ApplyTargets{channel, session, {}, {}, {}});
  EXPECT_TRUE(outcome.correctedKeys.empty());
  const ReportLog log = mouse.reports();
  ASSERT_FALSE(log.entries.empty());
  const std::vector<std::uint8_t>& fire = log.entries.back().bytes;
  ASSERT_GT(fire.size(), wire::FireTimeReport::kTrialByte);
  EXPECT_EQ(fire[wire::kCommandByte], kCmdFireTime);
  EXPECT_EQ(fire[wire::FireTimeReport::kTrialByte], 7);
  MouseSettings reread;
  loadSettings(ini, config, kAppliedConfig, reread);
  EXPECT_EQ(reread.trialSetting, 7);
  loadSettings(ini, config, 2, reread);
  EXPECT_EQ(reread.trialSetting, 7);

  // A value outside its range is kept within it before it is sent, and said.
  s.trialSetting = kTrialSettingTop + 5;
  const ApplyOutcome corrected = runApply(s, runtime, ini, ApplyTargets{channel, session, {}, {}, {}});
  EXPECT_EQ(corrected.correctedKeys, std::vector<std::string_view>{kTrialSettingKey});
  EXPECT_EQ(mouse.reports().entries.back().bytes[wire::FireTimeReport::kTrialByte], kTrialSettingTop);

  // Exported with the version, imported back.
  s.trialSetting = 6;
  const std::string exported = dir.file("exported.ini");
  ASSERT_TRUE(exportSettings(ini, exported, s));
  EXPECT_NE(readFile(exported).find("FileVersion=2"), std::string::npos);
  s.trialSetting = 0;
  std::int32_t writtenBy = 0;
  ASSERT_EQ(importSettings(ini, exported, s, nullptr, &writtenBy), ImportResult::Loaded);
  EXPECT_EQ(s.trialSetting, 6);
  EXPECT_EQ(writtenBy, kSettingsFileVersion);

  // An export of the older version takes the default; one of this version without the key is cut short.
  const std::string older = dir.file("older.ini");
  writeFile(older, "[Config7]\r\n" + without(sectionOf(readFile(kOldFile), "Config2"), "[Config2]"));
  ASSERT_EQ(importSettings(ini, older, s), ImportResult::Loaded);
  EXPECT_EQ(s.trialSetting, kTrialSettingDefault);
  EXPECT_EQ(s.fireTime, 120);
  writeFile(older, readFile(older) + "\r\n[KovGlide]\r\nFileVersion=2\r\n");
  s.trialSetting = 4;
  EXPECT_EQ(importSettings(ini, older, s), ImportResult::Incomplete);
  EXPECT_EQ(s.trialSetting, 4) << "a refused import changes nothing";
}

}  // namespace
}  // namespace kov
