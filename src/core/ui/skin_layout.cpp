/*
 * Loads the four skin layout files of a language into SkinLayouts. Each loader resolves the file's
 * path for the language, checks that the file exists and reads it once. When BUTTONPOS is present,
 * it fills the element rectangles and captions from keys 0..N-1 of that section. The main file
 * also supplies function names, and the advanced file the edit and list boxes. Values are split on
 * commas into fixed fields, and a value with surplus commas is counted as malformed but still
 * used. loadAllLayouts runs the loaders in order, summing malformed counts and stopping at the
 * first file that is missing or unreadable.
 */
#include "core/ui/skin_layout.hpp"

#include <algorithm>
#include <limits>

#include "core/common/text.hpp"
#include "core/settings/language_table.hpp"

namespace kov {

namespace {

constexpr std::string_view kButtonPosSection = "BUTTONPOS";
constexpr std::string_view kFunctionNameSection = "FUN_STRING";
constexpr std::string_view kEditSection = "EDIT";
constexpr std::string_view kMacroDisplaySection = "MACRODISPLAY";

// Keys of the child-control boxes within the EDIT and MACRODISPLAY sections.
constexpr int kRepeatEditKey = 3;
constexpr int kNameEditKey = 4;
constexpr int kMacroListKey = 1;
constexpr int kStepListKey = 2;

// Field meanings of a rectangle value.
constexpr std::size_t kXField = 1;
constexpr std::size_t kYField = 2;
constexpr std::size_t kWidthField = 3;
constexpr std::size_t kHeightField = 4;
constexpr std::size_t kCaptionField = 5;
// Field 0 holds an entry's name; for FUN_STRING entries it is the function name read into
// functionNames.
constexpr std::size_t kNameField = 0;

ElementRect rectFrom(const SkinEntryFields& fields) {
  return {parseDecimal(fields[kXField]), parseDecimal(fields[kYField]), parseDecimal(fields[kWidthField]),
          parseDecimal(fields[kHeightField])};
}

// Adds in 64 bits and clamps to the 32-bit range, so a box's far edge cannot wrap. For example, x
// = 2147483600 with width 100 gives 2147483647.
std::int32_t saturatedSum(std::int32_t a, std::int32_t b) noexcept {
  const std::int64_t sum = std::int64_t{a} + std::int64_t{b};
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(sum, std::numeric_limits<std::int32_t>::min(),
                                                            std::numeric_limits<std::int32_t>::max()));
}

// Reads one entry and counts it when it has too many commas.
class EntryReader {
 public:
  explicit EntryReader(const IniDocument& doc) : doc_(doc) {}

  // Returns a reference to the reader's single field buffer, which the next read overwrites, so
  // callers take what they need before reading again.
  const SkinEntryFields& read(std::string_view section, int key) {
    if (readSkinEntry(doc_, section, key, fields_) == SkinEntryStatus::TooManyCommas) ++malformed_;
    return fields_;
  }

  // Key i of BUTTONPOS goes into slot i of both arrays, so every slot is overwritten on each load.
  template <std::size_t N>
  void readElements(std::array<ElementRect, N>& rects, std::array<std::string, N>& texts) {
    for (std::size_t i = 0; i < N; ++i) {
      const auto& fields = read(kButtonPosSection, static_cast<int>(i));
      rects[i] = rectFrom(fields);
      texts[i] = fields[kCaptionField];
    }
  }

  [[nodiscard]] std::size_t malformed() const noexcept { return malformed_; }

 private:
  const IniDocument& doc_;
  SkinEntryFields fields_;
  std::size_t malformed_ = 0;
};

// Runs `fill` on the one read of the layout file, unless the file is missing. The existence
// test comes first, as a missing file must end the tool rather than load as all zeros.
template <typename Fill>
LayoutLoadResult loadLayout(const IniFiles& ini, std::string_view skinsFolder, SkinLayoutFile file, Language language,
                            Fill fill) {
  const std::string path = skinLayoutPath(skinsFolder, file, language);
  if (!ini.exists(path)) return {.fileMissing = true, .malformedValues = 0};
  const IniFiles::CheckedRead read = ini.readChecked(path);
  // A file that exists but fails to read, or lacks BUTTONPOS, is reported unreadable without
  // running fill, so the layouts keep whatever they already held.
  if (read.status != ReadStatus::Ok || !read.doc.hasSection(kButtonPosSection))
    return {.fileMissing = false, .malformedValues = 0, .fileUnreadable = true};
  EntryReader reader(read.doc);
  fill(reader);
  // Only values with surplus commas are counted; a value that is too short is not.
  return {.fileMissing = false, .malformedValues = reader.malformed()};
}

}  // namespace

std::string skinLayoutPath(std::string_view skinsFolder, SkinLayoutFile file, Language language) {
  // The file name comes from the language's resource table, so each language has its own set of
  // layout files within the one skins folder.
  const LanguageFiles& files = resources(language).files;
  std::string_view name;
  switch (file) {
    case SkinLayoutFile::Main:
      name = files.mainLayout;
      break;
    case SkinLayoutFile::Colour:
      name = files.colourLayout;
      break;
    case SkinLayoutFile::Advanced:
      name = files.advancedLayout;
      break;
    case SkinLayoutFile::Warning:
      name = files.warningLayout;
      break;
  }
  std::string path(skinsFolder);
  path += '/';
  path += name;
  return path;
}

SkinEntryStatus readSkinEntry(const IniDocument& doc, std::string_view section, int key, SkinEntryFields& fields) {
  const std::string value = doc.get(section, std::to_string(key), kSkinValueBufferChars);
  // Clearing every field first keeps fields from the reader's previous entry out of this one when
  // the value is short.
  for (auto& field : fields) field.clear();

  const auto commas = static_cast<std::size_t>(std::count(value.begin(), value.end(), ','));
  const std::string_view text = value;
  std::size_t start = 0;
  // Fields 0..5 end at a comma; the last field takes the rest, commas and all. A value that
  // runs out of commas early puts its tail into the field it reached and leaves the rest empty.
  for (std::size_t d = 0; d < kSkinEntryFieldCount; ++d) {
    // The last field never looks for a comma, so any surplus commas stay in its text. A value with
    // one comma too many still fills every field, with the last one holding two parts joined by a
    // comma.
    const std::size_t comma = d + 1 < kSkinEntryFieldCount ? text.find(',', start) : std::string_view::npos;
    if (comma == std::string_view::npos) {
      fields[d] = text.substr(start);
      break;
    }
    fields[d] = text.substr(start, comma - start);
    start = comma + 1;
  }
  // The comma count is taken over the whole value, separately from the split, and the fields are
  // filled either way; the status only reports the surplus.
  return commas > kSkinEntryFieldCount - 1 ? SkinEntryStatus::TooManyCommas : SkinEntryStatus::Ok;
}

// Turns each child-control box from x, y, width, height into left, top, right, bottom, in the
// order repeat edit, name edit, macro list, step list.
void computeChildControlRects(SkinLayouts& layouts) noexcept {
  const std::array<const ElementRect*, kChildControlCount> boxes = {&layouts.repeatEditBox, &layouts.nameEditBox,
                                                                    &layouts.macroListBox, &layouts.stepListBox};
  for (std::size_t i = 0; i < kChildControlCount; ++i) {
    const ElementRect& box = *boxes[i];
    layouts.childControlRects[i] = {box.x, box.y, saturatedSum(box.x, box.width), saturatedSum(box.y, box.height)};
  }
}

LayoutLoadResult loadMainLayout(const IniFiles& ini, std::string_view skinsFolder, Language language,
                                SkinLayouts& layouts) {
  return loadLayout(ini, skinsFolder, SkinLayoutFile::Main, language, [&](EntryReader& reader) {
    reader.readElements(layouts.mainElementRects, layouts.mainElementTexts);
    // FUN_STRING keys count from 1, so name i comes from key i+1.
    for (std::size_t i = 0; i < kFunctionNameCount; ++i)
      layouts.functionNames[i] = reader.read(kFunctionNameSection, static_cast<int>(i + 1))[kNameField];
  });
}

LayoutLoadResult loadColourLayout(const IniFiles& ini, std::string_view skinsFolder, Language language,
                                  SkinLayouts& layouts) {
  return loadLayout(ini, skinsFolder, SkinLayoutFile::Colour, language, [&](EntryReader& reader) {
    reader.readElements(layouts.colourElementRects, layouts.colourElementTexts);
  });
}

LayoutLoadResult loadAdvancedLayout(const IniFiles& ini, std::string_view skinsFolder, Language language,
                                    SkinLayouts& layouts) {
  return loadLayout(ini, skinsFolder, SkinLayoutFile::Advanced, language, [&](EntryReader& reader) {
    reader.readElements(layouts.advancedElementRects, layouts.advancedElementTexts);
    layouts.repeatEditBox = rectFrom(reader.read(kEditSection, kRepeatEditKey));
    layouts.nameEditBox = rectFrom(reader.read(kEditSection, kNameEditKey));
    layouts.macroListBox = rectFrom(reader.read(kMacroDisplaySection, kMacroListKey));
    layouts.stepListBox = rectFrom(reader.read(kMacroDisplaySection, kStepListKey));
    // The corners are computed only after all four boxes have been read in this load.
    computeChildControlRects(layouts);
  });
}

LayoutLoadResult loadWarningLayout(const IniFiles& ini, std::string_view skinsFolder, Language language,
                                   SkinLayouts& layouts) {
  return loadLayout(ini, skinsFolder, SkinLayoutFile::Warning, language, [&](EntryReader& reader) {
    reader.readElements(layouts.warningElementRects, layouts.warningElementTexts);
  });
}

LayoutLoadResult loadAllLayouts(const IniFiles& ini, std::string_view skinsFolder, Language language,
                                SkinLayouts& layouts) {
  using Loader = LayoutLoadResult (*)(const IniFiles&, std::string_view, Language, SkinLayouts&);
  // The order is main, colour, advanced, warning. Once a file fails, the later ones are not tried,
  // and the layouts keep what the earlier loaders wrote.
  constexpr std::array<Loader, 4> loaders = {&loadMainLayout, &loadColourLayout, &loadAdvancedLayout,
                                             &loadWarningLayout};
  LayoutLoadResult total;
  for (const Loader load : loaders) {
    const LayoutLoadResult result = load(ini, skinsFolder, language, layouts);
    total.malformedValues += result.malformedValues;
    // Only the failing file's flags are copied, so at most one failure is reported, while
    // malformed values counted before it stay in the total.
    if (result.fileMissing || result.fileUnreadable) {
      total.fileMissing = result.fileMissing;
      total.fileUnreadable = result.fileUnreadable;
      break;
    }
  }
  return total;
}

}  // namespace kov
