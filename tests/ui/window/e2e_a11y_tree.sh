#!/usr/bin/env bash
# The accessibility tree of the real program as a screen reader meets it: the program in Xvfb on
# the virtual mouse, AT-SPI's bus on a private session bus, and a11y_tree.py reading the tree
# over AT-SPI: every control of each page named, in English and in Chinese. Then the keyboard
# alone, with the X server's own keys: Tab to a DPI level (AT-SPI's focus follows), the arrows,
# Tab to Apply and Enter, checked on the virtual mouse. The window's own menu from Shift+F10 and
# the Menu key, listed over AT-SPI; its About box, a dialog named for KOV Glide with its
# version, closed with its OK button's AT-SPI action.
#
# usage: e2e_a11y_tree.sh KOV_GLIDE KOV_GLIDE_VMOUSE RES_FOLDER
# Exits 77 (skipped) when Xvfb is not installed; every other missing tool is a failure.
set -euo pipefail
app=$1 vmouse=$2 res=$3
export res

# shellcheck source=../../e2e_common.sh
. "$(cd "$(dirname "$0")/../.." && pwd)/e2e_common.sh"
needs_x_server
needs_tools dbus-daemon xdotool
launcher=/usr/libexec/at-spi-bus-launcher
[ -x "$launcher" ] || fail "at-spi-bus-launcher is not installed (scripts/setup.sh --for test)"
/usr/bin/python3 -c 'import gi; gi.require_version("Atspi", "2.0")' 2>/dev/null ||
  fail "python3-gi with AT-SPI's typelib is not installed (scripts/setup.sh --for test)"

start_xvfb 1024x768x24
# A session bus of our own, and AT-SPI's bus announced on it.
bus_pid='' launcher_pid=''
on_exit 'end_processes "$launcher_pid" "$bus_pid"'
dbus-daemon --session --fork --print-address=3 --print-pid=4 3>"$work/bus-address" 4>"$work/bus-pid"
bus_pid=$(cat "$work/bus-pid")
DBUS_SESSION_BUS_ADDRESS=$(head -1 "$work/bus-address")
export DBUS_SESSION_BUS_ADDRESS
"$launcher" --launch-immediately >"$work/launcher.log" 2>&1 &
launcher_pid=$!
a11y_bus() { gdbus call --session --dest org.a11y.Bus --object-path /org/a11y/bus --method org.a11y.Bus.GetAddress; }
wait_for 10 a11y_bus || fail "AT-SPI's bus did not start"

data="$work/data"
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
start_app
for language in en zh; do
  timeout 90 /usr/bin/python3 "$(dirname "$0")/a11y_tree.py" "$language" >"$work/tree-$language.txt" && [ "$(wc -l <"$work/tree-$language.txt")" -eq 87 ] ||
    { cat "$work/tree-$language.txt" >&2; fail "the accessibility tree in $language"; }
done

# The keyboard alone, with real keys of the X server: Tab to level 2 (the three tabs, six slots
# and level 1 before it), Right twice to 2400, Tab on to Apply (level 3, 4, the wheel, five
# profiles, Save), Enter. A screen reader's focus follows: level 2 is focused over AT-SPI.
xdotool windowfocus --sync "$wid"
settle
xdotool key --delay 20 Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab
settle
focused=$(timeout 30 /usr/bin/python3 "$(dirname "$0")/a11y_tree.py" focused) || fail "no control has the focus over AT-SPI"
[ "$focused" = "档位 2" ] || fail "the focus over AT-SPI is on '$focused', not level 2"
vm clear >/dev/null
xdotool key --delay 20 Right Right Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab Return
wait_for 10 applied || fail "Enter on Apply sent $(reports | wc -l) reports"
level2=$(reports | grep '^07 09' | sed -n 2p)
[ "$level2" = "07 09 40 B9 0F 00 00 00" ] || fail "level 2 after the keys: $level2"

# The window's menu from the keyboard (the window is in Chinese now), then About from it.
for menu_key in shift+F10 Menu; do
  /usr/bin/python3 "$(dirname "$0")/a11y_tree.py" menu >"$work/menu.txt" &
  menu_pid=$!
  wait_for 10 grep -q '^ready' "$work/menu.txt" || fail "the menu listener did not start"
  xdotool key "$menu_key" Down  # the menu, and its first item
  wait "$menu_pid" || fail "$menu_key opened no menu over AT-SPI: $(cat "$work/menu.txt")"
  grep -q 'KOV Glide' "$work/menu.txt" || fail "$menu_key: the menu lists no About KOV Glide: $(cat "$work/menu.txt")"
  [ "$menu_key" = Menu ] || xdotool key Escape
  settle
  # Without a window manager nobody gives the focus back to the window when the menu closes.
  [ "$menu_key" = Menu ] || xdotool windowfocus --sync "$wid"
done
xdotool key Up Return  # from the first item up to the last: About
about=$(timeout 30 /usr/bin/python3 "$(dirname "$0")/a11y_tree.py" about) || fail "no About box over AT-SPI, or its OK did not close it: $about"
[ "$(printf '%s\n' "$about" | head -1)" = "关于 KOV Glide" ] || fail "the About box is named: $about"
printf '%s\n' "$about" | grep -q "KOV Glide 版本" || fail "the About box does not say its version: $about"
end_app
echo "PASS: every control named over AT-SPI, in English and in Chinese; the keyboard alone applied a DPI stop; the window's menu and About from the keyboard"
