// [AppProfiles]: what is read, what is refused, and what a write leaves of the file.
#include "core/settings/app_links.hpp"

#include <gtest/gtest.h>

#include "test_support.hpp"

namespace kov {
namespace {

TEST(AppFollowing, ReadsLinksAndNamesEveryEntryItRefuses) {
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

// --verbose names every refused entry: what a hand-edited key carries (an escape sequence that
// would retitle or clear the terminal, a bell, a backslash, bytes past ASCII) is shown escaped,
// and a key of any length is one bounded line.
TEST(AppFollowing, RefusedEntriesAreNamedInPrintableText) {
  const struct {
    std::string line;
    std::string named;
  } cases[] = {
      {"\x1b]0;owned\x07=1", "\\x1B]0;owned\\x07=1: not an application id"},
      {"\x1b[2Jgame=1", "\\x1B[2Jgame=1: not an application id"},
      {"back\\sl\tash=1", "back\\x5Csl\\x09ash=1: not an application id"},
      {"caf\xc3\xa9=2", "caf\\xC3\\xA9=2: not an application id"},
      {"game=\x1b[31m3", "game=\\x1B[31m3: not a profile from 1 to 5"},
      {std::string(5000, 'k') + "=1", std::string(200, 'k') + "...=1: not an application id"},
  };
  for (const auto& c : cases) {
    const AppProfileLinks read = readAppProfiles(IniDocument::fromBytes("[AppProfiles]\n" + c.line + "\n"));
    ASSERT_EQ(read.rejected.size(), 1u) << c.named;
    EXPECT_EQ(read.rejected.front(), c.named);
  }
}

// A section of any length is read in one pass: a long one (a script that kept adding links)
// answers at once rather than comparing every entry with every other.
TEST(AppFollowing, AVeryLongSectionIsReadInOnePass) {
  constexpr int kEntries = 300000;
  std::string text = "[AppProfiles]\n";
  for (int i = 0; i < kEntries; ++i) text += "app" + std::to_string(i) + "=" + std::to_string(1 + i % 5) + "\n";
  text += "APP7=2\n";  // the same application as app7, in another case
  const AppProfileLinks read = readAppProfiles(IniDocument::fromBytes(text));
  ASSERT_EQ(read.links.size(), static_cast<std::size_t>(kEntries));
  EXPECT_EQ(read.links.back().appId, "app" + std::to_string(kEntries - 1));
  EXPECT_EQ(read.rejected, std::vector<std::string>{"APP7=2: the application is linked above already"});
  EXPECT_EQ(read.find({"App12"})->profile, 3);
}

TEST(AppFollowing, IdsThatCouldReadAsAnotherLineAreRefused) {
  for (const char* bad :
       {"", " steam", "steam ", "a=b", "[x]", ";c", "#c", "tab\there", "line\nbreak", "caf\xc3\xa9"}) {
    EXPECT_FALSE(isValidAppId(bad)) << bad;
  }
  for (const char* good : {"steam", "org.kde.dolphin", "Google-chrome", "jetbrains-idea", "Steam Client"}) {
    EXPECT_TRUE(isValidAppId(good)) << good;
  }
}

TEST(AppFollowing, WritesAndRemovesOneKeyKeepingTheRestOfTheFile) {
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
TEST(AppFollowing, NotificationsAreOffOnlyWhereTheFileSaysZero) {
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
