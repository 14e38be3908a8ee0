#!/usr/bin/env bash
# Profiles linked to applications, end to end on X11: the real program on the virtual mouse, a
# real window manager (openbox) and two real X clients switched with xdotool as alt-tab would.
# A linked application in front puts its profile on the mouse (the reports of an apply),
# leaving it goes back to the user's own; a held button holds the switch until its release;
# Config1..5 and CurConfig are never written by a switch.
#
# usage: e2e_app_profiles.sh KOV_GLIDE KOV_GLIDE_VMOUSE RES_FOLDER X11_WINDOW_CLIENT
set -euo pipefail
app=$1 vmouse=$2 res=$3 client=$4

# shellcheck source=../e2e_common.sh
. "$(cd "$(dirname "$0")/.." && pwd)/e2e_common.sh"
needs_x_server
needs_tools xdotool openbox xprop

data=$work/data
mkdir -p "$data"
# The user's profile is 1; KovAlpha's windows take profile 3. Two entries the tool must not take.
sed 's/^CurConfig=.*/CurConfig=1/' "$res/config.ini" > "$data/config.ini"
printf '\r\n[AppProfiles]\r\nKovAlpha=3\r\nbad=9\r\nx y=\r\n' >> "$data/config.ini"
# A key that would retitle the terminal were it printed as it is.
printf '\033]0;owned\007=1\r\n' >> "$data/config.ini"
# The user's own sections, as a switch must leave them.
sections() { awk '{ sub(/\r$/, "") } /^\[/ { keep = ($0 ~ /^\[(Init|Config[1-5])\]$/) } keep' "$data/config.ini"; }
sections > "$work/before"

start_xvfb 1024x768x24
openbox --sm-disable >"$work/openbox.log" 2>&1 &
wm_pid=$!
on_exit "kill $wm_pid 2>/dev/null"
wait_for 10 sh -c "xprop -root _NET_SUPPORTED | grep -q _NET_ACTIVE_WINDOW" || fail "openbox did not start"

open_client() {  # open_client INSTANCE CLASS: prints the window id once the manager has it
  "$client" "$1" "$2" "$2 window" >"$work/$1.id" 2>/dev/null &
  on_exit "kill $! 2>/dev/null"
  # Generous: on a loaded machine a new client and the window manager may each wait for a core.
  wait_for 30 test -s "$work/$1.id" || fail "the $2 client did not start"
  local id
  id=$(head -1 "$work/$1.id")
  wait_for 30 sh -c "xprop -root _NET_CLIENT_LIST | grep -qi $(printf '0x%x' "$id")" || fail "openbox did not take $2"
  echo "$id"
}
alpha=$(open_client alpha KovAlpha)
beta=$(open_client beta KovBeta)
xdotool windowactivate --sync "$beta"

LANG=C.UTF-8 QT_QPA_PLATFORM=offscreen "$app" --virtual-mouse --virtual-mouse-socket "$sock" --data-dir "$data" \
  --no-message-boxes --verbose >"$work/app.log" 2>&1 &
app_pid=$!
wait_for 30 started_up || fail "the apply step did not reach the virtual mouse"
# The focus backend is made after the start-up apply: its lines may come after the reports.
wait_for 10 grep -q 'kov.files: profiles linked to applications: 1, focus seen through x11' "$work/app.log" ||
  fail "--verbose does not say the links and the backend"
wait_for 10 grep -q 'bad=9: not a profile from 1 to 5' "$work/app.log" ||
  fail "--verbose does not name the refused entry"
reports | sed -n "3,$(($(apply_report_count) + 2))p" > "$work/profile1"

# Alt-tab to the linked application: profile 3's reports, nothing written.
vm clear >/dev/null
xdotool windowactivate "$alpha"
wait_for 10 applied || fail "no switch to profile 3: $(reports)"
sleep 0.3  # nothing more may follow
[ "$(reports | wc -l)" = "$(apply_report_count)" ] || fail "a switch is one apply: $(reports)"
reports > "$work/profile3"
cmp -s "$work/profile1" "$work/profile3" && fail "profile 3 sent the bytes of profile 1"
sections | cmp -s - "$work/before" || fail "a switch wrote the user's sections: $(sections | diff - "$work/before")"

# Back to an application without a link: the user's own profile again.
vm clear >/dev/null
xdotool windowactivate "$beta"
wait_for 10 applied || fail "no switch back to profile 1: $(reports)"
reports | cmp -s - "$work/profile1" || fail "back: not profile 1's reports: $(reports)"

# A button held across the focus change: the switch waits for its release.
vm clear >/dev/null
vm press 1 >/dev/null
xdotool windowactivate "$alpha"
sleep 0.6  # well past the settle time: still held
[ "$(reports | wc -l)" = 0 ] || fail "a report went out while a button was held: $(reports)"
vm release 1 >/dev/null
wait_for 10 applied || fail "no switch after the release: $(reports)"
reports | cmp -s - "$work/profile3" || fail "after the release: not profile 3's reports"
sections | cmp -s - "$work/before" || fail "the user's sections changed"

# --verbose names the key with the escape sequence escaped; no escape byte reaches the terminal.
grep -qF '\x1B]0;owned\x07=1: not an application id' "$work/app.log" || fail "--verbose does not name the escaped key"
if grep -q "$(printf '\033')" "$work/app.log"; then fail "an escape sequence from config.ini reached the terminal"; fi
end_app

# The linked application already in front when the tool starts (a log-in, a plug-in during a
# game): the start-up puts the user's profile on the mouse, then the linked one follows.
xdotool windowactivate --sync "$alpha"
LANG=C.UTF-8 QT_QPA_PLATFORM=offscreen "$app" --virtual-mouse --virtual-mouse-socket "$sock" --data-dir "$data" \
  --no-message-boxes --verbose >"$work/app.log" 2>&1 &
app_pid=$!
wait_for 30 started_up || fail "the second start-up did not reach the virtual mouse"
wait_for 10 report_count_at_least $((2 * $(apply_report_count) + 2)) || fail "the application in front at start-up did not get its profile: $(reports)"
reports | sed -n 16,28p | cmp -s - "$work/profile3" || fail "at start-up: not profile 3's reports after the start-up's"
sections | cmp -s - "$work/before" || fail "the user's sections changed"
end_app
echo "PASS"
