/*
 * Reads, checks and writes the links from application ids to profiles in the AppProfiles section,
 * and the tool's notification switch. readAppProfiles sorts each entry of the section, in file
 * order, into links or into rejected with a reason. find later picks the link for the first
 * matching id. The writers refuse any id or profile that the reader would not accept, and only
 * then call IniFiles.
 */
#include "core/settings/app_profiles.hpp"

#include <algorithm>
#include <system_error>

#include "core/common/text.hpp"

namespace kov {

namespace {

std::optional<std::int32_t> profileNumber(std::string_view value) {
  // Only a single digit from '1' to '0' + kLinkableProfiles passes: "2" gives 2, while "0", "02"
  // and "" give nothing.
  if (value.size() != 1 || value[0] < '1' || value[0] > '0' + kLinkableProfiles) return std::nullopt;
  return value[0] - '0';
}

}  // namespace

bool isValidAppId(std::string_view id) {
  // Blanks at the ends are refused, so that ids which differ only by padding never reach the file.
  if (id.empty() || id.size() > kMaxAppIdBytes || id.front() == ' ' || id.back() == ' ') return false;
  return std::all_of(id.begin(), id.end(), [](char c) {
    // Non-ASCII bytes are negative as a signed char and fail c >= 0x20, so they are refused with
    // the other control bytes.
    return c >= 0x20 && c < 0x7F && c != ';' && c != '#' && c != '[' && c != ']' && c != '=';
  });
}

std::optional<AppProfileLink> AppProfileLinks::find(const std::vector<std::string>& ids) const {
  // Walks the ids in the caller's order and returns the first id that matches any link, whatever
  // the links' own order.
  for (const std::string& id : ids) {
    for (const AppProfileLink& link : links)
      if (equalsIgnoreCase(link.appId, id)) return link;
  }
  return std::nullopt;
}

AppProfileLinks readAppProfiles(const IniDocument& doc) {
  AppProfileLinks result;
  for (const auto& [key, value] : doc.entries(kAppProfilesSection)) {
    // The key and value as they stand in the file, used as the prefix of every reject reason.
    const std::string entry = std::string(key) + "=" + std::string(value);
    const auto profile = profileNumber(value);
    if (!isValidAppId(key)) {
      result.rejected.push_back(entry + ": not an application id");
    } else if (!profile) {
      result.rejected.push_back(entry + ": not a profile from 1 to 5");
    } else if (result.find({std::string(key)})) {
      result.rejected.push_back(entry + ": the application is linked above already");
    } else {
      result.links.push_back({std::string(key), *profile});
    }
  }
  return result;
}

WriteCheck writeAppProfile(IniFiles& ini, const std::string& file, std::string_view appId, std::int32_t profile) {
  // A profile of 0, or one above kLinkableProfiles, is refused as invalid_argument without
  // writing.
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
  return ini.setString(file, kToolSection, kNotificationsKey, enabled ? "1" : "0");
}

}  // namespace kov
