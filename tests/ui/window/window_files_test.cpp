// The user's files through the real window: restore defaults asks in the skinned question, keeps
// a backup and brings back the factory set of the language in force; every save that fails is
// told and leaves the files whole; macro work reaches the user macro file as it changes and a
// language switch never drops it; imports that are not whole files are refused; a damaged macro
// file keeps what can be read; temporaries of a killed save are cleared at start-up; the start-up
// and every Apply write the settings file once.

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/settings/change_journal.hpp"
#include "core/settings/data_paths.hpp"
#include "core/macros/macro_file.hpp"
#include "test_support.hpp"
#include "ui/pickers/skinned_question.hpp"
#include "core/ui/skin_elements.hpp"
#include "answer_question.hpp"
#include "window_rig.hpp"

namespace kov::wintest {
namespace {

namespace fs = std::filesystem;
using test::readFile;

std::string macroFile(WindowRig& rig) { return rig.model().runtime.macroFilePath(); }

// The user macros a file holds, as the program reads them.
std::unique_ptr<MacroStore> macrosIn(WindowRig& rig, const std::string& path) {
  auto store = std::make_unique<MacroStore>();
  (void)readUserMacroFile(rig.model().ini, path, *store);
  return store;
}

QStringList listedMacros(WindowRig& rig) {
  QStringList names;
  const auto* list = rig.window().findChild<QListWidget*>(QStringLiteral("macroList"));
  for (int i = 0; list != nullptr && i < list->count(); ++i) names << list->item(i)->text();
  return names;
}

// Names a new macro in the name box and clicks Add, as a user does.
void addMacro(WindowRig& rig, const QString& name) {
  rig.showPage(Page::MacrosAndSpeed);
  auto* box = rig.window().findChild<QLineEdit*>(QStringLiteral("nameBox"));
  ASSERT_NE(box, nullptr);
  box->clear();
  QTest::keyClicks(box, name);
  rig.clickElement(AdvancedElement::AddMacro);
}

void answer(SkinnedQuestion* question, int code, const SkinLayouts&) { test::answerQuestion(question, code); }

// What the window said (to stderr, as --no-message-boxes does) while `action` ran.
// What the window said during `action`, once every report it queued is out and the outcome
// (said when the mouse has had an apply's reports) is handled.
std::string messagesOf(WindowRig& rig, const std::function<void()>& action) {
  testing::internal::CaptureStderr();
  action();
  rig.settle();
  return testing::internal::GetCapturedStderr();
}

TEST(WindowFiles, RestoreDefaultsAsksFirstAndKeepsOneBackupOfEachFile) {
  WindowRig rig;
  ASSERT_TRUE(rig.started());
  rig.clickElement(MainElement::WheelAlternate);  // wheel alternate, saved into profile 1
  rig.clickElement(MainElement::Save);
  addMacro(rig, QStringLiteral("Mine"));
  const std::string config = readFile(rig.configFile());
  const std::string macros = readFile(macroFile(rig));
  ASSERT_NE(config.find("WHEEL_STATUS=1"), std::string::npos);
  const std::size_t reports = rig.reportCount();

  // Cancel: nothing changes, nothing is kept, nothing is sent.
  rig.clickElement(MainElement::Restore);
  SkinnedQuestion* question = rig.peer().restoreQuestion();
  ASSERT_NE(question, nullptr);
  EXPECT_TRUE(question->isVisible());
  EXPECT_EQ(question->texts().message, "All five profiles and your macros\ngo back to the factory set. Go on?");
  EXPECT_EQ(question->size(), QSize(400, 200)) << "the warning's mask gives the size";
  answer(question, SkinnedQuestion::kCancel, rig.model().layouts);
  QTRY_VERIFY(rig.peer().restoreQuestion() == nullptr);
  EXPECT_TRUE(readFile(rig.configFile()) == config);
  EXPECT_TRUE(readFile(macroFile(rig)) == macros);
  EXPECT_FALSE(fs::exists(rig.configFile() + ".before-restore"));
  EXPECT_EQ(rig.reportCount(), reports);

  // Escape answers cancel too.
  rig.clickElement(MainElement::Restore);
  ASSERT_NE(rig.peer().restoreQuestion(), nullptr);
  QTest::keyClick(rig.peer().restoreQuestion(), Qt::Key_Escape);
  QTRY_VERIFY(rig.peer().restoreQuestion() == nullptr);
  EXPECT_EQ(readFile(rig.configFile()), config);

  // Confirm: the factory set, applied, with the files as they were kept beside them.
  rig.clickElement(MainElement::Restore);
  answer(rig.peer().restoreQuestion(), SkinnedQuestion::kConfirm, rig.model().layouts);
  EXPECT_EQ(rig.configValue("Config1", "WHEEL_STATUS"), "0");
  EXPECT_TRUE(readFile(rig.configFile() + ".before-restore") == config);
  EXPECT_TRUE(readFile(macroFile(rig) + ".before-restore") == macros);
  const auto defaults = macrosIn(rig, rig.model().runtime.paths.defaultMacroFilePath(Language::English));
  const auto restored = macrosIn(rig, macroFile(rig));
  ASSERT_EQ(restored->userMacroCount, defaults->userMacroCount);
  EXPECT_EQ(restored->userMacros, defaults->userMacros);
  EXPECT_FALSE(listedMacros(rig).contains(QStringLiteral("Mine")));
  EXPECT_EQ(rig.reportCount(), reports + 13);

  // In Chinese the question is asked in Chinese.
  rig.clickElement(MainElement::LanguageChinese);
  rig.clickElement(MainElement::Restore);
  ASSERT_NE(rig.peer().restoreQuestion(), nullptr);
  EXPECT_EQ(rig.peer().restoreQuestion()->texts().confirm, QStringLiteral("恢复"));
  answer(rig.peer().restoreQuestion(), SkinnedQuestion::kCancel, rig.model().layouts);
}

// A VER_SEL the tool never writes (2, set by hand) is the English interface throughout: the
// window is the one VER_SEL=1 shows, its English button lit, and restore defaults brings back
// the English configuration 5.
TEST(WindowFiles, AHandSetVerSelOtherThanZeroIsTheEnglishInterfaceThroughout) {
  QImage english;
  {
    WindowRig rig;
    ASSERT_TRUE(rig.started());
    english = rig.compose();
  }
  std::string config = readFile(KOV_RES_DIR "/config.ini");
  const auto verSel = config.find("VER_SEL=1");
  const auto fireTime = config.find("FIRE_TIME=50", config.find("[CfgReset_EN5]"));
  ASSERT_NE(verSel, std::string::npos);
  ASSERT_NE(fireTime, std::string::npos);
  config.replace(fireTime, 12, "FIRE_TIME=123");  // told apart from the Chinese CfgReset5
  config.replace(verSel, 9, "VER_SEL=2");
  WindowRig rig(nullptr, [&](const std::string& folder) { test::writeFile(folder + "/config.ini", config); });
  ASSERT_TRUE(rig.started());
  EXPECT_TRUE(rig.compose() == english);
  rig.clickElement(MainElement::Restore);
  answer(rig.peer().restoreQuestion(), SkinnedQuestion::kConfirm, rig.model().layouts);
  EXPECT_EQ(rig.configValue("Config5", "FIRE_TIME"), "123");
  // 2 names no language: read whole it is the nearer one, English, which the start-up apply wrote.
  EXPECT_EQ(rig.configValue("Init", "VER_SEL"), "1");
}

TEST(WindowFiles, EveryFailedSaveIsToldAndLeavesTheFilesWhole) {
  WindowRig rig;
  ASSERT_TRUE(rig.started());
  const std::string englishMacros = macroFile(rig);
  const std::string config = readFile(rig.configFile());
  const std::string macros = readFile(englishMacros);
  rig.files().failWrites = true;  // as on a full disk

  const struct {
    const char* name;
    std::function<void()> action;
    const char* told;
  } cases[] = {
      {"save profile",
       [&] {
         rig.clickElement(MainElement::WheelAlternate);
         rig.clickElement(MainElement::Save);
       },
       "Profile 1 was not saved"},
      {"apply", [&] { rig.clickElement(MainElement::Apply); }, "Applied, but the settings file was not written"},
      {"hide",
       [&] {
         rig.clickElement(MainElement::Hide);
         rig.window().showFromTray();
       },
       "The current DPI level was not saved"},
      {"DPI button on the mouse",
       [&] {
         const int changes = static_cast<int>(rig.reportCount());
         (void)rig.mouse().press(6);  // slot 5 cycles the DPI level in profile 1
         (void)rig.mouse().release(6);
         QTest::qWait(300);
         EXPECT_EQ(static_cast<int>(rig.reportCount()), changes) << "the mouse switches by itself";
       },
       "The DPI level chosen on the mouse was not saved"},
      {"language", [&] { rig.clickElement(MainElement::LanguageChinese); }, "语言选择未保存"},
      {"language back", [&] { rig.clickElement(MainElement::LanguageEnglish); }, "The language choice was not saved"},
      {"macro added", [&] { addMacro(rig, QStringLiteral("Lost?")); }, "Your macro changes were not saved"},
      {"macro deleted that profile 5 carries",
       [&] {
         auto* list = rig.window().findChild<QListWidget*>(QStringLiteral("macroList"));
         ASSERT_NE(list, nullptr);
         QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
         rig.clickElement(AdvancedElement::DeleteMacro);
       },
       "The buttons on your macros were not updated in your profiles"},
      {"restore defaults",
       [&] {
         rig.clickElement(MainElement::Restore);
         answer(rig.peer().restoreQuestion(), SkinnedQuestion::kConfirm, rig.model().layouts);
       },
       "Nothing was restored: the backup of"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string told = messagesOf(rig, c.action);
    EXPECT_NE(told.find(c.told), std::string::npos) << told;
    EXPECT_EQ(told.find(": the disk is full"), std::string::npos) << "the folder itself takes writes";
    EXPECT_TRUE(readFile(rig.configFile()) == config);
    EXPECT_TRUE(readFile(englishMacros) == macros);
  }
  EXPECT_TRUE(listedMacros(rig).contains(QStringLiteral("Lost?"))) << "unsaved work stays on the screen";
  for (const auto& entry : fs::directory_iterator(rig.userFolder())) {
    const std::string name = entry.path().filename().string();
    EXPECT_TRUE(name.find(".tmp") == std::string::npos && name.find(".before-restore") == std::string::npos) << name;
  }
}

TEST(WindowFiles, AFailedSaveNamesTheCauseTheWriteMetNotWhatTheFolderShowsLater) {
  WindowRig rig;
  ASSERT_TRUE(rig.started());
  // The disk was full at the write; the folder checked afterwards takes writes again.
  rig.files().failure = {WriteProblem::Full, {}};
  rig.files().failWrites = true;
  const struct {
    const char* name;
    std::function<void()> action;
    const char* told;
  } cases[] = {
      {"apply", [&] { rig.clickElement(MainElement::Apply); },
       "Applied, but the settings file was not written: the disk is full"},
      {"macro added", [&] { addMacro(rig, QStringLiteral("Lost?")); },
       "Your macro changes were not saved: the disk is full"},
      {"restore defaults",
       [&] {
         rig.clickElement(MainElement::Restore);
         answer(rig.peer().restoreQuestion(), SkinnedQuestion::kConfirm, rig.model().layouts);
       },
       "the disk is full"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string told = messagesOf(rig, c.action);
    EXPECT_NE(told.find(c.told), std::string::npos) << told;
  }
}

TEST(WindowFiles, MacroWorkReachesTheFileAsItChangesAndALanguageSwitchNeverDropsIt) {
  test::TempDir kept;
  {
    WindowRig rig;
    ASSERT_TRUE(rig.started());
    addMacro(rig, QStringLiteral("Kept"));
    const auto onDisk = macrosIn(rig, macroFile(rig));
    ASSERT_EQ(onDisk->userMacroCount, 7);
    EXPECT_EQ(onDisk->userMacros[6].name(), u"Kept");

    // Deleted while writes fail: the deletion stays unsaved, so the switch that would replace
    // the macros with the Chinese ones does not happen.
    rig.files().failWrites = true;
    auto* list = rig.window().findChild<QListWidget*>(QStringLiteral("macroList"));
    ASSERT_NE(list, nullptr);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
    rig.clickElement(AdvancedElement::DeleteMacro);
    const std::string told = messagesOf(rig, [&] { rig.clickElement(MainElement::LanguageChinese); });
    EXPECT_NE(told.find("so the language was not switched"), std::string::npos) << told;
    EXPECT_EQ(rig.model().runtime.language, Language::English);
    EXPECT_EQ(listedMacros(rig).size(), 6);

    // Once the disk takes writes again the switch writes the English macros first.
    rig.files().failWrites = false;
    const std::string chinese = readFile(rig.model().runtime.paths.userMacroFilePath(Language::Chinese));
    rig.clickElement(MainElement::LanguageChinese);
    EXPECT_EQ(rig.model().runtime.language, Language::Chinese);
    EXPECT_TRUE(readFile(rig.model().runtime.paths.userMacroFilePath(Language::Chinese)) == chinese)
        << "the Chinese file is not touched";
    rig.clickElement(MainElement::LanguageEnglish);
    EXPECT_EQ(listedMacros(rig).size(), 6);
    EXPECT_EQ(listedMacros(rig).back(), QStringLiteral("Kept"));
    for (const auto name : kUserFileNames) fs::copy_file(rig.userFolder() + "/" + std::string(name), kept.file(name));
  }
  // A restart shows what the user last saw.
  WindowRig again(nullptr, [&](const std::string& folder) {
    for (const auto name : kUserFileNames) fs::copy_file(kept.file(name), folder + "/" + std::string(name));
  });
  ASSERT_TRUE(again.started());
  again.showPage(Page::MacrosAndSpeed);
  EXPECT_EQ(listedMacros(again).size(), 6);
  EXPECT_EQ(listedMacros(again).back(), QStringLiteral("Kept"));
}

// The file today's tool writes starts the tool without a word; a newer version's file is used
// and said once a session (not again at each profile loaded), and so is a newer exported profile.
TEST(WindowFiles, ANewerVersionsSettingsFileIsSaidOnceAndTodaysFileNotAtAll) {
  const std::string today = readFile(KOV_FIXTURE_DIR "/config-unversioned.ini");
  const std::string newerNote = "was written by a newer version of KOV Glide";
  const auto backups = [](const std::string& folder) {
    int found = 0;
    for (const auto& entry : fs::directory_iterator(folder))
      found += entry.path().filename().string().starts_with("config.ini.damaged-") ? 1 : 0;
    return found;
  };
  {
    WindowRig rig(nullptr, [&](const std::string& folder) {
      test::writeFile(folder + "/config.ini", today);
      testing::internal::CaptureStderr();
    });
    const std::string told = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(rig.started());
    EXPECT_EQ(told.find(newerNote), std::string::npos) << told;
    EXPECT_EQ(told.find("lacked"), std::string::npos) << told;
    EXPECT_EQ(backups(rig.userFolder()), 0);
    EXPECT_EQ(rig.model().runtime.currentConfig.load(), 2);
    EXPECT_EQ(rig.model().settings.fireTime, 120);
  }
  WindowRig rig(nullptr, [&](const std::string& folder) {
    test::writeFile(folder + "/config.ini", today + "FileVersion=99\r\n");
    testing::internal::CaptureStderr();
  });
  const std::string told = testing::internal::GetCapturedStderr();
  ASSERT_TRUE(rig.started());
  const std::string note = rig.configFile() + " " + newerNote;
  EXPECT_NE(told.find(note), std::string::npos) << told;
  EXPECT_EQ(told.find(note), told.rfind(note)) << "said once";
  EXPECT_EQ(rig.model().settings.fireTime, 120);
  const std::string atSwitch = messagesOf(rig, [&] { rig.clickElement(profileElement(3)); });
  EXPECT_EQ(atSwitch.find(newerNote), std::string::npos) << atSwitch;
  EXPECT_EQ(backups(rig.userFolder()), 0);
  rig.settle();
  EXPECT_EQ(rig.configValue("KovGlide", "FileVersion"), "99") << "a newer version's number stays";

  test::TempDir picked;
  const std::string profile = picked.file("profile.ini");
  const std::string config3 = today.substr(today.find("[Config3]") + 9);
  test::writeFile(profile, "[Config7]" + config3.substr(0, config3.find('[')) + "[KovGlide]\r\nFileVersion=99\r\n");
  const std::string toldAtImport = messagesOf(rig, [&] {
    chooseFileWhenAsked(profile);
    rig.clickElement(MainElement::Import);
  });
  EXPECT_NE(toldAtImport.find(profile + " " + newerNote), std::string::npos) << toldAtImport;
}

TEST(WindowFiles, AnImportThatIsNotAWholeFileIsRefusedAndChangesNothing) {
  WindowRig rig;
  ASSERT_TRUE(rig.started());
  test::TempDir picked;
  const std::string profile = picked.file("profile.ini");
  test::writeFile(profile, std::string("[Config7]\r\nK0=1\r\nK1=\0\xFF\xFE", 23));
  const int before = rig.model().settings.buttonFunction[1];
  const std::string told = messagesOf(rig, [&] {
    chooseFileWhenAsked(profile);
    rig.clickElement(MainElement::Import);
  });
  EXPECT_NE(told.find("This file is not a profile (it is not text); nothing was changed."), std::string::npos) << told;
  EXPECT_EQ(rig.model().settings.buttonFunction[1], before);

  const std::string shipped = readFile(KOV_RES_DIR "/Macro_EN.dat");
  const std::string macros = picked.file("macros.dat");
  test::writeFile(macros, shipped.substr(0, shipped.size() - 500));  // the last macro cut short
  const std::string userFile = readFile(macroFile(rig));
  rig.showPage(Page::MacrosAndSpeed);
  const QStringList listed = listedMacros(rig);
  const std::string toldMacros = messagesOf(rig, [&] {
    rig.clickElement(AdvancedElement::ImportMacros);
    chooseFileWhenAsked(macros);
    answer(rig.peer().importQuestion(), SkinnedQuestion::kConfirm, rig.model().layouts);  // it asks first
  });
  EXPECT_NE(toldMacros.find("Some macros in this file could not be read"), std::string::npos) << toldMacros;
  EXPECT_EQ(listedMacros(rig), listed);
  EXPECT_TRUE(readFile(macroFile(rig)) == userFile);
}

TEST(WindowFiles, ADamagedMacroFileKeepsWhatCanBeReadAndIsKeptAsItWas) {
  const std::string shipped = readFile(KOV_RES_DIR "/Macro_EN.dat");
  const std::string cut = shipped.substr(0, shipped.find("\r\n3=") + 1000);  // macro 4 of 6 cut short
  std::string told;
  WindowRig rig(nullptr, [&](const std::string& folder) {
    test::writeFile(folder + "/Macro_EN.dat", cut);
    testing::internal::CaptureStderr();
  });
  told = testing::internal::GetCapturedStderr();
  ASSERT_TRUE(rig.started());
  EXPECT_NE(told.find("is damaged: 3 macros could not be read and were left out"), std::string::npos) << told;
  rig.showPage(Page::MacrosAndSpeed);
  const auto whole = macrosIn(rig, KOV_RES_DIR "/Macro_EN.dat");
  ASSERT_EQ(listedMacros(rig).size(), 3) << "no blank rows";
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(listedMacros(rig)[i].toStdU16String(), whole->userMacros[static_cast<std::size_t>(i)].name());

  // The file as it was is kept; what could be read took its place, so the next start is quiet.
  std::vector<std::string> backups;
  for (const auto& entry : fs::directory_iterator(rig.userFolder()))
    if (entry.path().filename().string().starts_with("Macro_EN.dat.damaged-")) backups.push_back(entry.path().string());
  ASSERT_EQ(backups.size(), 1u);
  EXPECT_TRUE(readFile(backups[0]) == cut);
  const MacroFileRead reread = readUserMacroFile(rig.model().ini, macroFile(rig), rig.model().macros);
  EXPECT_EQ(reread.status, MacroFileStatus::Read);
  EXPECT_EQ(rig.model().macros.userMacroCount, 3);
}

TEST(WindowFiles, AMacroFileThatIsNoMacroFileIsKeptAsideAtStartUpAndTheShippedOneTakesItsPlace) {
  std::string random;
  for (int i = 0; i < 2000; ++i) random += static_cast<char>((i * 7919 + 5) % 256);
  const std::string negative = "[Macros]\r\nmacroNum=-4\r\n";
  WindowRig rig(nullptr, [&](const std::string& folder) {
    test::writeFile(folder + "/Macro_EN.dat", random);
    test::writeFile(folder + "/constMacro.dat", negative);
    testing::internal::CaptureStderr();
  });
  const std::string told = testing::internal::GetCapturedStderr();
  ASSERT_TRUE(rig.started());
  for (const std::string name : {"Macro_EN.dat", "constMacro.dat"}) {
    const std::string file = rig.userFolder() + "/" + name;
    EXPECT_NE(told.find("The macro file " + file +
                        " could not be read (it is damaged). The file as it was is kept as " + file + ".damaged-"),
              std::string::npos)
        << told;
    std::vector<std::string> backups;
    for (const auto& entry : fs::directory_iterator(rig.userFolder()))
      if (entry.path().filename().string().starts_with(name + ".damaged-")) backups.push_back(entry.path().string());
    ASSERT_EQ(backups.size(), 1u) << name;
    EXPECT_TRUE(readFile(backups[0]) == (name == "Macro_EN.dat" ? random : negative)) << name;
    EXPECT_TRUE(readFile(file) == readFile(KOV_RES_DIR "/" + name)) << name;
  }
  EXPECT_NE(told.find("The shipped macros took its place."), std::string::npos) << told;

  // What the user sees and what the buttons play are the shipped macros.
  rig.showPage(Page::MacrosAndSpeed);
  const auto shipped = macrosIn(rig, KOV_RES_DIR "/Macro_EN.dat");
  ASSERT_EQ(listedMacros(rig).size(), shipped->userMacroCount);
  EXPECT_EQ(listedMacros(rig)[0].toStdU16String(), shipped->userMacros[0].name());
  MacroStore constants;
  ASSERT_EQ(readConstMacroFile(rig.model().ini, KOV_RES_DIR "/constMacro.dat", constants).status,
            MacroFileStatus::Read);
  EXPECT_EQ(rig.model().macros.constMacroCount, constants.constMacroCount);
  EXPECT_TRUE(rig.model().macros.constMacros == constants.constMacros);

  // The Chinese file, damaged while the tool runs, is found at the switch: the same, in Chinese.
  const std::string chinese = rig.model().runtime.paths.userMacroFilePath(Language::Chinese);
  test::writeFile(chinese, "");
  const std::string toldAtSwitch = messagesOf(rig, [&] { rig.clickElement(MainElement::LanguageChinese); });
  EXPECT_NE(toldAtSwitch.find("宏文件 " + chinese + " 已损坏，无法读取。原文件保存为 " + chinese + ".damaged-"),
            std::string::npos)
      << toldAtSwitch;
  EXPECT_NE(toldAtSwitch.find("已由随附的宏代替。"), std::string::npos) << toldAtSwitch;
  EXPECT_TRUE(readFile(chinese) == readFile(KOV_RES_DIR "/Macro_CN.dat"));
  const auto shippedChinese = macrosIn(rig, KOV_RES_DIR "/Macro_CN.dat");
  ASSERT_EQ(listedMacros(rig).size(), shippedChinese->userMacroCount);
  EXPECT_EQ(listedMacros(rig)[0].toStdU16String(), shippedChinese->userMacros[0].name());
}

// Every start but the first finds the settings file in place: the start-up apply writes it
// once (one sync on disk, not one per section it changes), and so does every Apply after it.
TEST(WindowFiles, TheStartUpAndEachApplyWriteTheSettingsFileOnce) {
  WindowRig rig(nullptr,
                [](const std::string& folder) { fs::copy_file(KOV_RES_DIR "/config.ini", folder + "/config.ini"); });
  ASSERT_TRUE(rig.started());
  rig.settle();
  EXPECT_EQ(rig.files().replacements(rig.configFile()), 1);

  rig.clickElement(profileElement(2));
  rig.clickElement(MainElement::WheelAlternate);
  rig.clickElement(MainElement::Apply);
  rig.settle();
  EXPECT_EQ(rig.files().replacements(rig.configFile()), 2);
  // That one write holds all the apply leaves: the configuration chosen, what the mouse has, and
  // the configuration itself.
  EXPECT_EQ(rig.configValue("Init", "CurConfig"), "2");
  EXPECT_EQ(rig.configValue("Config6", "WHEEL_STATUS"), "1");
  EXPECT_EQ(rig.configValue("Config2", "WHEEL_STATUS"), "1");
}

TEST(WindowFiles, TemporariesOfAKilledSaveAreClearedAtStartUp) {
  const auto old = fs::file_time_type::clock::now() - std::chrono::hours(1);
  const auto later = fs::file_time_type::clock::now() + std::chrono::hours(1);
  const struct {
    const char* name;
    fs::file_time_type written;
    bool removed;
  } files[] = {
      {"config.ini.tmp4242.0", old, true},    {"Macro_EN.dat.before-restore.tmp17.3", old, true},
      {"config.ini.tmp4242.1", later, false},  // not older than this start
      {"notes.txt.tmp4242.0", old, false},     // not a file of ours
      {"config.ini.tmp", old, false},          // not the pattern
  };
  WindowRig rig(nullptr, [&](const std::string& folder) {
    for (const auto& f : files) {
      test::writeFile(folder + "/" + f.name, "half a save");
      fs::last_write_time(folder + "/" + f.name, f.written);
    }
  });
  ASSERT_TRUE(rig.started());
  for (const auto& f : files) EXPECT_EQ(fs::exists(rig.userFolder() + "/" + f.name), !f.removed) << f.name;
}

// A language switch whose own write failed is not lost: the next write of the settings file that
// gets through (an apply) saves it.
TEST(WindowFiles, ALanguageThatCouldNotBeSavedIsSavedByTheNextApply) {
  WindowRig rig;
  ASSERT_TRUE(rig.started());
  rig.settle();
  ASSERT_EQ(rig.configValue("Init", "VER_SEL"), "1");
  rig.files().failure = {WriteProblem::ReadOnly, {}};
  rig.files().failWrites = true;
  const std::string told = messagesOf(rig, [&] { rig.clickElement(MainElement::LanguageChinese); });
  EXPECT_NE(told.find("语言选择未保存"), std::string::npos) << told;
  rig.files().failWrites = false;
  rig.clickElement(MainElement::Apply);
  rig.settle();
  EXPECT_EQ(rig.configValue("Init", "VER_SEL"), "0");
}

// With the mouse refusing the reports and config.ini taking no write, a profile asked for from
// the command line (kov-glide --profile 2) is answered with what happened to each: the settings
// did not reach the mouse, and were not saved either.
TEST(WindowFiles, AProfileRequestSaysWhatHappenedToTheMouseAndToTheFile) {
  WindowRig rig;
  ASSERT_TRUE(rig.started());
  rig.settle();
  QString answer;
  QObject::connect(&rig.window(), &MainWindow::applyAnswered,
                   [&answer](int, const QString& failure) { answer = failure; });
  fs::permissions(rig.configFile(), fs::perms::owner_read);
  rig.mouse().failSends(kApplyReportCount);
  const std::string told = messagesOf(rig, [&] { (void)rig.window().applyProfile(2); });
  fs::permissions(rig.configFile(), fs::perms::owner_read | fs::perms::owner_write);
  const std::string said = answer.toStdString();
  EXPECT_NE(said.find("These settings did not reach the mouse: "), std::string::npos) << said;
  EXPECT_NE(said.find("They were not saved either (the file is read-only)"), std::string::npos) << said;
  EXPECT_EQ(said.find("They are saved"), std::string::npos) << said;
  EXPECT_NE(told.find(said), std::string::npos) << "the window says the same: " << told;
}

// One change to two files (here a macro delete: the macro file, then the buttons in config.ini)
// that a kill cut short is undone at the next start, which says so; a change that completes
// leaves no journal behind.
TEST(WindowFiles, AChangeToTwoFilesCutShortIsUndoneAtTheNextStartAndSaid) {
  std::string macrosBefore;
  std::string configBefore;
  {
    WindowRig rig;
    ASSERT_TRUE(rig.started());
    rig.settle();
    ASSERT_TRUE(rig.model().ini.setString(rig.configFile(), "Config1", "K1", "43"));
    macrosBefore = readFile(macroFile(rig));
    configBefore = readFile(rig.configFile());
    rig.showPage(Page::MacrosAndSpeed);
    auto* list = rig.window().findChild<QListWidget*>(QStringLiteral("macroList"));
    ASSERT_NE(list, nullptr);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(2)).center());
    rig.clickElement(AdvancedElement::DeleteMacro);
    rig.settle();
    EXPECT_FALSE(fs::exists(changeJournalPath(rig.userFolder()))) << "a whole change leaves no journal";
    EXPECT_EQ(rig.configValue("Config1", "K1"), "2");
  }
  // The macro file deleted, config.ini not yet: the buttons would play the next macro.
  std::string told;
  WindowRig rig(nullptr, [&](const std::string& folder) {
    test::writeFile(folder + "/config.ini", configBefore);
    test::writeFile(folder + "/Macro_EN.dat", macrosBefore);
    MacroStore fewer;
    PlatformFileStore files;
    IniFiles ini(files);
    ASSERT_EQ(readUserMacroFile(ini, folder + "/Macro_EN.dat", fewer).status, MacroFileStatus::Read);
    for (int i = 2; i + 1 < fewer.userMacroCount; ++i)
      fewer.userMacros[static_cast<std::size_t>(i)] = fewer.userMacros[static_cast<std::size_t>(i) + 1];
    --fewer.userMacroCount;
    ASSERT_TRUE(writeUserMacroFile(ini, folder + "/Macro_EN.dat", fewer));
    // The journal the delete wrote first, naming this folder's files.
    test::writeFile(changeJournalPath(folder), ChangeJournal::encode({{folder + "/Macro_EN.dat", true, macrosBefore},
                                                                      {folder + "/config.ini", true, configBefore}}));
    testing::internal::CaptureStderr();
  });
  told = testing::internal::GetCapturedStderr();
  ASSERT_TRUE(rig.started());
  EXPECT_NE(told.find("KOV Glide was stopped in the middle of one change to " + macroFile(rig) + ", " +
                      rig.configFile() + "; both are back as they were before that change."),
            std::string::npos)
      << told;
  EXPECT_EQ(readFile(macroFile(rig)), macrosBefore);
  EXPECT_EQ(rig.configValue("Config1", "K1"), "43");
  EXPECT_EQ(macrosIn(rig, macroFile(rig))->userMacroCount, 6);
}

}  // namespace
}  // namespace kov::wintest
