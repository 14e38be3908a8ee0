// The shipped layout files: complete and well formed, the same rectangles in both languages,
// every element inside the window's shape, hit ranges without overlaps, child controls clear of
// the page's elements, and every caption fitting its element in the window's fonts.

#include <gtest/gtest.h>

#include <QFont>
#include <QFontInfo>
#include <QFontMetrics>
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "core/common/file_store.hpp"
#include "core/common/ini_file.hpp"
#include "skin_test_support.hpp"

namespace kov::skintest {
namespace {

SkinLayoutFile fileOf(const std::string& table) {
  return table == "main"       ? SkinLayoutFile::Main
         : table == "colour"   ? SkinLayoutFile::Colour
         : table == "advanced" ? SkinLayoutFile::Advanced
                               : SkinLayoutFile::Warning;
}

struct Section {
  const char* name;
  std::vector<int> keys;
};

TEST(ShippedSkinLayouts, EveryFileHasEveryKeyWithAtMostSixCommas) {
  const std::vector<std::pair<SkinLayoutFile, std::vector<Section>>> files = {
      {SkinLayoutFile::Main, {{"BUTTONPOS", range(0, 98)}, {"FUN_STRING", range(1, 54)}}},
      {SkinLayoutFile::Colour, {{"BUTTONPOS", range(0, 12)}}},
      {SkinLayoutFile::Advanced, {{"BUTTONPOS", range(0, 50)}, {"EDIT", {3, 4}}, {"MACRODISPLAY", {1, 2}}}},
      {SkinLayoutFile::Warning, {{"BUTTONPOS", range(0, 2)}}},
  };
  StdFileStore store;
  IniFiles ini(store);
  for (const Language language : {Language::English, Language::Chinese}) {
    for (const auto& [file, sections] : files) {
      const std::string path = skinLayoutPath(skinsDir().string(), file, language);
      SCOPED_TRACE(path);
      ASSERT_TRUE(ini.exists(path));
      const IniDocument doc = ini.read(path);
      for (const Section& section : sections) {
        const bool name = std::string(section.name) == "FUN_STRING";
        for (int key : section.keys) {
          const auto value = doc.find(section.name, std::to_string(key));
          ASSERT_TRUE(value.has_value()) << section.name << " " << key << " is missing";
          const auto commas = std::count(value->begin(), value->end(), ',');
          EXPECT_LE(commas, 6) << section.name << " " << key;
          // A function name is one field; an element is label, four numbers, caption and an
          // empty seventh field.
          EXPECT_EQ(commas, name ? 0 : 6) << section.name << " " << key << " = " << *value;
          EXPECT_LT(value->size(), kSkinValueBufferChars) << section.name << " " << key;
          if (name) {
            EXPECT_FALSE(value->empty()) << "function " << key << " has no name";
          }
        }
      }
    }
    SkinLayouts layouts;
    const LayoutLoadResult result = loadAllLayouts(ini, skinsDir().string(), language, layouts);
    EXPECT_EQ(result, LayoutLoadResult{}) << "the parser reports a missing file or malformed values";
  }
}

// Every element the program names (ui/skin_elements.hpp) sits at its number in both languages'
// files under its label, and every labelled element of a file is one the program names: an
// element moved in one place only fails here, by name.
TEST(ShippedSkinLayouts, EveryNamedElementSitsAtItsNumberUnderItsLabel) {
  struct Table {
    SkinLayoutFile file;
    const char* name;
    std::vector<std::string> labels;
  };
  const auto list = [](const auto& labels) { return std::vector<std::string>(labels.begin(), labels.end()); };
  const std::vector<Table> tables = {
      {SkinLayoutFile::Main, "main", list(mainElementLabels())},
      {SkinLayoutFile::Colour, "colour", list(colourElementLabels())},
      {SkinLayoutFile::Advanced, "advanced", list(advancedElementLabels())},
      {SkinLayoutFile::Warning, "warning", list(warningElementLabels())},
  };
  StdFileStore store;
  IniFiles ini(store);
  for (const Language language : {Language::English, Language::Chinese}) {
    for (const Table& table : tables) {
      const std::string path = skinLayoutPath(skinsDir().string(), table.file, language);
      SCOPED_TRACE(path);
      const IniDocument doc = ini.read(path);
      int named = 0;
      for (std::size_t i = 0; i < table.labels.size(); ++i) {
        SkinEntryFields fields;
        (void)readSkinEntry(doc, "BUTTONPOS", static_cast<int>(i), fields);
        const std::string& label = table.labels[i];
        if (!label.empty()) {
          ++named;
          EXPECT_EQ(fields[0], label) << table.name << " element " << label << " should be number " << i;
        } else {
          EXPECT_TRUE(fields[0].empty() || fields[0] == "unused")
              << table.name << " " << i << " holds " << fields[0] << ", which the program does not name";
        }
      }
      EXPECT_GT(named, 0) << table.name;
    }
  }
}

// A word of at least three Latin letters: text that the Chinese set must translate.
bool hasEnglishWord(const std::string& s) {
  int run = 0;
  for (unsigned char c : s) {
    run = ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) ? run + 1 : 0;
    if (run >= 3) return true;
  }
  return false;
}

template <std::size_t N>
void expectSameRectsAndTranslatedTexts(const char* table, const std::array<ElementRect, N>& enRects,
                                       const std::array<std::string, N>& enTexts,
                                       const std::array<ElementRect, N>& cnRects,
                                       const std::array<std::string, N>& cnTexts) {
  for (std::size_t i = 0; i < N; ++i) {
    EXPECT_EQ(enRects[i], cnRects[i]) << table << " element " << i << ": the images are shared by both languages";
    EXPECT_EQ(enTexts[i].empty(), cnTexts[i].empty()) << table << " element " << i;
    if (hasEnglishWord(enTexts[i])) {
      EXPECT_NE(enTexts[i], cnTexts[i]) << table << " element " << i << " is not translated";
    }
  }
}

TEST(ShippedSkinLayouts, BothLanguagesShareRectanglesAndTranslateTexts) {
  const SkinLayouts& en = shippedLayouts(Language::English);
  const SkinLayouts& cn = shippedLayouts(Language::Chinese);
  expectSameRectsAndTranslatedTexts("main", en.mainElementRects, en.mainElementTexts, cn.mainElementRects,
                                    cn.mainElementTexts);
  expectSameRectsAndTranslatedTexts("colour", en.colourElementRects, en.colourElementTexts, cn.colourElementRects,
                                    cn.colourElementTexts);
  expectSameRectsAndTranslatedTexts("advanced", en.advancedElementRects, en.advancedElementTexts,
                                    cn.advancedElementRects, cn.advancedElementTexts);
  expectSameRectsAndTranslatedTexts("warning", en.warningElementRects, en.warningElementTexts, cn.warningElementRects,
                                    cn.warningElementTexts);
  EXPECT_EQ(en.childControlRects, cn.childControlRects);
  for (std::size_t n = 0; n < kFunctionNameCount; ++n)
    if (hasEnglishWord(en.functionNames[n])) {
      EXPECT_NE(en.functionNames[n], cn.functionNames[n]) << "function " << n + 1 << " is not translated";
    }
}

// Every pixel of the rectangle is inside the image and dark in the mask.
void expectInsideShape(const QImage& mask, const ElementRect& r, const std::string& what) {
  ASSERT_FALSE(isEmpty(r)) << what << " has a role but no rectangle";
  ASSERT_TRUE(mask.rect().contains(toQRect(r))) << what << " leaves the window";
  int outside = 0;
  for (int y = r.y; y < r.y + r.height; ++y)
    for (int x = r.x; x < r.x + r.width; ++x) outside += outsideWindow(mask.pixel(x, y)) ? 1 : 0;
  EXPECT_EQ(outside, 0) << what << " has pixels outside the window's shape";
}

TEST(ShippedSkinLayouts, EveryElementLiesInsideTheWindowShape) {
  const QImage mask = loadSkinImage("main_mask.jpg");
  const QImage warningMask = loadSkinImage("warning_mask.bmp");
  ASSERT_FALSE(mask.isNull());
  ASSERT_FALSE(warningMask.isNull());
  for (const Language language : {Language::English, Language::Chinese}) {
    const SkinLayouts& l = shippedLayouts(language);
    SCOPED_TRACE(language == Language::English ? "English" : "Chinese");
    // Role elements must exist; decoration elements, where they have a rectangle, must be
    // visible too.
    const auto check = [&](const auto& rects, const std::vector<int>& roles, const char* table) {
      for (std::size_t i = 0; i < rects.size(); ++i) {
        const bool role = std::find(roles.begin(), roles.end(), static_cast<int>(i)) != roles.end();
        if (role || !isEmpty(rects[i]))
          expectInsideShape(mask, rects[i], std::string(table) + " " + elementName(fileOf(table), static_cast<int>(i)));
      }
    };
    check(l.mainElementRects, mainRoleElements(), "main");
    check(l.advancedElementRects, advancedRoleElements(), "advanced");
    check(l.colourElementRects, colourRoleElements(), "colour");
    for (std::size_t c = 0; c < kChildControlCount; ++c)
      expectInsideShape(mask, fromControlRect(l.childControlRects[c]), "child control " + std::to_string(c));
    for (std::size_t i = 0; i < kWarningElementCount; ++i)
      expectInsideShape(warningMask, l.warningElementRects[i],
                        "warning " + elementName(SkinLayoutFile::Warning, static_cast<int>(i)));
  }
}

struct Hit {
  std::string name;
  ElementRect rect;
};

template <std::size_t N>
void addHits(std::vector<Hit>& hits, const char* table, const std::array<ElementRect, N>& rects, int first, int last) {
  for (int i = first; i <= last; ++i)
    hits.push_back({std::string(table) + " " + elementName(fileOf(table), i), rects[static_cast<std::size_t>(i)]});
}

void expectDisjoint(const std::vector<Hit>& hits, const char* context) {
  for (std::size_t a = 0; a < hits.size(); ++a)
    for (std::size_t b = a + 1; b < hits.size(); ++b)
      EXPECT_FALSE(overlap(hits[a].rect, hits[b].rect))
          << context << ": " << hits[a].name << " overlaps " << hits[b].name
          << " (the first in search order takes every click there)";
}

// The window searches the main table up to the last DPI stop on the main page and over the
// common strip on the other pages, the colour and advanced tables up to their last hit elements,
// taking the first element that contains the pointer. An overlap inside a page would make
// part of an element unreachable.
TEST(ShippedSkinLayouts, HitRangesDoNotOverlap) {
  const SkinLayouts& l = shippedLayouts(Language::English);
  const int commonLast = at(MainElement::LastCommon);
  std::vector<Hit> mainPage;
  addHits(mainPage, "main", l.mainElementRects, 0, at(kMainLastHit));
  expectDisjoint(mainPage, "main page");

  std::vector<Hit> advancedPage;
  addHits(advancedPage, "main", l.mainElementRects, 0, commonLast);
  addHits(advancedPage, "advanced", l.advancedElementRects, 0, at(AdvancedElement::LastHit));
  expectDisjoint(advancedPage, "advanced page");

  std::vector<Hit> colourPage;
  addHits(colourPage, "main", l.mainElementRects, 0, commonLast);
  addHits(colourPage, "colour", l.colourElementRects, 0, at(ColourElement::LastHit));
  expectDisjoint(colourPage, "colour page");

  std::vector<Hit> warning;
  addHits(warning, "warning", l.warningElementRects, at(WarningElement::Confirm), at(WarningElement::Cancel));
  expectDisjoint(warning, "warning dialog");

  std::vector<Hit> question;
  addHits(question, "warning", l.warningElementRects, at(WarningElement::QuestionApply),
          at(WarningElement::QuestionCancel));
  expectDisjoint(question, "question dialog");
}

// Elements drawn from a state image without being hit are copied whole: the second highlights
// of the button slots may touch nothing else, and each current-level marker sits inside its own
// level selector, where it lights the selector's centre.
TEST(ShippedSkinLayouts, CopiedHighlightsTouchOnlyTheirOwnElement) {
  const auto& rects = shippedLayouts(Language::English).mainElementRects;
  const auto name = [](int i) { return elementName(SkinLayoutFile::Main, i); };
  for (int slot = 0; slot < kButtonSlots; ++slot) {
    const int h = at(slotLightElement(slot));
    for (int i = 0; i < static_cast<int>(kMainElementCount); ++i) {
      if (i == h) continue;
      EXPECT_FALSE(overlap(rects[static_cast<std::size_t>(h)], rects[static_cast<std::size_t>(i)]))
          << "slot highlight " << name(h) << " overlaps main " << name(i);
    }
  }
  for (int k = 0; k < kDpiLevels; ++k) {
    const int m = at(dpiMarkerElement(k));
    const int s = at(dpiSelectElement(k));
    const ElementRect& marker = rects[static_cast<std::size_t>(m)];
    EXPECT_TRUE(toQRect(rects[static_cast<std::size_t>(s)]).contains(toQRect(marker)))
        << "marker " << name(m) << " is not inside selector " << name(s);
    for (int i = 0; i < static_cast<int>(kMainElementCount); ++i) {
      if (i == m || i == s) continue;
      EXPECT_FALSE(overlap(marker, rects[static_cast<std::size_t>(i)]))
          << "marker " << name(m) << " overlaps main " << name(i);
    }
  }
}

// The child controls are windows of their own on top of the advanced page: an element under
// one could neither be seen nor clicked.
TEST(ShippedSkinLayouts, ChildControlsSitClearOfThePageElements) {
  const SkinLayouts& l = shippedLayouts(Language::English);
  std::vector<Hit> visible;
  addHits(visible, "main", l.mainElementRects, 0, at(MainElement::LastCommon));
  addHits(visible, "advanced", l.advancedElementRects, 0, static_cast<int>(kAdvancedElementCount) - 1);
  for (std::size_t c = 0; c < kChildControlCount; ++c) {
    const ElementRect control = fromControlRect(l.childControlRects[c]);
    for (const Hit& h : visible)
      EXPECT_FALSE(overlap(control, h.rect)) << "child control " << c << " covers " << h.name;
    for (std::size_t d = c + 1; d < kChildControlCount; ++d)
      EXPECT_FALSE(overlap(control, fromControlRect(l.childControlRects[d]))) << "child controls " << c << " and " << d;
  }
}

// ---- Captions in the window's fonts ----

struct Fonts {
  QFont normal;
  QFont small;  // DPI level captions
};

// The faces that stand in for Consolas and SimSun on Linux, at the window's point sizes.
Fonts windowFonts(Language language) {
  const char* family = language == Language::English ? "DejaVu Sans Mono" : "WenQuanYi Zen Hei";
  Fonts f{QFont(family), QFont(family)};
  f.normal.setPointSizeF(10);
  f.small.setPointSizeF(language == Language::English ? 7.5 : 9);
  return f;
}

struct Caption {
  std::string text;
  ElementRect rect;
  int inset;  // pixels the text must leave free: the slot's 5 px indent and drop-down arrow
  bool small;
  std::string what;
};

std::vector<Caption> captions(const SkinLayouts& l, Language language, int pickerWidth, int categoryWidth) {
  std::vector<Caption> c;
  for (int i = 0; i <= at(dpiCaptionElement(kDpiLevels - 1)); ++i) {
    if (positionInRun(i, MainElement::FirstSlot, kButtonSlots) >= 0) continue;  // slots show function names, below
    const auto idx = static_cast<std::size_t>(i);
    const bool small = positionInRun(i, MainElement::FirstDpiCaption, kDpiLevels) >= 0;
    c.push_back(
        {l.mainElementTexts[idx], l.mainElementRects[idx], 0, small, "main " + elementName(SkinLayoutFile::Main, i)});
  }
  for (std::size_t k = 0; k < kColourElementCount; ++k)
    c.push_back({k == elementIndex(ColourElement::DpiValue) ? "3200" : l.colourElementTexts[k], l.colourElementRects[k],
                 0, false, "colour " + elementName(SkinLayoutFile::Colour, static_cast<int>(k))});
  for (std::size_t k = 0; k < kAdvancedElementCount; ++k)
    c.push_back({l.advancedElementTexts[k], l.advancedElementRects[k], 0, false,
                 "advanced " + elementName(SkinLayoutFile::Advanced, static_cast<int>(k))});
  // Texts the window writes into advanced elements at run time, at their longest.
  using A = AdvancedElement;
  c.push_back(
      {language == Language::English ? "Record" : "录制", elementRect(l, A::Record), 0, false, "advanced record"});
  c.push_back(
      {language == Language::English ? "Stop" : "停止", elementRect(l, A::Record), 0, false, "advanced record (stop)"});
  c.push_back({"300ms", elementRect(l, A::FireValue), 0, false, "advanced fire_value"});
  c.push_back({"[↓]255", elementRect(l, A::PressCounter), 0, false, "advanced count_down"});
  c.push_back({"[↑]255", elementRect(l, A::ReleaseCounter), 0, false, "advanced count_up"});
  for (std::size_t k = 0; k < kWarningElementCount; ++k)
    c.push_back({l.warningElementTexts[k], l.warningElementRects[k], 0, false,
                 "warning " + elementName(SkinLayoutFile::Warning, static_cast<int>(k))});
  // Function names in every slot (5 px indent, arrow at the right end) and in the pickers.
  const ElementRect& slot = elementRect(l, slotElement(0));
  for (int code = 1; code <= 40; ++code) {
    const std::string& name = l.functionNames[static_cast<std::size_t>(code - 1)];
    c.push_back({name, slot, 5 + 24, false, "function " + std::to_string(code) + " in a slot"});
    const bool mainRow = code <= 10;
    const bool categoryRow = (code >= 11 && code <= 16) || (code >= 21 && code <= 38);
    if (mainRow || categoryRow)
      c.push_back({name,
                   {0, 0, mainRow ? pickerWidth : categoryWidth, 28},
                   8,
                   false,
                   "function " + std::to_string(code) + " in a picker"});
  }
  return c;
}

TEST(ShippedSkinLayouts, CaptionsFitTheirElementsInTheWindowFonts) {
  const int pickerWidth = loadSkinImage("menu_mask.jpg").width();
  const int categoryWidth = loadSkinImage("advanced menu_mask.jpg").width();
  // Measure at 96 dpi, where 10 points are 13.3 pixels.
  QImage device(1, 1, QImage::Format_RGB32);
  device.setDotsPerMeterX(3780);
  device.setDotsPerMeterY(3780);
  for (const Language language : {Language::English, Language::Chinese}) {
    SCOPED_TRACE(language == Language::English ? "English" : "Chinese");
    const Fonts fonts = windowFonts(language);
    ASSERT_EQ(QFontInfo(fonts.normal).family(), fonts.normal.family())
        << "font missing: install fonts-dejavu-core and fonts-wqy-zenhei";
    for (const Caption& c : captions(shippedLayouts(language), language, pickerWidth, categoryWidth)) {
      if (c.text.empty()) continue;
      const QFontMetrics fm(c.small ? fonts.small : fonts.normal, &device);
      const QString text = QString::fromStdString(c.text);
      EXPECT_LE(fm.horizontalAdvance(text), c.rect.width - c.inset) << c.what << ": \"" << c.text << "\" is too wide";
      EXPECT_LE(fm.height(), c.rect.height + 2) << c.what << ": \"" << c.text << "\" is too tall";
    }
  }
}

}  // namespace
}  // namespace kov::skintest
