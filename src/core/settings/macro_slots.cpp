/*
 * Keeps every button's user-macro code pointing at the same macro when the user macro list
 * changes, both in the working MouseSettings and in the configuration sections of the settings
 * file. It also turns the buttons that lost their macro into one message line. functionAfter maps
 * a single code, and followed adds the undo case, where a button listed in givenBack takes its
 * macro back. The two followMacroSlots overloads run followed over every slot (and section) and
 * record a LostMacro for each button left without a user macro. lostMacrosMessage and
 * nowPlaysMessage build their text from the language's MacroSlotTexts.
 */
#include "core/settings/macro_slots.hpp"

#include <string_view>

#include "core/common/text.hpp"
#include "core/macros/macro_record.hpp"
#include "core/settings/language_table.hpp"
#include "core/settings/settings_store.hpp"

namespace kov {

namespace {

constexpr int kFirstUserMacroCode = kFirstUserMacroFunction;
constexpr int kUserMacroSlots = kMaxUserMacros;
constexpr int kProfileSections = 6;  // configurations 1..5 and the applied one
// The button keys' read buffer, as the settings file is read.
constexpr std::size_t kButtonKeyBuffer = 5;

// Slot 3 reads the key K3 of a configuration section.
std::string buttonKey(int slot) { return "K" + std::to_string(slot); }

bool carriesUserMacro(std::int32_t code) {
  // The upper end is exclusive, so a code one past the last user macro slot counts as naming no
  // macro.
  return code >= kFirstUserMacroCode && code < kFirstUserMacroCode + kUserMacroSlots;
}

// The function a button holds after the change, with the buttons an undone delete gives back.
std::int32_t followed(std::int32_t code, int profile, int slot, const MacroSlotChange& change,
                      const std::vector<LostMacro>& givenBack) {
  // Only an undo restores. A button that the delete moved to a fallback, and that still holds that
  // same code (`now`), gets the restored macro's code; one changed since then keeps its current
  // function. This check runs first because functionAfter leaves such a non-macro code untouched.
  if (change.kind == MacroSlotChange::Kind::Restored) {
    for (const LostMacro& b : givenBack)
      if (b.profile == profile && b.slot == slot && b.now == code) return kFirstUserMacroCode + change.index;
  }
  return functionAfter(code, slot, change);
}

// The line of `count` buttons, led by how many they are.
std::string counted(const MacroSlotTexts& texts, int count, const std::string& line) {
  // With no buttons, the empty line comes back as is, so the message is empty. With two items, the
  // count fills %1: "2 buttons changed. A; B".
  if (count == 0) return line;
  return count == 1 ? fillIn(texts.changedOne, {line}) : fillIn(texts.changedMany, {std::to_string(count), line});
}

}  // namespace

std::int32_t functionAfter(std::int32_t code, int slot, const MacroSlotChange& change) noexcept {
  // The slot check also keeps the defaultButtonFunction index below in bounds.
  if (!carriesUserMacro(code) || slot < 0 || slot >= kButtonSlots) return code;
  const int macro = code - kFirstUserMacroCode;
  const std::int32_t fallback = defaultButtonFunction[static_cast<std::size_t>(slot)];
  switch (change.kind) {
    // Deleted at index 2: a button on macro 2 gets its slot's default (2 for slot 1), one on macro
    // 4 moves to macro 3's code, and one on macro 1 stays.
    case MacroSlotChange::Kind::Deleted:
      if (macro == change.index) return fallback;
      return macro > change.index ? code - 1 : code;
    // Replaced with count 3: macros 0..2 keep their codes, and any higher macro falls back to the
    // slot's default.
    case MacroSlotChange::Kind::Replaced:
      return macro < change.count ? code : fallback;
    // Restored at index 2: macros 2 and up move up one code, except one on the last slot, whose +1
    // would leave the user macro range. The restored macro itself is reattached only through
    // givenBack in followed.
    case MacroSlotChange::Kind::Restored:
      return macro >= change.index && macro + 1 < kUserMacroSlots ? code + 1 : code;
  }
  // Reached only for a kind value outside the enum; the code is returned unchanged.
  return code;
}

// The working copy is reported as profile 0. Each atomic slot is loaded once and stored only when
// its code changes. A button counts as lost only when its new code names no user macro, with macro
// set to the slot it pointed at before.
std::vector<LostMacro> followMacroSlots(MouseSettings& s, const MacroSlotChange& change,
                                        const std::vector<LostMacro>& givenBack) {
  std::vector<LostMacro> lost;
  for (int slot = 0; slot < kButtonSlots; ++slot) {
    auto& function = s.buttonFunction[static_cast<std::size_t>(slot)];
    const std::int32_t before = function.load();
    const std::int32_t after = followed(before, 0, slot, change, givenBack);
    if (after == before) continue;
    function = after;
    if (!carriesUserMacro(after)) lost.push_back({0, slot, before - kFirstUserMacroCode, after});
  }
  return lost;
}

FollowedFile followMacroSlots(IniFiles& ini, const std::string& configFile, const MacroSlotChange& change,
                              const std::vector<LostMacro>& givenBack) {
  FollowedFile result;
  bool changed = false;
  // The lambda returns false both when a set fails and when nothing changed, and in either case no
  // write takes place.
  WriteCheck saved = ini.edit(configFile, [&](IniDocument& doc) {
    for (int profile = 1; profile <= kProfileSections; ++profile) {
      const std::string section = configSectionName(profile);
      // Missing sections and keys are skipped rather than created, so a file without a button key
      // stays without it.
      if (!doc.hasSection(section)) continue;
      for (int slot = 0; slot < kButtonSlots; ++slot) {
        const std::string key = buttonKey(slot);
        if (!doc.find(section, key)) continue;
        const std::int32_t before = parseDecimal(doc.get(section, key, kButtonKeyBuffer));
        const std::int32_t after = followed(before, profile, slot, change, givenBack);
        if (after == before) continue;
        if (!doc.set(section, key, std::to_string(after))) return false;
        changed = true;
        if (!carriesUserMacro(after)) result.lost.push_back({profile, slot, before - kFirstUserMacroCode, after});
      }
    }
    return changed;  // nothing to change: no write
  });
  // A failed write leaves the file as it was, so no button in it lost its macro and the list is
  // emptied.
  if (!saved) result.lost.clear();
  // saved is taken only when a change was made; with nothing changed it keeps its default value.
  if (changed) result.saved = std::move(saved);
  return result;
}

// Profile-0 entries are always listed. Entries of the current profile are dropped because the
// working copy, reported as profile 0, already shows that profile. Entries of kAppliedConfig and
// above are dropped as well.
std::string lostMacrosMessage(Language language, MacroSlotChange::Kind kind, const std::vector<LostMacro>& lost,
                              int currentProfile, const std::function<std::string(int)>& macroName,
                              const std::function<std::string(std::int32_t)>& functionName) {
  const MacroSlotTexts& texts = resources(language).macroSlots;
  // Deleted takes the deleted pattern, while Replaced and Restored both take notImported.
  const std::string_view pattern = kind == MacroSlotChange::Kind::Deleted ? texts.deleted : texts.notImported;
  std::string line;
  int count = 0;
  for (const LostMacro& button : lost) {
    if (button.profile != 0 && (button.profile == currentProfile || button.profile >= kAppliedConfig)) continue;
    if (button.slot < 0 || button.slot >= kButtonSlots) continue;
    std::string item = fillIn(pattern, {std::string(texts.buttons[static_cast<std::size_t>(button.slot)]),
                                        macroName(button.macro), functionName(button.now)});
    // Another profile's item is wrapped: profile 3 gives "Profile 3, Right button: …".
    if (button.profile != 0) item = fillIn(texts.inProfile, {std::to_string(button.profile), item});
    if (!line.empty()) line += texts.separator;
    line += item;
    ++count;
  }
  return counted(texts, count, line);
}

// A button whose new list has no macro at its slot shows the noMacro text in place of a name.
std::string nowPlaysMessage(Language language, const std::vector<NowPlays>& buttons) {
  const MacroSlotTexts& texts = resources(language).macroSlots;
  std::string line;
  int count = 0;
  for (const NowPlays& button : buttons) {
    if (button.slot < 0 || button.slot >= kButtonSlots) continue;
    if (!line.empty()) line += texts.separator;
    line += fillIn(texts.nowPlays, {std::string(texts.buttons[static_cast<std::size_t>(button.slot)]),
                                    button.macro.value_or(std::string(texts.noMacro))});
    ++count;
  }
  return counted(texts, count, line);
}

}  // namespace kov
