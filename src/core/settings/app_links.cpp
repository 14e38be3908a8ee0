/*
 * Reads, checks and writes the links from application ids to profiles in the AppProfiles section,
 * and the tool's notification switch. readAppProfiles walks the section's entries in file order.
 * It keeps each entry whose key is a valid id and whose value is a one-digit profile, and keeps
 * only the first of keys that differ just by ASCII case. Every other entry goes, escaped and with
 * its reason, into rejected. find later matches a window's candidate ids against the kept links.
 * The writers apply the reader's id and profile checks before handing the key to IniFiles.
 */
#include "core/settings/app_links.hpp"

#include <algorithm>
#include <cstdio>
#include <system_error>
#include <unordered_set>

#include "core/common/text.hpp"

namespace kov {

namespace {

// Accepts exactly one digit from '1' to the highest linkable profile: "3" gives 3, while "0",
// "03", "3 " and "" give nothing.
std::optional<std::int32_t> profileNumber(std::string_view value) {
  // Past nine, the upper bound '0' + kLinkableProfiles would no longer be a digit.
  static_assert(kLinkableProfiles <= 9, "a profile is one digit");
  if (value.size() != 1 || value[0] < '1' || value[0] > '0' + kLinkableProfiles) return std::nullopt;
  return value[0] - '0';
}

// An entry as --verbose names it: printable ASCII as it is, every other byte (an escape
// sequence a hand-edited key carries to the terminal, a line break) and the backslash as \xHH,
// cut after kShownBytes so that one entry is one line of bounded length.
std::string shown(std::string_view text) {
  constexpr std::size_t kShownBytes = 200;
  std::string out;
  for (std::size_t i = 0; i < text.size() && i < kShownBytes; ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c >= 0x20 && c < 0x7F && c != '\\') {
      out += static_cast<char>(c);
    } else {
      // "\xHH" is four characters plus the terminator, so snprintf never truncates: byte 0x1B
      // becomes "\x1B".
      char hex[5];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      out += hex;
    }
  }
  // A 201-byte key shows its first 200 bytes followed by "...", so the reader sees that it was
  // cut.
  if (text.size() > kShownBytes) out += "...";
  return out;
}

// Folds only A–Z and keeps every other byte, which is enough here because a stored id is already
// printable ASCII.
std::string lowerAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

}  // namespace

bool isValidAppId(std::string_view id) {
  // A blank at either end is refused, so " Steam" and "Steam" cannot be two different keys in the
  // file.
  if (id.empty() || id.size() > kMaxAppIdBytes || id.front() == ' ' || id.back() == ' ') return false;
  return std::all_of(id.begin(), id.end(), [](char c) {
    // Bytes of 0x80 and above are negative as a signed char and fail the first test, so any
    // non-ASCII byte refuses the id.
    return c >= 0x20 && c < 0x7F && c != ';' && c != '#' && c != '[' && c != ']' && c != '=';
  });
}

std::optional<AppProfileLink> AppProfileLinks::find(const std::vector<std::string>& ids) const {
  // The caller's order of ids decides, not the file's order: with ids {"a", "b"} and links b then
  // a, a's link is returned.
  for (const std::string& id : ids) {
    for (const AppProfileLink& link : links)
      if (equalsIgnoreCase(link.appId, id)) return link;
  }
  return std::nullopt;
}

AppProfileLinks readAppProfiles(const IniDocument& doc) {
  AppProfileLinks result;
  // The ids linked so far, case folded: one look-up per entry, whatever the section's length.
  std::unordered_set<std::string> linked;
  for (const auto& [key, value] : doc.entries(kAppProfilesSection)) {
    // Parsed for every entry but used only once the key has passed the id check.
    const auto profile = profileNumber(value);
    const auto reject = [&, key = key, value = value](const char* why) {
      result.rejected.push_back(shown(key) + "=" + shown(value) + ": " + why);
    };
    if (!isValidAppId(key)) {
      reject("not an application id");
    } else if (!profile) {
      reject("not a profile from 1 to 5");
    } else if (!linked.insert(lowerAscii(key)).second) {
      reject("the application is linked above already");
    } else {
      // The id is stored as spelled in the file, so find compares against that spelling without
      // regard to case.
      result.links.push_back({std::string(key), *profile});
    }
  }
  return result;
}

WriteCheck writeAppProfile(IniFiles& ini, const std::string& file, std::string_view appId, std::int32_t profile) {
  // Refused before IniFiles is touched: profile 0, or one past kLinkableProfiles, yields
  // invalid_argument and leaves the file unchanged.
  if (!isValidAppId(appId) || profile < 1 || profile > kLinkableProfiles)
    return writeCheckOf(std::make_error_code(std::errc::invalid_argument));
  return ini.setString(file, kAppProfilesSection, appId, std::to_string(profile));
}

WriteCheck removeAppProfile(IniFiles& ini, const std::string& file, std::string_view appId) {
  if (!isValidAppId(appId)) return writeCheckOf(std::make_error_code(std::errc::invalid_argument));
  return ini.removeString(file, kAppProfilesSection, appId);
}

bool readNotificationsEnabled(const IniDocument& doc) {
  const auto value = doc.find(kToolSection, kNotificationsKey);
  return !value || *value != "0";
}

WriteCheck writeNotificationsEnabled(IniFiles& ini, const std::string& file, bool enabled) {
  // Writes one of the two values that readNotificationsEnabled tells apart.
  return ini.setString(file, kToolSection, kNotificationsKey, enabled ? "1" : "0");
}

}  // namespace kov
