#pragma once
// Plants the fault the privacy check must find, the platform's way: a folder other users may
// write in (group/others write bits; an access entry for Everyone).

#include <string>

namespace kov::test {

// True when the folder now lets other users write in it.
bool letOthersWrite(const std::string& folder);

}  // namespace kov::test
