#pragma once
// Profiles linked to applications: section [AppProfiles] of the settings file, one key per
// application id, the value the profile (1..5) the mouse takes while that application is in
// front. Older versions keep the section untouched (every writer keeps unknown sections).
//
// Application ids come from outside the process (the desktop, a window's class): they are only
// ever a lookup key here, bounded and checked before they are stored or matched.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/common/ini_file.hpp"
#include "core/settings/settings_table.hpp"

namespace kov {

inline constexpr std::string_view kAppProfilesSection = "AppProfiles";
inline constexpr std::size_t kMaxAppIdBytes = 128;
inline constexpr std::int32_t kLinkableProfiles = kUserProfileCount;  // every user configuration

// An id the file and the matching take: 1..kMaxAppIdBytes bytes of printable ASCII without the
// characters that would read as another INI line (';', '#', '[', ']', '='), no blank at either
// end. Desktop ids ("org.gnome.Nautilus"), Wayland app ids and X11 classes ("Steam") all fit.
[[nodiscard]] bool isValidAppId(std::string_view id);

struct AppProfileLink {
  std::string appId;
  std::int32_t profile = 0;
};

struct AppProfileLinks {
  std::vector<AppProfileLink> links;
  // Entries of the section that are not applied, as "key=value: why" (said in --verbose): every
  // byte of the key and value that is not printable ASCII, and the backslash, as \xHH, each
  // cut after 200 bytes.
  std::vector<std::string> rejected;

  // The profile linked to the first of `ids` that has a link (ids match without regard to ASCII
  // case, as INI keys do).
  [[nodiscard]] std::optional<AppProfileLink> find(const std::vector<std::string>& ids) const;
};

[[nodiscard]] AppProfileLinks readAppProfiles(const IniDocument& doc);
// Fails (an invalid argument) for an invalid id or profile, or as the file refused the write.
[[nodiscard]] WriteCheck writeAppProfile(IniFiles& ini, const std::string& file, std::string_view appId,
                                         std::int32_t profile);
[[nodiscard]] WriteCheck removeAppProfile(IniFiles& ini, const std::string& file, std::string_view appId);

// The tool's own choices that older versions have no key for, in a section of its own
// (kToolSection):
// Notifications=0 turns the desktop notes off (on without the key, or with any other value).
inline constexpr std::string_view kNotificationsKey = "Notifications";
[[nodiscard]] bool readNotificationsEnabled(const IniDocument& doc);
[[nodiscard]] WriteCheck writeNotificationsEnabled(IniFiles& ini, const std::string& file, bool enabled);

}  // namespace kov
