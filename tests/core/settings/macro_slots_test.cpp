#include "core/settings/macro_slots.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_support.hpp"

namespace kov {
namespace {

using Kind = MacroSlotChange::Kind;

TEST(MacroSlots, AButtonFollowsItsMacroOrGetsItsSlotsDefault) {
  const struct {
    std::int32_t code;
    int slot;
    MacroSlotChange change;
    std::int32_t after;
  } cases[] = {
      {43, 1, {Kind::Deleted, 2, 0}, 2},   // its macro deleted: slot 1's right click
      {43, 5, {Kind::Deleted, 2, 0}, 6},   // slot 5's DPI cycle
      {43, 3, {Kind::Deleted, 2, 0}, 5},   // slot 3 carries device button 5: forward
      {44, 1, {Kind::Deleted, 2, 0}, 43},  // a later macro: down one slot with it
      {52, 0, {Kind::Deleted, 0, 0}, 51},  // the last slot
      {42, 1, {Kind::Deleted, 2, 0}, 42},  // an earlier macro stays
      {31, 1, {Kind::Deleted, 0, 0}, 31},  // constant macros and other codes are no user macro
      {53, 1, {Kind::Deleted, 0, 0}, 53}, {40, 1, {Kind::Deleted, 0, 0}, 40},
      {46, 4, {Kind::Replaced, 0, 4}, 4},  // beyond an import's count: slot 4's back
      {44, 4, {Kind::Replaced, 0, 3}, 4}, {43, 4, {Kind::Replaced, 0, 3}, 43},  // within it: the slot stays
      {41, 2, {Kind::Replaced, 0, 0}, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.code) + " on slot " + std::to_string(c.slot));
    EXPECT_EQ(functionAfter(c.code, c.slot, c.change), c.after);
  }
}

// The real file store, counting the files it replaces.
class CountingStore : public StdFileStore {
 public:
  [[nodiscard]] WriteCheck replace(const std::string& path, std::string_view bytes) override {
    ++writes;
    if (fail) return {WriteProblem::Full, {}};
    return StdFileStore::replace(path, bytes);
  }
  int writes = 0;
  bool fail = false;
};

TEST(MacroSlots, TheSettingsFileFollowsInOneWriteAndKeepsEverythingElse) {
  test::TempDir dir;
  const std::string file = dir.file("config.ini");
  const std::string other = "[Init]\r\nCurConfig=2\r\n; a comment\r\n";
  test::writeFile(file, other +
                            "[Config1]\r\nK0=1\r\nK1=43\r\nK2=44\r\nDPI_LEVEL=3\r\n"
                            "[Config2]\r\nK0=1\r\nK5=43\r\n[Config6]\r\nK1=43\r\n"
                            "[Config7]\r\nK1=43\r\n[CfgReset2]\r\nK1=43\r\n");
  CountingStore files;
  IniFiles ini(files);
  const FollowedFile followed = followMacroSlots(ini, file, {Kind::Deleted, 2, 0});
  EXPECT_TRUE(followed.saved);
  EXPECT_EQ(files.writes, 1);
  EXPECT_EQ(test::readFile(file), other +
                                      "[Config1]\r\nK0=1\r\nK1=2\r\nK2=43\r\nDPI_LEVEL=3\r\n"
                                      "[Config2]\r\nK0=1\r\nK5=6\r\n[Config6]\r\nK1=2\r\n"
                                      "[Config7]\r\nK1=43\r\n[CfgReset2]\r\nK1=43\r\n");
  ASSERT_EQ(followed.lost.size(), 3u);
  EXPECT_EQ(followed.lost[1].profile, 2);
  EXPECT_EQ(followed.lost[1].slot, 5);
  EXPECT_EQ(followed.lost[1].macro, 2);
  EXPECT_EQ(followed.lost[1].now, 6);

  // Told in one line: the working copy's buttons and the other profiles 1..5.
  std::vector<LostMacro> lost{{0, 1, 2, 2}};
  lost.insert(lost.end(), followed.lost.begin(), followed.lost.end());
  const auto name = [](int macro) { return "macro " + std::to_string(macro); };
  const auto function = [](std::int32_t code) { return "function " + std::to_string(code); };
  EXPECT_EQ(lostMacrosMessage(Language::English, Kind::Deleted, lost, 2, name, function),
            "2 buttons changed. Right button: macro 2 was deleted, now function 2; "
            "Profile 1, Right button: macro 2 was deleted, now function 2");
  EXPECT_EQ(lostMacrosMessage(Language::Chinese, Kind::Replaced, {{0, 3, 5, 5}}, 1, name, function),
            "1 个按键已更改。前侧键：导入的宏中没有 macro 5，现为function 5");

  // Nothing to follow: no write. A write that fails leaves the file as it was.
  const std::string now = test::readFile(file);
  EXPECT_TRUE(followMacroSlots(ini, file, {Kind::Deleted, 9, 0}).saved);
  EXPECT_EQ(files.writes, 1);
  files.fail = true;
  EXPECT_FALSE(followMacroSlots(ini, file, {Kind::Deleted, 0, 0}).saved);
  EXPECT_EQ(test::readFile(file), now);
}

}  // namespace
}  // namespace kov
