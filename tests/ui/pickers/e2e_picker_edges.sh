#!/usr/bin/env bash
# End to end under Xvfb: the window moved against the screen's right edge and partly below its
# bottom edge, as a user may leave it. The pickers of a slot in the bottom right corner then open
# wholly on the screen: the main picker above its slot, the category picker on the main
# picker's left. A diagonal move into the category picker keeps it; the choices made in them
# reach the mouse's settings like any other.
#
# usage: e2e_picker_edges.sh KOV_GLIDE KOV_GLIDE_VMOUSE RES_FOLDER
set -euo pipefail
app=$1 vmouse=$2 res=$3

# shellcheck source=../../e2e_common.sh
. "$(cd "$(dirname "$0")/../.." && pwd)/e2e_common.sh"
needs_x_server
needs_tools xdotool xwininfo python3

screen_w=1024 screen_h=768
start_xvfb "${screen_w}x${screen_h}x24"
data="$work/data"
mkdir -p "$data"
cp "$res/config.ini" "$data/config.ini"  # English, the left click on slot 1 only
start_app

# Right edge on the screen's, the slots' last row near the bottom edge.
moved() { [ "$(xdotool getwindowgeometry "$wid" | awk '/Position/ {print $2}')" = "$1,$2" ]; }
xdotool windowmove "$wid" $((screen_w - 800)) $((screen_h - 380))
wait_for 10 moved $((screen_w - 800)) $((screen_h - 380)) || fail "the window did not move"
eval "$(xdotool getwindowgeometry --shell "$wid")"
ox=$X oy=$Y

# popups: "x y w h" of each visible window of the program but the main window.
popups() {
  local w
  for w in $(xdotool search --onlyvisible --pid "$app_pid" 2>/dev/null); do
    [ "$w" = "$wid" ] && continue
    eval "$(xdotool getwindowgeometry --shell "$w" | sed 's/^/P_/')"
    echo "$P_X $P_Y $P_WIDTH $P_HEIGHT"
  done
}
popup_of_width() { popups | awk -v w="$1" '$3 == w' | head -1; }
on_screen() {  # every popup wholly on the screen
  popups | awk -v W="$screen_w" -v H="$screen_h" '$1 < 0 || $2 < 0 || $1 + $3 > W || $2 + $4 > H { bad = 1 } END { exit bad }'
}

# Slot 6 (the DPI button), bottom right: its picker cannot open below it.
read -r sx sy sw sh < <(rect "$res/skins/INI_EN/skin_main_en.ini" slot6)
main slot6
picker_open() { [ -n "$(popup_of_width 200)" ]; }
wait_for 5 picker_open || fail "no picker opened: $(popups)"
read -r px py pw ph < <(popup_of_width 200)
on_screen || fail "the picker runs off the screen: $(popups)"
[ $((py + ph)) -le $((oy + sy)) ] || fail "the picker is not above its slot: $px $py $pw $ph"

# Row 8, the media keys: their picker has no room on the right.
xdotool mousemove $((px + pw / 2)) $((py + 7 * 28 + 14))
category_open() { [ -n "$(popup_of_width 224)" ]; }
wait_for 5 category_open || fail "no category picker opened: $(popups)"
read -r cx cy cw ch < <(popup_of_width 224)
on_screen || fail "the category picker runs off the screen: $(popups)"
[ $((cx + cw)) -le "$px" ] || fail "the category picker is not on the main picker's left: $cx $cy $cw $ch"

# Its row 4 is Volume up (code 24), for slot 6 (K5); it reaches the settings file on Apply.
click_at $((cx + cw / 2)) $((cy + 3 * 28 + 14))
closed() { [ -z "$(popup_of_width 200)$(popup_of_width 224)" ]; }  # a tooltip may stay
wait_for 5 closed || fail "the pickers stayed open after a choice: $(popups)"
# Slot 3 (the wheel button) gets the first user macro, the pointer going straight for it: from
# row 9 of the main picker diagonally into the top row of the macros' picker on its left. On the
# way it crosses rows 8 down to 4, which must not take the macros' picker away.
macros=$(grep -m1 '^macroNum=' "$data/Macro_EN.dat" | cut -d= -f2 | tr -d '\r')
[ "$macros" -ge 4 ] || fail "too few macros to reach above row 9: $macros"
main slot3
wait_for 5 picker_open || fail "no picker opened for slot 3: $(popups)"
read -r px py pw ph < <(popup_of_width 200)
xdotool mousemove $((px + pw / 2)) $((py + 8 * 28 + 14))
wait_for 5 category_open || fail "no macros' picker opened: $(popups)"
read -r cx cy cw ch < <(popup_of_width 224)
[ "$cy" = $((py + (9 - macros) * 28)) ] || fail "the macros' picker is not level with row 9: $cy"
from_x=$((px + pw / 2)) from_y=$((py + 8 * 28 + 14))
to_x=$((cx + cw / 2)) to_y=$((cy + 14))
# One xdotool run, 20 ms a step: a hand in motion (some 0.4 s for the path), whatever the load
# of the machine between two steps.
path=()
for step in $(seq 1 20); do
  path+=(mousemove $((from_x + (to_x - from_x) * step / 20)) $((from_y + (to_y - from_y) * step / 20)) sleep 0.02)
done
xdotool "${path[@]}"
read -r cx2 cy2 cw2 ch2 < <(popup_of_width 224)
[ "$cy2 $ch2" = "$cy $ch" ] || fail "a row crossed on the way replaced the macros' picker: $cx2 $cy2 $cw2 $ch2"
click_at "$to_x" "$to_y"
wait_for 5 closed || fail "the pickers stayed open after a choice: $(popups)"

# Apply lies below the screen's edge: the window goes back up first.
xdotool windowmove "$wid" $((screen_w - 800)) 0
wait_for 10 moved $((screen_w - 800)) 0 || fail "the window did not move back"
oy=0
main apply
saved() { grep -q '^K5=24' "$data/config.ini" && grep -q '^K2=41' "$data/config.ini"; }
wait_for 10 saved || fail "Volume up for slot 6 and the first macro for slot 3 were not saved: $(grep '^K[0-5]=' "$data/config.ini" | tr '\n' ' ')"
end_app
echo "PASS"
