#pragma once
// A name for a new file beside others (a damaged file kept aside) that takes none of theirs.

#include <functional>
#include <string>

namespace kov {

// base, or base + "-2", "-3", …: the first name that `taken` says no file has yet.
[[nodiscard]] inline std::string freeFileName(const std::string& base,
                                              const std::function<bool(const std::string&)>& taken) {
  std::string name = base;
  for (int n = 2; taken(name); ++n) name = base + "-" + std::to_string(n);
  return name;
}

}  // namespace kov
