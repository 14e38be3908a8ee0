// Which focus backend a session gets: the environment and the probes' answers, and which probes
// are asked at all.
#include "platform/desktop/focus/focus_watcher_choice.hpp"

#include <gtest/gtest.h>

namespace kov {
namespace {

// One row of the table: the session's four environment strings, the KWin, GNOME extension and X11
// manager probes' answers if asked, the backend expected, and what labels the row in a failure.
struct Case {
  const char* what;
  FocusEnvironment env;
  bool kwin, gnomeExtension, x11Manager;
  FocusBackendKind expected;
};

TEST(FocusBackendChoice, FollowsTheDesktop) {
  using K = FocusBackendKind;
  // Rows with the same environment but different probe answers, like the two plasma x11 rows, show
  // the choice turning on the probes: without KWin it falls back to the X11 manager.
  const Case cases[] = {
      {"sway", {"sway", "wayland-1", "", "/run/user/1000/sway-ipc.sock"}, false, false, false, K::Sway},
      {"plasma wayland", {"KDE", "wayland-0", ":0", ""}, true, false, true, K::KWin},
      {"plasma x11", {"KDE", "", ":0", ""}, true, false, true, K::KWin},
      {"plasma without kwin: x11 manager", {"KDE", "", ":0", ""}, false, false, true, K::X11},
      {"gnome with the extension", {"ubuntu:GNOME", "wayland-0", ":0", ""}, false, true, false, K::Gnome},
      {"gnome x11 before the extension", {"GNOME", "", ":0", ""}, false, false, true, K::X11},
      {"gnome wayland before the extension: said how", {"GNOME", "wayland-0", ":0", ""}, false, false, true, K::Gnome},
      {"xfce", {"XFCE", "", ":0", ""}, false, false, true, K::X11},
      {"x11 without an ewmh manager", {"", "", ":0", ""}, false, false, false, K::None},
      {"other wayland compositor", {"Hyprland", "wayland-1", ":1", ""}, false, false, true, K::None},
      {"no display", {"", "", "", ""}, false, false, false, K::None},
  };
  for (const Case& c : cases) {
    // Each probe bumps this count, so the test sees how many were asked.
    int asked = 0;
    const FocusProbes probes{[&] {
                               ++asked;
                               return c.kwin;
                             },
                             [&] {
                               ++asked;
                               return c.gnomeExtension;
                             },
                             [&] {
                               ++asked;
                               return c.x11Manager;
                             }};
    EXPECT_EQ(chooseFocusBackend(c.env, probes), c.expected) << c.what;
    // A sway row must be decided from the environment alone, with no probe asked; for other rows
    // the number asked is not checked.
    if (c.expected == K::Sway) {
      EXPECT_EQ(asked, 0) << c.what;
    }
  }
}

}  // namespace
}  // namespace kov
