// [AppProfiles]: what is read, what is refused, and what a write leaves of the file.
#include "core/settings/app_profiles.hpp"

#include <gtest/gtest.h>

#include "test_support.hpp"

namespace kov {
namespace {

TEST(AppProfiles, ReadsLinksAndNamesEveryEntryItRefuses) {
  const std::string longId(kMaxAppIdBytes + 1, 'a');
  const IniDocument doc = IniDocument::fromBytes(
      "[Init]\nCurConfig=1\n[AppProfiles]\nsteam=3\norg.gnome.Nautilus = 5\ngame=0\nother=6\nx=2x\n"
      " = 1\n" +
      longId + "=1\nSTEAM=4\nfirefox-esr=1\n[Config1]\nK0=1\n");
  const AppProfileLinks read = readAppProfiles(doc);
  ASSERT_EQ(read.links.size(), 3u);
  EXPECT_EQ(read.links[0].appId, "steam");
  EXPECT_EQ(read.links[1].appId, "org.gnome.Nautilus");
  EXPECT_EQ(read.links[1].profile, 5);
  EXPECT_EQ(read.links[2].appId, "firefox-esr");
  EXPECT_EQ(read.rejected.size(), 6u);  // 0, 6, 2x, the empty key, the long id, the second steam
  EXPECT_EQ(read.rejected.back(), "STEAM=4: the application is linked above already");

  // The class and the instance of an X window: the first with a link wins, in any case.
  EXPECT_EQ(read.find({"Steam", "steam"})->profile, 3);
  EXPECT_EQ(read.find({"org.gnome.nautilus"})->profile, 5);
  EXPECT_FALSE(read.find({"xterm"}));
  EXPECT_FALSE(read.find({}));
}

TEST(AppProfiles, IdsThatCouldReadAsAnotherLineAreRefused) {
  for (const char* bad :
       {"", " steam", "steam ", "a=b", "[x]", ";c", "#c", "tab\there", "line\nbreak", "caf\xc3\xa9"}) {
    EXPECT_FALSE(isValidAppId(bad)) << bad;
  }
  for (const char* good : {"steam", "org.kde.dolphin", "Google-chrome", "jetbrains-idea", "Steam Client"}) {
    EXPECT_TRUE(isValidAppId(good)) << good;
  }
}

TEST(AppProfiles, WritesAndRemovesOneKeyKeepingTheRestOfTheFile) {
  test::TempDir dir;
  StdFileStore store;
  IniFiles ini{store};
  const std::string path = dir.file("config.ini");
  test::writeFile(path, "[Init]\nCurConfig=2\n[Config2]\nK0=1\n");
  ASSERT_TRUE(writeAppProfile(ini, path, "steam", 3));
  ASSERT_TRUE(writeAppProfile(ini, path, "org.kde.dolphin", 1));
  ASSERT_TRUE(writeAppProfile(ini, path, "Steam", 4));  // the same application: its value changes
  EXPECT_FALSE(writeAppProfile(ini, path, "a=b", 1));
  EXPECT_FALSE(writeAppProfile(ini, path, "game", 6));
  ASSERT_TRUE(removeAppProfile(ini, path, "org.kde.dolphin"));
  EXPECT_EQ(test::readFile(path), "[Init]\nCurConfig=2\n[Config2]\nK0=1\n\n[AppProfiles]\nsteam=4\n");
}

// Only an explicit 0 turns the notes off: a file without the key (older versions) or with a
// damaged value keeps them on; the choice is one key of the tool's own section.
TEST(AppProfiles, NotificationsAreOffOnlyWhereTheFileSaysZero) {
  const struct {
    const char* file;
    bool on;
  } cases[] = {
      {"[Init]\nCurConfig=1\n", true},
      {"[KovGlide]\nNotifications=0\n", false},
      {"[KovGlide]\nNotifications = 0\n", false},
      {"[KovGlide]\nNotifications=1\n", true},
      {"[KovGlide]\nNotifications=off\n", true},
      {"[AppProfiles]\nNotifications=0\n", true},
  };
  for (const auto& c : cases) EXPECT_EQ(readNotificationsEnabled(IniDocument::fromBytes(c.file)), c.on) << c.file;

  test::TempDir dir;
  StdFileStore store;
  IniFiles ini{store};
  const std::string path = dir.file("config.ini");
  test::writeFile(path, "[Init]\nCurConfig=2\n[AppProfiles]\nsteam=4\n");
  ASSERT_TRUE(writeNotificationsEnabled(ini, path, false));
  ASSERT_TRUE(writeNotificationsEnabled(ini, path, true));
  ASSERT_TRUE(writeNotificationsEnabled(ini, path, false));
  EXPECT_EQ(test::readFile(path), "[Init]\nCurConfig=2\n[AppProfiles]\nsteam=4\n\n[KovGlide]\nNotifications=0\n");
}

}  // namespace
}  // namespace kov
