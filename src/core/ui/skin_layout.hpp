#pragma once
// Skin layout files: where each element of a skinned window sits, the caption it carries and
// the display names of the button functions. None of this is compiled in; it is read from four
// INI files per user-interface language that ship beside the skin images (their names are
// resources(language).files, settings/languages/*.hpp):
//
//   <skins>/INI_EN/skin_main_en.ini    <skins>/INI_CN/skin_main.ini     BUTTONPOS 0..98, FUN_STRING 1..54
//   <skins>/INI_EN/skin_color_en.ini   <skins>/INI_CN/skin_color.ini    BUTTONPOS 0..12
//   <skins>/INI_EN/skin_advance_en.ini <skins>/INI_CN/skin_advance.ini  BUTTONPOS 0..50, EDIT 3 and 4,
//                                                                        MACRODISPLAY 1 and 2
//   <skins>/INI_EN/LBWarning_en.ini    <skins>/INI_CN/LBWarning.ini     BUTTONPOS 0..5
//
// A value is up to seven comma-separated fields: label, x, y, width, height, caption and an
// unused seventh field ("ok,10,20,80,24,OK,"). A FUN_STRING value is normally a bare name.
//
// The core shows no message. A loader reports what the user has to be told as a value; the
// window shows kLayoutErrorMessage once per malformed value and, for a missing file,
// kMissingFileMessage followed by the exit path.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/common/ini_file.hpp"
#include "core/settings/language.hpp"

namespace kov {

// Shown for a missing layout file, in both languages, before the tool ends.
inline constexpr std::string_view kMissingFileMessage = "找不到配置文件";
// Shown once for every value with more than six commas; loading goes on.
inline constexpr std::string_view kLayoutErrorMessage = "加载ini错误！";

inline constexpr std::size_t kMainElementCount = 99;
inline constexpr std::size_t kColourElementCount = 13;
inline constexpr std::size_t kAdvancedElementCount = 51;
inline constexpr std::size_t kWarningElementCount = 6;
inline constexpr std::size_t kFunctionNameCount = 54;  // functionNames[n - 1] names function code n
inline constexpr std::size_t kChildControlCount = 4;

inline constexpr std::size_t kSkinEntryFieldCount = 7;
// Values are read as into a 260-character buffer with its terminator: at most 259 characters
// count. The cut comes before the commas are counted, so a long value can lose its tail fields.
inline constexpr std::size_t kSkinValueBufferChars = 260;

// Client-area pixels of the window the element belongs to. Signed: layout files may hold
// negative numbers, and they are kept as written.
struct ElementRect {
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;

  // Hit test with the right and bottom edges outside. Computed in 64 bits, so a hostile
  // rectangle near the int32 limits neither overflows nor wraps round to a hit.
  [[nodiscard]] constexpr bool contains(std::int32_t px, std::int32_t py) const noexcept {
    const std::int64_t left = x;
    const std::int64_t top = y;
    return px >= left && px < left + width && py >= top && py < top + height;
  }

  friend constexpr bool operator==(const ElementRect&, const ElementRect&) = default;
};

// Edges rather than extents: the form in which child controls are placed.
struct ControlRect {
  std::int32_t left = 0;
  std::int32_t top = 0;
  std::int32_t right = 0;
  std::int32_t bottom = 0;

  friend constexpr bool operator==(const ControlRect&, const ControlRect&) = default;
};

// The order of childControlRects.
enum class ChildControl : std::size_t { RepeatEdit = 0, NameEdit = 1, MacroList = 2, StepList = 3 };

// Every table the layout files fill. Texts are UTF-8. The element index of each table is the
// key number in the file; the meaning of each index belongs to the window that draws it.
struct SkinLayouts {
  std::array<ElementRect, kMainElementCount> mainElementRects{};
  std::array<std::string, kMainElementCount> mainElementTexts{};
  std::array<ElementRect, kColourElementCount> colourElementRects{};
  std::array<std::string, kColourElementCount> colourElementTexts{};
  std::array<ElementRect, kAdvancedElementCount> advancedElementRects{};
  std::array<std::string, kAdvancedElementCount> advancedElementTexts{};
  std::array<ElementRect, kWarningElementCount> warningElementRects{};
  std::array<std::string, kWarningElementCount> warningElementTexts{};
  std::array<std::string, kFunctionNameCount> functionNames{};

  ElementRect repeatEditBox{};
  ElementRect nameEditBox{};
  ElementRect macroListBox{};
  ElementRect stepListBox{};
  // Derived from the four boxes above, in the order of ChildControl.
  std::array<ControlRect, kChildControlCount> childControlRects{};
};

enum class SkinLayoutFile { Main, Colour, Advanced, Warning };

// The file of one layout in one language: skinsFolder + "/INI_EN/skin_main_en.ini" and so on.
[[nodiscard]] std::string skinLayoutPath(std::string_view skinsFolder, SkinLayoutFile file, Language language);

using SkinEntryFields = std::array<std::string, kSkinEntryFieldCount>;

enum class SkinEntryStatus {
  Ok,             // includes a missing section or key: all fields empty
  TooManyCommas,  // more than six commas; the fields are still split (see readSkinEntry)
};

// Reads the value of `key` (written as a decimal number) in `section` and splits it; all seven
// fields are overwritten.
//  - no comma: field 0 is the whole value, blanks included; the others are empty;
//  - otherwise fields 0..5 are the texts between consecutive commas (blanks kept) and field 6
//    is everything after the sixth comma, further commas included;
//  - a value with one to five commas fills the fields it has and leaves the rest empty.
[[nodiscard]] SkinEntryStatus readSkinEntry(const IniDocument& doc, std::string_view section, int key,
                                            SkinEntryFields& fields);

struct LayoutLoadResult {
  // The layout file did not exist: nothing of this loader (and, for loadAllLayouts, of the
  // loaders after it) was loaded, and the caller shows kMissingFileMessage and ends the tool.
  bool fileMissing = false;
  // Values with more than six commas, loaded as split; one kLayoutErrorMessage each.
  std::size_t malformedValues = 0;
  // The layout file exists but could not be read (no permission, too large, not a file) or
  // holds no BUTTONPOS section (binary, empty, another file): handled like a missing file,
  // since its window would show without a caption. The caller reports it and ends the tool.
  bool fileUnreadable = false;

  friend bool operator==(const LayoutLoadResult&, const LayoutLoadResult&) = default;
};

// Each loader picks its file by the language, reads it once and overwrites every entry of its
// tables: a missing section or key gives 0, 0, 0, 0 and an empty text. Nothing is merged with
// what the tables held before (a language switch must not keep values of the other language).
// A file that exists but cannot be read, or has no BUTTONPOS section, loads nothing
// (fileUnreadable); in a readable file a missing section or key reads as 0 or empty.

// mainElementRects/Texts from BUTTONPOS 0..98, then functionNames from FUN_STRING 1..54.
[[nodiscard]] LayoutLoadResult loadMainLayout(const IniFiles& ini, std::string_view skinsFolder, Language language,
                                              SkinLayouts& layouts);
// colourElementRects/Texts from BUTTONPOS 0..12.
[[nodiscard]] LayoutLoadResult loadColourLayout(const IniFiles& ini, std::string_view skinsFolder, Language language,
                                                SkinLayouts& layouts);
// advancedElementRects/Texts from BUTTONPOS 0..50; repeatEditBox, nameEditBox from EDIT 3 and 4;
// macroListBox, stepListBox from MACRODISPLAY 1 and 2; then childControlRects.
[[nodiscard]] LayoutLoadResult loadAdvancedLayout(const IniFiles& ini, std::string_view skinsFolder, Language language,
                                                  SkinLayouts& layouts);
// warningElementRects/Texts from BUTTONPOS 0..5.
[[nodiscard]] LayoutLoadResult loadWarningLayout(const IniFiles& ini, std::string_view skinsFolder, Language language,
                                                 SkinLayouts& layouts);

// The language switch: main, colour, advanced, warning in that order. Stops at the first missing
// or unreadable file (the tool ends there); malformedValues adds up over the loaders that ran.
[[nodiscard]] LayoutLoadResult loadAllLayouts(const IniFiles& ini, std::string_view skinsFolder, Language language,
                                              SkinLayouts& layouts);

// childControlRects from the four boxes: right = x + width, bottom = y + height, saturated to
// the int32 range. Called by loadAdvancedLayout; public for a caller that edits the boxes.
void computeChildControlRects(SkinLayouts& layouts) noexcept;

}  // namespace kov
