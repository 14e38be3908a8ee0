#pragma once
// Whether an X display can be opened, asked before Qt is started: Qt's xcb platform aborts the
// process when it cannot connect, and a user deserves one plain line and exit status 1 instead.

#include <string>

namespace kov {

// Returns an empty string when the display named by $DISPLAY opens, else why it does not.
[[nodiscard]] std::string x11DisplayProblem();

}  // namespace kov
