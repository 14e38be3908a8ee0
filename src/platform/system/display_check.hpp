#pragma once
// Whether the window system can be reached, asked before Qt starts: Qt's xcb platform aborts the
// process when it cannot connect, and a user deserves one plain line and exit status 1 instead.

#include <string>

namespace kov {

// qtPlatform: the -platform / --qt-platform choice, empty for Qt's own. Empty when the window
// system answers (or the platform needs none), else why it does not, for "no display: <why>".
[[nodiscard]] std::string windowSystemProblem(const std::string& qtPlatform);

}  // namespace kov
