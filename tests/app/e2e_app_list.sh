#!/usr/bin/env bash
# The list of profiles linked to applications, end to end on X11: the real program on the
# virtual mouse under a real window manager (openbox) with two real X clients open. A click on
# Applications opens the list, which names the backend (X11) and lists the open applications; a
# typed id gets profile 3 by keyboard; the notifications choice is turned off; every change is in
# config.ini with Config1..5 untouched. In Chinese, Ctrl+L opens the list. Screenshots of the list
# in both languages go to ARTEFACT_FOLDER (apps-list-en.png, apps-list-cn.png; docs/ holds them).
#
# usage: e2e_app_list.sh KOV_GLIDE KOV_GLIDE_VMOUSE RES_FOLDER X11_WINDOW_CLIENT ARTEFACT_FOLDER
set -euo pipefail
app=$1 vmouse=$2 res=$3 client=$4 out=$5

# shellcheck source=../e2e_common.sh
. "$(cd "$(dirname "$0")/.." && pwd)/e2e_common.sh"
needs_x_server
needs_tools xdotool openbox xprop import
mkdir -p "$out"
rm -f "$out"/apps-list-*.png

data=$work/data
mkdir -p "$data"
cp "$res/config.ini" "$data/config.ini"
printf '\r\n[AppProfiles]\r\nKovBeta=2\r\n' >> "$data/config.ini"
sections() { awk '{ sub(/\r$/, "") } /^\[/ { keep = ($0 ~ /^\[(Init|Config[1-5])\]$/) } keep' "$data/config.ini"; }
sections > "$work/before"

start_xvfb 1280x800x24
openbox --sm-disable >"$work/openbox.log" 2>&1 &
wm_pid=$!
on_exit "kill $wm_pid 2>/dev/null"
wait_for 10 sh -c "xprop -root _NET_SUPPORTED | grep -q _NET_ACTIVE_WINDOW" || fail "openbox did not start"
for name in KovAlpha KovBeta; do
  "$client" "${name,,}" "$name" "$name window" >"$work/$name.id" 2>/dev/null &
  on_exit "kill $! 2>/dev/null"
  wait_for 10 test -s "$work/$name.id" || fail "the $name client did not start"
done

start_app
the_list() { other_window 'W == 400'; }
list_closed() { ! the_list; }
# list_geometry: sets lx ly lw lh, the open list's place on the screen.
list_geometry() {
  local list
  list=$(the_list) || fail "the list is not open"
  eval "$(xdotool getwindowgeometry --shell "$list")"
  lx=$X ly=$Y lw=$WIDTH lh=$HEIGHT
}
list_row() { list_geometry; click_at $((lx + 100)) $((ly + ($1 - 1) * 28 + 14)); }  # list_row N
shot() { list_geometry; import -window root -crop "${lw}x${lh}+${lx}+${ly}" +repage "$out/$1"; }
key() { xdotool key "$@"; settle; }

# Rows: the backend, notifications, the link KovBeta, Add.
main applications
wait_for 10 the_list >/dev/null || fail "a click on Applications opened no list"
list_geometry
[ "$lh" = $((4 * 28 + 1)) ] || fail "the list does not hold four rows: ${lh}px"
list_row 4
list_geometry
# The open applications: a heading, the two clients (and perhaps the tool's own window), typing
# and back; the keyboard is on the first application. Up twice: back, then typing.
[ "$lh" -ge $((5 * 28 + 1)) ] || fail "the open applications are not listed: ${lh}px"
key Up
key Up
key Return
xdotool type --delay 20 "org.example.Game"
key Return
# The profile choice: the keyboard on profile 1; two down is profile 3.
key Down
key Down
key Return
wait_for 5 ini_is "$data/config.ini" AppProfiles org.example.Game 3 || fail "the typed link is not in config.ini"
ini_is "$data/config.ini" AppProfiles KovBeta 2 || fail "the link already there changed"
# Notifications off, by a click on its row.
list_row 2
wait_for 5 ini_is "$data/config.ini" KovGlide Notifications 0 || fail "the notifications choice is not in config.ini"
sections | cmp -s - "$work/before" || fail "the list wrote the user's sections: $(sections | diff - "$work/before")"
shot apps-list-en.png
key Escape
wait_for 5 list_closed || fail "Escape did not close the list"

# Chinese, and the keyboard's way in.
main lang_cn
key ctrl+l
wait_for 10 the_list >/dev/null || fail "Ctrl+L opened no list"
shot apps-list-cn.png
key Escape

end_app
echo "PASS"
