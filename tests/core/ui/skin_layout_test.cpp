#include "core/ui/skin_layout.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <limits>
#include <memory>

#include "test_support.hpp"

namespace kov {
namespace {

using test::writeFile;

constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();

// ---- Splitting one value ----

struct SplitCase {
  const char* name;
  std::string value;  // written after "1=" in section S
  SkinEntryFields expected;
  SkinEntryStatus status;
};

TEST(ReadSkinEntry, SplitsValuesIntoSevenFields) {
  const std::vector<SplitCase> cases = {
      {"well formed",
       "label,10,20,80,24,Caption,",
       {"label", "10", "20", "80", "24", "Caption", ""},
       SkinEntryStatus::Ok},
      {"no comma is one name, inner blanks kept", "Left  Click", {"Left  Click"}, SkinEntryStatus::Ok},
      {"blanks around fields kept", "Fire Key , 10 ,20", {"Fire Key ", " 10 ", "20"}, SkinEntryStatus::Ok},
      {"six commas, text in field 6", "a,1,2,3,4,b,c", {"a", "1", "2", "3", "4", "b", "c"}, SkinEntryStatus::Ok},
      {"only commas", ",,,,,,", {}, SkinEntryStatus::Ok},
      {"one comma leaves the rest empty", "a,b", {"a", "b"}, SkinEntryStatus::Ok},
      {"five commas", "a,1,2,3,4,b", {"a", "1", "2", "3", "4", "b"}, SkinEntryStatus::Ok},
      {"seven commas is one too many",
       "a,1,2,3,4,b,c,",
       {"a", "1", "2", "3", "4", "b", "c,"},
       SkinEntryStatus::TooManyCommas},
      {"eight commas: the rest goes to field 6",
       "a,1,2,3,4,b,c,d,e",
       {"a", "1", "2", "3", "4", "b", "c,d,e"},
       SkinEntryStatus::TooManyCommas},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto doc = IniDocument::fromBytes("[S]\r\n1=" + c.value + "\r\n");
    SkinEntryFields fields;
    fields.fill("stale");  // every field must be overwritten
    EXPECT_EQ(readSkinEntry(doc, "S", 1, fields), c.status);
    EXPECT_EQ(fields, c.expected);
  }
}

TEST(ReadSkinEntry, MissingSectionOrKeyClearsEveryField) {
  const auto doc = IniDocument::fromBytes("[S]\n1=a,1,2,3,4,b,\n");
  for (const auto& [section, key] : {std::pair{"S", 2}, std::pair{"T", 1}}) {
    SkinEntryFields fields;
    fields.fill("stale");
    EXPECT_EQ(readSkinEntry(doc, section, key, fields), SkinEntryStatus::Ok);
    EXPECT_EQ(fields, SkinEntryFields{});
  }
}

TEST(ReadSkinEntry, CutsTheValueAt259CharactersBeforeCountingCommas) {
  // The commas past the cut are never seen: not malformed, and field 6 ends at the cut.
  const std::string head = "a,1,2,3,4,b,";
  const auto doc = IniDocument::fromBytes("[S]\n1=" + head + std::string(300, 'x') + ",,,\n");
  SkinEntryFields fields;
  EXPECT_EQ(readSkinEntry(doc, "S", 1, fields), SkinEntryStatus::Ok);
  EXPECT_EQ(fields[6], std::string(259 - head.size(), 'x'));

  // The cut counts characters, not bytes: Chinese names keep 259 whole characters.
  std::string longName;
  for (int i = 0; i < 300; ++i) longName += "中";
  const auto chinese = IniDocument::fromBytes("[S]\n1=" + longName + "\n");
  EXPECT_EQ(readSkinEntry(chinese, "S", 1, fields), SkinEntryStatus::Ok);
  EXPECT_EQ(fields[0], longName.substr(0, 259 * std::string("中").size()));
}

// ---- Rectangles ----

TEST(ElementRect, ContainsExcludesTheRightAndBottomEdges) {
  const ElementRect r{10, 20, 80, 24};
  EXPECT_TRUE(r.contains(10, 20));
  EXPECT_TRUE(r.contains(89, 43));
  EXPECT_FALSE(r.contains(90, 30));
  EXPECT_FALSE(r.contains(50, 44));
  EXPECT_FALSE(r.contains(9, 30));
  EXPECT_FALSE((ElementRect{10, 20, 0, 24}.contains(10, 20)));
  EXPECT_FALSE((ElementRect{10, 20, -5, 24}.contains(8, 20)));
  // Near the limits the edges must not wrap round.
  EXPECT_TRUE((ElementRect{kMax - 1, 0, 10, 10}.contains(kMax, 5)));
  EXPECT_FALSE((ElementRect{kMax, 0, kMax, 10}.contains(kMin, 5)));
}

// ---- Loading the files ----

class SkinLayoutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(dir.path() / "INI_EN");
    std::filesystem::create_directories(dir.path() / "INI_CN");
  }

  // name is relative to the skins folder, e.g. "INI_EN/skin_main_en.ini".
  void write(const std::string& name, const std::string& text) const { writeFile(dir.file(name), text); }

  // Every table holds a value no load would produce, to show what a load overwrote.
  static std::unique_ptr<SkinLayouts> stale() {
    auto l = std::make_unique<SkinLayouts>();
    const ElementRect s{-7, -7, -7, -7};
    l->mainElementRects.fill(s);
    l->mainElementTexts.fill("stale");
    l->colourElementRects.fill(s);
    l->colourElementTexts.fill("stale");
    l->advancedElementRects.fill(s);
    l->advancedElementTexts.fill("stale");
    l->warningElementRects.fill(s);
    l->warningElementTexts.fill("stale");
    l->functionNames.fill("stale");
    l->repeatEditBox = l->nameEditBox = l->macroListBox = l->stepListBox = s;
    l->childControlRects.fill({-7, -7, -7, -7});
    return l;
  }

  // One complete set of layout files for a language, its values marked by `tag`.
  void writeSet(const std::string& folder, const std::string& suffix, const std::string& tag) const {
    write(folder + "/skin_main" + suffix + ".ini", "[BUTTONPOS]\r\n0=m," + tag + ",1,2,3,Main" + tag +
                                                       ",\r\n98=m,4,5,6,7,Last" + tag + ",\r\n[FUN_STRING]\r\n1=Fun" +
                                                       tag + "\r\n54=End" + tag + "\r\n");
    write(folder + "/skin_color" + suffix + ".ini", "[BUTTONPOS]\r\n12=c," + tag + ",1,2,3,Colour" + tag + ",\r\n");
    write(folder + "/skin_advance" + suffix + ".ini",
          "[BUTTONPOS]\r\n50=a," + tag + ",1,2,3,Adv" + tag + ",\r\n[EDIT]\r\n3=e," + tag + ",0,1,1,,\r\n");
    write(folder + "/LBWarning" + suffix + ".ini", "[BUTTONPOS]\r\n2=w," + tag + ",1,2,3,Warn" + tag + ",\r\n");
  }

  test::TempDir dir;
  std::string skins = dir.path().string();
  StdFileStore store;
  IniFiles ini{store};
};

TEST_F(SkinLayoutTest, MainLayoutFillsEveryElementAndFunctionName) {
  write("INI_EN/skin_main_en.ini",
        "[ButtonPos]\r\n"  // names match without regard to case
        "0=label,10,20,80,24,Caption,\r\n"
        "1=x,abc, -5,+7,12px,Two words ,\r\n"  // numbers as far as they go, texts as written
        "98=l,1,2,3,4,Last,\r\n"
        "99=l,9,9,9,9,Beyond,\r\n"
        "[FUN_STRING]\r\n"
        "0=Not a function\r\n"
        "1=Left  Click\r\n"
        "2=Macro, one,2,3,4,5,6,7,8\r\n"  // eight commas: counted, name up to the first comma
        "54=User Macro 12\r\n");
  auto layouts = stale();

  EXPECT_EQ(loadMainLayout(ini, skins, Language::English, *layouts), (LayoutLoadResult{false, 1}));

  EXPECT_EQ(layouts->mainElementRects[0], (ElementRect{10, 20, 80, 24}));
  EXPECT_EQ(layouts->mainElementTexts[0], "Caption");
  EXPECT_EQ(layouts->mainElementRects[1], (ElementRect{0, -5, 7, 12}));
  EXPECT_EQ(layouts->mainElementTexts[1], "Two words ");
  EXPECT_EQ(layouts->mainElementRects[2], ElementRect{});  // missing key
  EXPECT_EQ(layouts->mainElementTexts[2], "");
  EXPECT_EQ(layouts->mainElementRects[98], (ElementRect{1, 2, 3, 4}));
  EXPECT_EQ(layouts->mainElementTexts[98], "Last");

  EXPECT_EQ(layouts->functionNames[0], "Left  Click");
  EXPECT_EQ(layouts->functionNames[1], "Macro");
  EXPECT_EQ(layouts->functionNames[2], "");
  EXPECT_EQ(layouts->functionNames[53], "User Macro 12");

  // The other pages' tables belong to other loaders.
  EXPECT_EQ(layouts->colourElementTexts[0], "stale");
  EXPECT_EQ(layouts->warningElementTexts[0], "stale");
}

TEST_F(SkinLayoutTest, AdvancedLayoutPlacesTheChildControlsInOrder) {
  write("INI_CN/skin_advance.ini",
        "[BUTTONPOS]\r\n0=b,1,2,3,4,循环,\r\n3=b,7,7,7,7,,\r\n"
        "[EDIT]\r\n3=repeat,5,6,100,20,,\r\n4=name,10,40,150,22,,\r\n"
        "[MACRODISPLAY]\r\n1=list,300,50,120,200,,\r\n2=steps,2147483647,-2147483648,10,-10,,\r\n");
  auto layouts = stale();

  EXPECT_EQ(loadAdvancedLayout(ini, skins, Language::Chinese, *layouts), (LayoutLoadResult{false, 0}));

  EXPECT_EQ(layouts->advancedElementRects[0], (ElementRect{1, 2, 3, 4}));
  EXPECT_EQ(layouts->advancedElementTexts[0], "循环");
  EXPECT_EQ(layouts->advancedElementRects[50], ElementRect{});
  EXPECT_EQ(layouts->repeatEditBox, (ElementRect{5, 6, 100, 20}));
  EXPECT_EQ(layouts->stepListBox, (ElementRect{kMax, kMin, 10, -10}));
  const std::array<ControlRect, kChildControlCount> expected = {{
      {5, 6, 105, 26}, {10, 40, 160, 62}, {300, 50, 420, 250}, {kMax, kMin, kMax, kMin},  // saturated, never wrapped
  }};
  EXPECT_EQ(layouts->childControlRects, expected);
}

TEST_F(SkinLayoutTest, TheLanguageChoosesTheSetAndASwitchReplacesEveryTable) {
  writeSet("INI_EN", "_en", "1");
  writeSet("INI_CN", "", "2");
  // A key only the English set has must not survive a switch to Chinese.
  write("INI_EN/skin_color_en.ini", "[BUTTONPOS]\r\n0=c,9,9,9,9,OnlyEN,\r\n12=c,1,1,2,3,Colour1,\r\n");
  auto layouts = stale();

  EXPECT_EQ(loadAllLayouts(ini, skins, Language::English, *layouts), (LayoutLoadResult{false, 0}));
  EXPECT_EQ(layouts->mainElementTexts[0], "Main1");
  EXPECT_EQ(layouts->mainElementTexts[98], "Last1");
  EXPECT_EQ(layouts->functionNames[0], "Fun1");
  EXPECT_EQ(layouts->functionNames[53], "End1");
  EXPECT_EQ(layouts->colourElementTexts[0], "OnlyEN");
  EXPECT_EQ(layouts->colourElementTexts[12], "Colour1");
  EXPECT_EQ(layouts->advancedElementTexts[50], "Adv1");
  EXPECT_EQ(layouts->childControlRects[0], (ControlRect{1, 0, 2, 1}));
  EXPECT_EQ(layouts->warningElementTexts[2], "Warn1");
  EXPECT_EQ(layouts->warningElementTexts[0], "");

  EXPECT_EQ(loadAllLayouts(ini, skins, Language::Chinese, *layouts), (LayoutLoadResult{false, 0}));
  EXPECT_EQ(layouts->mainElementTexts[0], "Main2");
  EXPECT_EQ(layouts->mainElementRects[0], (ElementRect{2, 1, 2, 3}));
  EXPECT_EQ(layouts->functionNames[53], "End2");
  EXPECT_EQ(layouts->colourElementTexts[0], "");
  EXPECT_EQ(layouts->colourElementRects[0], ElementRect{});
  EXPECT_EQ(layouts->colourElementTexts[12], "Colour2");
  EXPECT_EQ(layouts->advancedElementTexts[50], "Adv2");
  EXPECT_EQ(layouts->childControlRects[0], (ControlRect{2, 0, 3, 1}));
  EXPECT_EQ(layouts->warningElementTexts[2], "Warn2");
}

TEST_F(SkinLayoutTest, AMissingFileIsReportedAndNothingFurtherIsLoaded) {
  writeSet("INI_EN", "_en", "1");
  std::filesystem::remove(dir.file("INI_EN/skin_color_en.ini"));
  // A malformed value before the missing file is still reported, as the user sees it first.
  write("INI_EN/skin_main_en.ini", "[BUTTONPOS]\r\n0=m,1,1,1,1,Main,,,\r\n");
  auto layouts = stale();

  EXPECT_EQ(loadColourLayout(ini, skins, Language::English, *layouts), (LayoutLoadResult{true, 0}));
  EXPECT_EQ(layouts->colourElementRects[12], (ElementRect{-7, -7, -7, -7}));
  EXPECT_EQ(layouts->colourElementTexts[12], "stale");

  // The language switch stops at the missing file: the loaders after it do not run.
  EXPECT_EQ(loadAllLayouts(ini, skins, Language::English, *layouts), (LayoutLoadResult{true, 1}));
  EXPECT_EQ(layouts->mainElementTexts[0], "Main");
  EXPECT_EQ(layouts->colourElementTexts[12], "stale");
  EXPECT_EQ(layouts->advancedElementTexts[50], "stale");
  EXPECT_EQ(layouts->warningElementTexts[2], "stale");

  // The Chinese set is not a fallback for a missing English file, nor the other way round.
  writeSet("INI_CN", "", "2");
  std::filesystem::remove(dir.file("INI_CN/LBWarning.ini"));
  EXPECT_TRUE(loadWarningLayout(ini, skins, Language::Chinese, *layouts).fileMissing);
  EXPECT_EQ(layouts->warningElementTexts[2], "stale");
}

TEST_F(SkinLayoutTest, AFileThatCannotBeReadIsToldApartAndLoadsNothing) {
  // Each would give a window without captions: the caller reports it and ends the tool.
  const auto unreadable = LayoutLoadResult{false, 0, true};
  writeSet("INI_EN", "_en", "1");
  auto layouts = stale();
  for (const std::string& content :
       {std::string(), std::string("\x89PNG\r\n\x1a\n\0\0", 10), std::string("[Macros]\nmacroNum=0\n")}) {
    write("INI_EN/LBWarning_en.ini", content);
    EXPECT_EQ(loadWarningLayout(ini, skins, Language::English, *layouts), unreadable);
  }
  std::filesystem::remove(dir.file("INI_EN/LBWarning_en.ini"));
  std::filesystem::create_directory(dir.file("INI_EN/LBWarning_en.ini"));  // exists, not a file
  EXPECT_EQ(loadWarningLayout(ini, skins, Language::English, *layouts), unreadable);
  EXPECT_EQ(layouts->warningElementTexts[2], "stale");

  write("INI_EN/skin_color_en.ini", "");
  EXPECT_EQ(loadAllLayouts(ini, skins, Language::English, *layouts), unreadable) << "the language switch stops there";
  EXPECT_EQ(layouts->advancedElementTexts[50], "stale");
}

TEST_F(SkinLayoutTest, AGarbageFileLoadsAsZerosWithoutFailing) {
  write("INI_EN/LBWarning_en.ini", "[BUTTONPOS]\n");
  auto layouts = stale();
  EXPECT_EQ(loadWarningLayout(ini, skins, Language::English, *layouts), (LayoutLoadResult{false, 0}));
  EXPECT_EQ(layouts->warningElementRects, (std::array<ElementRect, kWarningElementCount>{}));
  EXPECT_EQ(layouts->warningElementTexts, (std::array<std::string, kWarningElementCount>{}));

  std::string garbage = "[BUTTONPOS]\n0=";
  for (int i = 0; i < 20000; ++i) garbage += static_cast<char>((i * 7919 + i / 13) % 256);
  garbage += "\n[FUN_STRING]\n1=" + std::string(5000, ',') + "\n";
  for (const char* name :
       {"INI_EN/skin_main_en.ini", "INI_EN/skin_color_en.ini", "INI_EN/skin_advance_en.ini", "INI_EN/LBWarning_en.ini"})
    write(name, garbage);
  const auto result = loadAllLayouts(ini, skins, Language::English, *layouts);
  EXPECT_FALSE(result.fileMissing);
  EXPECT_EQ(layouts->functionNames[0], "");
  EXPECT_EQ(layouts->functionNames[1], "");
}

}  // namespace
}  // namespace kov
