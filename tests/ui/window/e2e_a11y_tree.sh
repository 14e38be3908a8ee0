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
start_xvfb 1024x768x24
start_atspi_bus

data="$work/data"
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
menu_shown() { other_window 'W >= 64'; }  # the menu's own window (a tray icon is smaller)
for menu_key in shift+F10 Menu; do
  /usr/bin/python3 "$(dirname "$0")/a11y_tree.py" menu >"$work/menu.txt" &
  menu_pid=$!
  wait_for 10 grep -q '^ready' "$work/menu.txt" || fail "the menu listener did not start"
  xdotool key "$menu_key"
  # Down only once the menu is up: earlier, the window would take it.
  wait_for 10 menu_shown || fail "$menu_key opened no menu"
  # Down moves into the menu; the listener ends at the first item that takes the focus. A loaded
  # machine may deliver the first Down before the menu holds the keyboard: then another goes.
  listened() { xdotool key Down; sleep 0.5; ! kill -0 "$menu_pid" 2>/dev/null; }
  wait_for 20 listened || true
  wait "$menu_pid" || fail "$menu_key opened no menu over AT-SPI: $(cat "$work/menu.txt")"
  grep -q 'KOV Glide' "$work/menu.txt" || fail "$menu_key: the menu lists no About KOV Glide: $(cat "$work/menu.txt")"
  [ "$menu_key" = Menu ] && break
  xdotool key Escape
  wait_for 10 eval '! menu_shown' || fail "Escape left the menu open"
  # Without a window manager nobody gives the focus back to the window when the menu closes.
  xdotool windowfocus --sync "$wid"
  settle
done
# Up from the item in focus to the last, About (Up wraps from the first to the last).
focused=$(sed -n 's/^focused\t//p' "$work/menu.txt")
items=$(grep -v -e '^ready' -e '^focused' "$work/menu.txt")
at=$(printf '%s\n' "$items" | grep -n -x -F -- "$focused" | cut -d: -f1)
count=$(printf '%s\n' "$items" | wc -l)
[ -n "$at" ] || fail "the item in focus ($focused) is not among the menu's: $items"
for ((i = at % count; i > 0; i--)); do xdotool key Up; done
xdotool key Return
about=$(timeout 30 /usr/bin/python3 "$(dirname "$0")/a11y_tree.py" about) || fail "no About box over AT-SPI, or its OK did not close it: $about"
[ "$(printf '%s\n' "$about" | head -1)" = "关于 KOV Glide" ] || fail "the About box is named: $about"
printf '%s\n' "$about" | grep -q "KOV Glide 版本" || fail "the About box does not say its version: $about"
end_app
echo "PASS: every control named over AT-SPI, in English and in Chinese; the keyboard alone applied a DPI stop; the window's menu and About from the keyboard"
