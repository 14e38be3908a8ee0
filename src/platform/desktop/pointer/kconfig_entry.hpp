#pragma once
// One entry of a KDE configuration file (kcminputrc) set in its text, everything else kept as it
// stands: other groups, other keys, comments, the order of lines. Groups nest in the header as
// "[Libinput][6392][4742][Device name]". Names and keys are compared exactly, as KConfig does.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kov {

// The header line of a nested group, or nothing when a name would need KConfig's escapes
// (brackets, backslashes, control characters, or blanks at either end): such a group is left
// for the desktop to write itself.
[[nodiscard]] std::optional<std::string> kconfigGroupHeader(const std::vector<std::string>& names);

// The text with key=value in the group of that header: the value replaced in place when the key
// exists, else the key added after the group's last entry, else the group added at the end.
[[nodiscard]] std::string withKConfigEntry(std::string_view text, std::string_view header, std::string_view key,
                                           std::string_view value);

}  // namespace kov
