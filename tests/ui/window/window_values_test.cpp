// No value the window could not have set reaches the mouse, through the real start-up and the
// real controls: a profile section that lacks keys is completed from its factory values (the
// file kept aside first, the user told in the file's language), an apply sends the nearest
// values the window can set and saves them, and an import holding such a value is refused.

#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QListWidget>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "test_support.hpp"
#include "ui/pickers/skinned_question.hpp"
#include "core/ui/skin_elements.hpp"
#include "window_rig.hpp"

namespace kov::wintest {
namespace {

namespace fs = std::filesystem;
using test::readFile;
constexpr auto kApplyReports = static_cast<std::size_t>(kApplyReportCount);

// The shipped settings file with the body of one section replaced (a body of "-" drops the
// section, header and all) and VER_SEL set.
std::string shippedWith(const std::vector<std::pair<std::string, std::string>>& sections, const std::string& verSel) {
  std::string text = readFile(KOV_RES_DIR "/config.ini");
  for (const auto& [name, body] : sections) {
    const auto header = text.find("[" + name + "]\n");
    const auto start = header + name.size() + 3;
    const auto end = text.find("\n[", start);
    if (body == "-")
      text.erase(header, end + 1 - header);
    else
      text.replace(start, end + 1 - start, body);
  }
  const auto verSelAt = text.find("VER_SEL=");
  return text.replace(verSelAt, text.find('\n', verSelAt) - verSelAt, "VER_SEL=" + verSel);
}

// The lines of a section of the file, without the blank line that ends it.
std::string bodyIn(const std::string& file, const std::string& name) {
  const std::string text = readFile(file);
  const auto header = text.find("[" + name + "]\n");
  if (header == std::string::npos) return {};
  const auto start = header + name.size() + 3;
  std::string body = text.substr(start, text.find("\n[", start) + 1 - start);
  while (body.size() > 1 && body[body.size() - 2] == '\n') body.pop_back();
  return body;
}
std::string shippedBody(const std::string& name) { return bodyIn(KOV_RES_DIR "/config.ini", name); }

std::vector<std::string> backups(WindowRig& rig) {
  std::vector<std::string> found;
  for (const auto& entry : fs::directory_iterator(rig.userFolder()))
    if (entry.path().filename().string().starts_with("config.ini.damaged-")) found.push_back(entry.path().string());
  std::sort(found.begin(), found.end());
  return found;
}

// The reports the mouse received since it was last cleared, as hex.
std::vector<std::string> sent(WindowRig& rig) {
  std::vector<std::string> lines;
  for (const ReceivedReport& r : rig.mouse().reports().entries) {
    std::string line;
    for (const std::uint8_t b : r.bytes) {
      char hex[4];
      std::snprintf(hex, sizeof hex, "%02X ", b);
      line += hex;
    }
    line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

std::string messagesOf(WindowRig& rig, const std::function<void()>& action) {
  testing::internal::CaptureStderr();
  action();
  rig.settle();
  return testing::internal::GetCapturedStderr();
}

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST(WindowValues, AProfileThatLacksKeysIsCompletedFromItsFactoryValuesAtStartUpAndWhenChosen) {
  const struct {
    const char* verSel;
    std::function<std::string(const std::string& file, const std::string& section, const std::string& keys,
                              int profile)>
        told;
    const char* separator;
    const char* keptAs;
  } languages[] = {
      {"1",
       [](const std::string& file, const std::string& section, const std::string& keys, int profile) {
         return "[" + section + "] in " + file + " lacked " + keys + "; they now hold the factory values of profile " +
                std::to_string(profile) + ".";
       },
       ", ", " The file as it was is kept as "},
      {"0",
       [](const std::string& file, const std::string& section, const std::string& keys, int profile) {
         return file + " 中的 [" + section + "] 缺少 " + keys + "，已改用配置 " + std::to_string(profile) +
                " 的出厂值。";
       },
       "、", "原文件保存为 "},
  };
  for (const auto& language : languages) {
    SCOPED_TRACE(language.verSel);
    // Profile 1 keeps only its button keys; profile 3 is an empty section; profile 4 is gone.
    const std::string file = shippedWith(
        {{"Config1", "K0=1\nK1=2\nK2=3\nK3=5\nK4=4\nK5=6\n\n"}, {"Config3", "\n"}, {"Config4", "-"}}, language.verSel);
    std::string told;
    WindowRig rig(nullptr, [&](const std::string& folder) {
      test::writeFile(folder + "/config.ini", file);
      testing::internal::CaptureStderr();
    });
    told = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(rig.started());

    // Start-up: the missing keys hold profile 1's factory values (the built-in defaults), and
    // that is what the mouse got: every DPI level enabled, a fire interval of 50 ms.
    std::string allKeys;
    for (const char* key :
         {"DPI_LEVEL", "WHEEL_STATUS", "MACRO_MODE2", "DPI_SET0", "DPI_SET_EN0", "DPI_SET1", "DPI_SET_EN1", "DPI_SET2",
          "DPI_SET_EN2", "DPI_SET3", "DPI_SET_EN3", "LED_STATUS", "DPI_SPEED", "WHEEL_SPEED", "USB_SPEED", "FIRE_TIME"})
      allKeys += (allKeys.empty() ? "" : language.separator) + std::string(key);
    ASSERT_EQ(backups(rig).size(), 1u);
    EXPECT_TRUE(has(told, language.told(rig.configFile(), "Config1", allKeys, 1))) << told;
    EXPECT_TRUE(has(told, language.keptAs + backups(rig)[0])) << told;
    EXPECT_TRUE(readFile(backups(rig)[0]) == file);
    const std::vector<std::string> reports = sent(rig);  // the release of every key, then the apply
    ASSERT_GE(reports.size(), kApplyReports);
    const std::vector<std::string> startUp(reports.end() - kApplyReports, reports.end());
    EXPECT_EQ(startUp[7], "07 09 40 48 0F 00 00 00");
    EXPECT_EQ(startUp.back(), "07 12 00 06 00 00 00 00");
    EXPECT_EQ(bodyIn(rig.configFile(), "Config1"), shippedBody("Config1"));
    EXPECT_EQ(bodyIn(rig.configFile(), "Config6"), shippedBody("Config1"));

    // Choosing profile 3, then 4, with a click each: completed from their factory sections.
    for (const int profile : {3, 4}) {
      SCOPED_TRACE(profile);
      const std::string section = "Config" + std::to_string(profile);
      const std::string toldNow = messagesOf(rig, [&] { rig.clickElement(profileElement(profile)); });
      EXPECT_TRUE(has(toldNow, "[" + section + "]")) << toldNow;
      EXPECT_TRUE(has(toldNow, std::string("K0") + language.separator + "K1" + language.separator + "K2")) << toldNow;
      EXPECT_EQ(bodyIn(rig.configFile(), section), shippedBody("CfgReset" + std::to_string(profile)));
    }
    EXPECT_EQ(backups(rig).size(), 3u) << "the file kept before each completion";

    // Apply sends profile 4's factory set: three DPI levels off, lighting 3, slot 3 a macro.
    rig.mouse().clearReports();
    const std::string toldApply = messagesOf(rig, [&] { rig.clickElement(MainElement::Apply); });
    const std::vector<std::string> applied = sent(rig);
    ASSERT_EQ(applied.size(), kApplyReports);
    EXPECT_EQ(applied[3], "07 10 05 00 00 00 00 00");
    EXPECT_EQ(applied[7], "07 09 40 48 03 00 00 00");
    EXPECT_EQ(applied[11], "07 13 3F 17 03 00 00 00");
    EXPECT_EQ(applied.back(), "07 12 00 06 00 00 00 00");
    EXPECT_FALSE(has(toldApply, "[Config")) << toldApply;
  }
}

TEST(WindowValues, AnApplySendsTheNearestValuesTheWindowCanSetSaysWhichAndSavesThem) {
  const std::string file =
      shippedWith({{"Config2",
                    "K0=1\nK1=2\nK2=3\nK3=-100\nK4=16\nK5=11\nDPI_LEVEL=9\nWHEEL_STATUS=7\nMACRO_MODE2=0\n"
                    "DPI_SET0=0\nDPI_SET_EN0=0\nDPI_SET1=2\nDPI_SET_EN1=0\nDPI_SET2=3\nDPI_SET_EN2=0\n"
                    "DPI_SET3=4\nDPI_SET_EN3=0\nLED_STATUS=2\nDPI_SPEED=4\nWHEEL_SPEED=2\nUSB_SPEED=2\n"
                    "FIRE_TIME=-8\n\n"}},
                  "1");
  WindowRig rig(nullptr, [&](const std::string& folder) { test::writeFile(folder + "/config.ini", file); });
  ASSERT_TRUE(rig.started());
  rig.mouse().clearReports();

  const std::string told = messagesOf(rig, [&] {
    rig.clickElement(profileElement(2));
    rig.clickElement(MainElement::Apply);
  });
  EXPECT_TRUE(has(told,
                  "Profile 2 held values KOV Glide cannot set (K3, DPI_LEVEL, WHEEL_STATUS, DPI_SET_EN3, "
                  "FIRE_TIME); the nearest values it can set went to the mouse instead and are saved so."))
      << told;
  const std::vector<std::string> reports = sent(rig);
  ASSERT_EQ(reports.size(), kApplyReports);
  EXPECT_EQ(reports[3], "07 10 05 0B 00 00 00 00") << "the factory function of slot 3 (DPI up), not 0x9C";
  EXPECT_EQ(reports[6], "07 11 01 00 00 00 00 00");
  EXPECT_EQ(reports[10], "07 09 43 DB 08 00 00 00") << "level 3, the one left enabled";
  EXPECT_EQ(reports.back(), "07 12 00 00 00 00 00 00") << "never 07 12 FF FF";
  for (const char* section : {"Config2", "Config6"}) {
    SCOPED_TRACE(section);
    EXPECT_EQ(rig.configValue(section, "K3"), "15");
    EXPECT_EQ(rig.configValue(section, "DPI_LEVEL"), "3");
    EXPECT_EQ(rig.configValue(section, "WHEEL_STATUS"), "1");
    EXPECT_EQ(rig.configValue(section, "DPI_SET_EN3"), "1");
    EXPECT_EQ(rig.configValue(section, "FIRE_TIME"), "0");
  }
  EXPECT_TRUE(backups(rig).empty()) << "a whole section is not damaged";

  // The next apply has nothing left to correct.
  const std::string again = messagesOf(rig, [&] { rig.clickElement(MainElement::Apply); });
  EXPECT_FALSE(has(again, "cannot set")) << again;
}

TEST(WindowValues, HidingToTheTrayCompletesAnAppliedSectionEditedShortByHand) {
  WindowRig rig;
  ASSERT_TRUE(rig.started());
  rig.clickElement(profileElement(2));
  rig.clickElement(MainElement::Apply);
  rig.settle();
  // [Config6] loses every key after K2 while the tool runs.
  const std::string file = readFile(rig.configFile());
  const auto k3 = file.find("K3=", file.find("[Config6]"));
  test::writeFile(rig.configFile(), file.substr(0, k3) + file.substr(file.find("\n[", k3) + 1));
  const std::string told = messagesOf(rig, [&] { rig.clickElement(MainElement::Hide); });
  // (The hide writes the DPI level first.)
  EXPECT_TRUE(has(told, "[Config6] in " + rig.configFile() + " lacked K3, K4, K5, WHEEL_STATUS")) << told;
  EXPECT_TRUE(has(told, "factory values of profile 2.")) << told;
  const std::string factory = shippedBody("CfgReset2");
  for (std::size_t line = 0; line < factory.size(); line = factory.find('\n', line) + 1) {
    const std::string entry = factory.substr(line, factory.find('\n', line) - line);
    const auto equals = entry.find('=');
    EXPECT_EQ(rig.configValue("Config6", entry.substr(0, equals).c_str()), entry.substr(equals + 1)) << entry;
  }
  EXPECT_EQ(rig.model().settings.fireTime, 40);
  EXPECT_EQ(backups(rig).size(), 1u);
}

// Answers the file dialog the next moments bring with `path`, as a user typing it would: looks
// until the dialog is up, and answers again until it has closed (a dialog still listing its
// folder may not take the first answer); gives up after about 10 s.
void chooseFileWhenAsked(const std::string& path) {
  auto* timer = new QTimer;
  timer->setInterval(10);
  struct Progress {
    int tries = 0;
    bool seen = false;
  };
  auto progress = std::make_shared<Progress>();
  QObject::connect(timer, &QTimer::timeout, [timer, progress, path] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if ((dialog == nullptr && progress->seen) || ++progress->tries > 1000) {
      timer->stop();
      timer->deleteLater();
      return;
    }
    if (dialog == nullptr) return;
    progress->seen = true;
    dialog->selectFile(QString::fromStdString(path));
    static_cast<QDialog*>(dialog)->accept();
  });
  timer->start();
}

TEST(WindowValues, AnImportHoldingAValueTheWindowCannotSetIsRefusedNamingTheKey) {
  WindowRig rig;
  ASSERT_TRUE(rig.started());
  test::TempDir picked;
  const std::string profile = picked.file("profile.ini");
  std::string body = shippedBody("CfgReset3");
  body.replace(body.find("FIRE_TIME=50"), 12, "FIRE_TIME=99999");  // read as 9999
  test::writeFile(profile, "[Config7]\n" + body);
  const std::string before = readFile(rig.configFile());
  const std::string told = messagesOf(rig, [&] {
    chooseFileWhenAsked(profile);
    rig.clickElement(MainElement::Import);
  });
  EXPECT_TRUE(has(told,
                  "In this file's [Config7] section, FIRE_TIME holds a value KOV Glide cannot set; nothing was "
                  "changed."))
      << told;
  EXPECT_EQ(rig.model().settings.buttonFunction[3], 5);  // profile 1 as it was, not the file's 24
  EXPECT_EQ(rig.model().settings.fireTime, 50);
  EXPECT_TRUE(readFile(rig.configFile()) == before);
}

TEST(WindowValues, RestoreDefaultsFillsWhatAFactorySectionLacksFromTheShippedOne) {
  const std::string file = shippedWith({{"CfgReset3", "-"}, {"CfgReset4", "K0=1\nK1=2\n\n"}}, "1");
  WindowRig rig(nullptr, [&](const std::string& folder) { test::writeFile(folder + "/config.ini", file); });
  ASSERT_TRUE(rig.started());
  const std::string told = messagesOf(rig, [&] {
    rig.clickElement(MainElement::Restore);
    SkinnedQuestion* question = rig.peer().restoreQuestion();
    ASSERT_NE(question, nullptr);
    const ElementRect& r = elementRect(rig.model().layouts, WarningElement::Confirm);
    QTest::mouseClick(question, Qt::LeftButton, {}, QPoint(r.x + r.width / 2, r.y + r.height / 2));
  });
  EXPECT_EQ(bodyIn(rig.configFile(), "Config3"), shippedBody("CfgReset3")) << "not zeros";
  EXPECT_EQ(bodyIn(rig.configFile(), "Config4"), shippedBody("CfgReset4"));
  EXPECT_TRUE(has(told, "[CfgReset3] in " + rig.configFile() + " lacked K0, K1, K2")) << told;
  EXPECT_TRUE(has(told, "[CfgReset4] in " + rig.configFile() + " lacked K2, K3")) << told;
  EXPECT_TRUE(has(told, "kept as " + rig.configFile() + ".before-restore")) << told;
}

// The shipped settings file with some keys of one section (or of [Init]) given other values.
std::string shippedWithValues(const std::string& section,
                              const std::vector<std::pair<std::string, std::string>>& values) {
  std::string text = readFile(KOV_RES_DIR "/config.ini");
  const auto start = text.find("[" + section + "]\n");
  for (const auto& [key, value] : values) {
    const auto at = text.find("\n" + key + "=", start) + 1;
    text.replace(at, text.find('\n', at) - at, key + "=" + value);
  }
  return text;
}

// Values read whole at start-up: one that only its low byte would make settable goes to the
// mouse as the nearest settable value and is said, as any value out of range is, and a CurConfig
// or VER_SEL that names no profile or language is said and replaced by the nearest that does.
TEST(WindowValues, AStartUpKeepsEveryValueWholeAndSaysWhatItMoved) {
  const struct {
    const char* what;
    std::string section;
    std::vector<std::pair<std::string, std::string>> values;
    std::vector<std::pair<std::size_t, std::string>> reports;  // of the start-up apply
    std::vector<std::string> told;
    std::vector<std::pair<std::string, std::string>> saved;  // section/key, value afterwards
  } cases[] = {
      {"byte fields beyond a byte",
       "Config1",
       {{"DPI_SET0", "257"}, {"DPI_SET2", "256"}, {"LED_STATUS", "256"}, {"WHEEL_SPEED", "-247"}},
       {{7, "07 09 40 D8 0F 00 00 00"}, {9, "07 09 40 DA 0F 00 00 00"}, {11, "07 13 3F 17 0F 00 00 00"}},
       {"Profile 1 held values KOV Glide cannot set (DPI_SET0, DPI_SET2, LED_STATUS, WHEEL_SPEED)"},
       {{"Config1/DPI_SET0", "4"},
        {"Config6/DPI_SET2", "4"},
        {"Config1/LED_STATUS", "3"},
        {"Config1/WHEEL_SPEED", "0"}}},
      {"CurConfig 6: only 1..5 is a profile",
       "Init",
       {{"CurConfig", "6"}},
       {},
       {"CurConfig=6 names nothing KOV Glide knows; it uses CurConfig=5 instead."},
       {{"Init/CurConfig", "5"}}},
      {"CurConfig -1", "Init", {{"CurConfig", "-1"}}, {}, {"it uses CurConfig=1 instead."}, {{"Init/CurConfig", "1"}}},
      {"VER_SEL 256: English, never Chinese by its low byte",
       "Init",
       {{"VER_SEL", "256"}},
       {},
       {"VER_SEL=256 names nothing KOV Glide knows; it uses VER_SEL=1 instead."},
       {{"Init/VER_SEL", "1"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string file = shippedWithValues(c.section, c.values);
    WindowRig rig(nullptr, [&](const std::string& folder) {
      test::writeFile(folder + "/config.ini", file);
      testing::internal::CaptureStderr();
    });
    const std::string told = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(rig.started());
    rig.settle();
    const std::vector<std::string> reports = sent(rig);
    ASSERT_GE(reports.size(), kApplyReports);
    const std::vector<std::string> startUp(reports.end() - kApplyReports, reports.end());
    for (const auto& [index, bytes] : c.reports) EXPECT_EQ(startUp[index], bytes) << "report " << index;
    for (const std::string& part : c.told) EXPECT_TRUE(has(told, part)) << told;
    for (const auto& [where, value] : c.saved) {
      const std::string section = where.substr(0, where.find('/'));
      EXPECT_EQ(rig.configValue(section.c_str(), where.substr(where.find('/') + 1).c_str()), value) << where;
    }
    EXPECT_EQ(rig.model().runtime.language, Language::English);
    // Save profile writes into a profile, never into the applied copy.
    const std::string applied = bodyIn(rig.configFile(), "Config6");
    rig.clickElement(MainElement::WheelAlternate);
    rig.clickElement(MainElement::Save);
    rig.settle();
    EXPECT_EQ(bodyIn(rig.configFile(), "Config6"), applied);
    EXPECT_EQ(
        rig.configValue(("Config" + std::to_string(rig.model().runtime.currentConfig.load())).c_str(), "WHEEL_STATUS"),
        "1");
  }
}

// A macro delete sends the buttons of what was applied again; what [Config6] holds may be
// anything a hand wrote, and it goes out kept as an apply keeps it: never function 0x9C, never
// without the left click.
TEST(WindowValues, ADeleteResendsTheAppliedButtonsKeptAsAnApplyKeepsThem) {
  const std::string file = shippedWithValues("Config1", {{"K1", "43"}});  // the right button plays Reopen tab
  WindowRig rig(nullptr, [&](const std::string& folder) { test::writeFile(folder + "/config.ini", file); });
  ASSERT_TRUE(rig.started());
  rig.settle();
  ASSERT_EQ(rig.configValue("Config6", "K1"), "43");
  // Edited by hand while the tool runs: the left click gone from what was applied.
  ASSERT_TRUE(rig.model().ini.setString(rig.configFile(), "Config6", "K0", "-100"));

  rig.showPage(Page::MacrosAndSpeed);
  auto* list = rig.window().findChild<QListWidget*>(QStringLiteral("macroList"));
  ASSERT_NE(list, nullptr);
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(2)).center());
  rig.mouse().clearReports();
  rig.clickElement(AdvancedElement::DeleteMacro);
  rig.settle();
  const std::vector<std::string> resent = sent(rig);
  ASSERT_EQ(resent.size(), 6u) << "the six buttons of what was applied";
  EXPECT_EQ(resent[0], "07 10 01 01 00 00 00 00") << "slot 0's factory function, never 07 10 01 9C";
  EXPECT_EQ(resent[1], "07 10 02 02 00 00 00 00") << "the right click back";
  EXPECT_EQ(rig.mouse().state().buttonFunction[0], 1);
}

// A config.ini that cannot take a completed section back (read-only) is found lacking the same
// keys at every load: kept aside once and said once, however often the profile is chosen.
TEST(WindowValues, AReadOnlyFileLackingKeysIsKeptOnceAndSaidOnceASession) {
  const std::string file = shippedWith({{"Config3", "K0=1\nK1=2\n\n"}}, "1");
  WindowRig rig(nullptr, [&](const std::string& folder) { test::writeFile(folder + "/config.ini", file); });
  ASSERT_TRUE(rig.started());
  rig.settle();
  fs::permissions(rig.configFile(), fs::perms::owner_read);
  const std::string told = messagesOf(rig, [&] {
    for (int round = 0; round < 4; ++round) {
      rig.clickElement(profileElement(3));
      rig.clickElement(profileElement(1));
    }
  });
  fs::permissions(rig.configFile(), fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(backups(rig).size(), 1u);
  std::size_t said = 0;
  for (auto at = told.find("[Config3] in "); at != std::string::npos; at = told.find("[Config3] in ", at + 1)) ++said;
  EXPECT_EQ(said, 1u) << told;
  EXPECT_EQ(rig.model().settings.fireTime, 50) << "the factory values all the same";
}

}  // namespace
}  // namespace kov::wintest
