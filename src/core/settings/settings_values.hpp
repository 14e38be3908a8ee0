#pragma once
// What keeps a configuration the mouse receives to values the window could have set:
//  - a section that lacks some of its keys (settings_table.hpp; those its file's version has) (a file cut short, a section emptied by hand, a
//    stray header in the middle of it) takes the factory values of its profile for them, the
//    file as it was is kept aside first, and the completed section is written back;
//  - a value no control of the window can produce is moved to the nearest one it can (or to
//    the factory value where nothing is near) before an apply sends it.
// Every path that loads a configuration (start-up, choosing a profile, hiding to the tray,
// restore defaults) and every apply goes through these functions; import refuses instead.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/common/ini_file.hpp"
#include "core/settings/language.hpp"
#include "core/settings/mouse_settings.hpp"
#include "core/settings/runtime_state.hpp"
#include "core/settings/settings_range.hpp"
#include "core/settings/settings_store.hpp"

namespace kov {

// Where the factory values of a profile come from: the language's factory section of the
// user's settings file, and for the keys that one lacks the same section of the shipped file.
struct FactorySource {
  std::string userFile;
  std::string shippedFile;
  Language language = Language::English;
};
[[nodiscard]] FactorySource factorySourceOf(const RuntimeState& runtime);

// The factory values of profile n: the built-in defaults for profile 1 (and any number without
// a factory section), for 2..5 the language's factory section ("CfgReset" + n, the language's
// own for 5) key by key from the user's file, else from the shipped file, else the built-in
// default. The macro loop mode is off unless the section says otherwise. Returns the keys the
// user's factory section lacked (always empty for a profile without one).
std::vector<std::string_view> loadFactorySettings(const IniFiles& ini, const FactorySource& source, std::int32_t n,
                                                  MouseSettings& s);

// A configuration section loaded from the user's settings file.
struct ProfileLoad {
  std::int32_t fileVersion = kUnversionedFile;  // the version that wrote the file (writtenByNewerVersion)
  std::vector<std::string_view> missingKeys;  // empty: the section was whole, nothing was written
  // Where the file as it was is kept ("config.ini.damaged-<stamp>"), when keys were missing;
  // empty when that copy could not be made (the file is then left as it is).
  std::optional<std::string> keptAs;
  WriteCheck saved;  // the completed section was written back (or nothing needed writing), else why not
};
// Loads "Config" + section into the working copy. Keys the section lacks take the factory
// values of profile factoryProfile; the file is then first copied aside and the completed
// section written back, so the next read finds it whole.
ProfileLoad loadProfile(IniFiles& ini, const FactorySource& source, std::int32_t section, std::int32_t factoryProfile,
                        const std::string& stamp, MouseSettings& s);

// A section whose missing keys took factory values (restore defaults).
struct SectionCompletion {
  std::string section;
  std::int32_t factoryProfile = 0;
  std::vector<std::string_view> missingKeys;
};

// The settings part of restore defaults: configuration 1 gets the built-in defaults, 5, 4, 3
// and 2 (in that order) their factory values (loadFactorySettings, so a key missing from the
// user's factory section takes the shipped one), then the working copy shows configuration
// currentConfig. Factory sections that lacked keys are added to *completed. Returns why the first
// write that failed did.
WriteCheck restoreDefaultSettings(IniFiles& ini, const FactorySource& source, std::int32_t currentConfig,
                                  MouseSettings& s, std::vector<SectionCompletion>* completed = nullptr);
}  // namespace kov
