#!/usr/bin/env bash
# End to end under Xvfb with trayer as the tray: the real program on the virtual mouse, driven
# with XTEST clicks as a person would. A media key and a user macro are assigned to two slots
# through the pickers and applied; the mouse then gets device function 0 (run by the tool) for
# those slots, and pressing the media key's button sends the consumer-key report. Giving away
# the only left click asks first, and cancelling opens no picker.
#
# usage: e2e_pickers.sh KOV_GLIDE KOV_GLIDE_VMOUSE RES_FOLDER [SCREENSHOT_FOLDER]
# With a screenshot folder, the open pickers and the warning are captured there in both
# languages (pickers-en.png, pickers-warning-en.png, pickers-cn.png, pickers-warning-cn.png).
set -euo pipefail
app=$1 vmouse=$2 res=$3 shots=${4:-}

# shellcheck source=../../e2e_common.sh
. "$(cd "$(dirname "$0")/../.." && pwd)/e2e_common.sh"
needs_x_server
needs_tools xdotool trayer xwininfo python3

start_xvfb 1280x800x24
trayer --edge bottom --align right --widthtype pixel --width 64 --heighttype pixel --height 24 >/dev/null 2>&1 &
trayer_pid=$!
on_exit 'end_processes "$trayer_pid"'
wait_for 10 xdotool search --onlyvisible --class trayer || fail "trayer did not show its panel"

data="$work/data"
mkdir -p "$data"
cp "$res/config.ini" "$data/config.ini"  # configuration 1: left click on slot 1 only, English
start_app

warn_ini="$res/skins/INI_EN/LBWarning_en.ini"
hover_at() { xdotool mousemove "$1" "$2"; settle; }
visible_pickers() {  # how many windows of the main picker's size are on the screen
  local count=0
  for w in $(xdotool search --onlyvisible --classname . 2>/dev/null); do
    xdotool getwindowgeometry "$w" 2>/dev/null | grep -q 'Geometry: 200x281' && count=$((count + 1))
  done
  echo "$count"
}
shot() { [ -n "$shots" ] && import -window root -crop 980x660+0+0 "$shots/$1" || true; }

# Slot 2 gets Volume up: main row 8 (media keys), category row 4 (code 24).
slot_anchor slot2
main slot2
hover_at $((ax + 100)) "$(row_y "$ay" 8)"
[ "$(visible_pickers)" = 1 ] || fail "the picker did not open"
shot pickers-en.png
cat_top=$((ay - 2 * 28))
click_at $((ax + 200 + 112)) "$(row_y "$cat_top" 4)"
[ "$(visible_pickers)" = 0 ] || fail "the pickers stayed open after a choice"

# Slot 6 gets the first user macro: main row 9, six macros, category row 1.
macros=$(grep -m1 '^macroNum=' "$work/data/Macro_EN.dat" | cut -d= -f2 | tr -d '\r')
slot_anchor slot6
main slot6
hover_at $((ax + 100)) "$(row_y "$ay" 9)"
cat_top=$((ay + (9 - macros) * 28))
click_at $((ax + 200 + 112)) "$(row_y "$cat_top" 1)"

# Slot 1 holds the only left click: the warning comes first; cancelling opens no picker.
slot_anchor slot1
main slot1
read -r x y w h < <(rect "$warn_ini" confirm)
hover_at $((ax + x + w / 2)) $((ay + y + h / 2))
shot pickers-warning-en.png
read -r x y w h < <(rect "$warn_ini" cancel)
click_at $((ax + x + w / 2)) $((ay + y + h / 2))
[ "$(visible_pickers)" = 0 ] || fail "a picker opened after the warning was cancelled"

vm clear >/dev/null
main apply
wait_for 10 applied || fail "Apply sent nothing: $(reports)"
buttons=$(reports | grep '^07 10 ' | head -6)
expected=$'07 10 01 01 00 00 00 00\n07 10 02 00 00 00 00 00\n07 10 03 03 00 00 00 00\n07 10 05 05 00 00 00 00\n07 10 04 04 00 00 00 00\n07 10 06 00 00 00 00 00'
[ "$buttons" = "$expected" ] || fail "button reports after apply: $buttons"
# Saved while the reports go out: the file may follow the last report.
wait_for 10 grep -q '^K1=24' "$work/data/config.ini" || fail "Volume up not saved for slot 2"
grep -q '^K5=41' "$work/data/config.ini" || fail "user macro 1 not saved for slot 6"

# Slot 2 is device button 2: its press makes the tool send the consumer key.
vm clear >/dev/null
vm press 2 >/dev/null
vm release 2 >/dev/null
consumer() { reports | grep -q '^07 17 '; }
wait_for 10 consumer || fail "no consumer-key report: $(reports)"

tray_shot() {  # the tray icon's menu, its first item under the pointer
  [ -n "$shots" ] || return 0
  xdotool mousemove 1262 788 click 3
  sleep 0.5
  xdotool mousemove_relative -- -40 -30
  sleep 0.3
  import -window root -crop 180x70+1110+730 "$shots/$1"
  xdotool key Escape
  sleep 0.3
}

if [ -n "$shots" ]; then
  tray_shot pickers-tray-menu-en.png
  main lang_cn
  sleep 0.5
  slot_anchor slot2
  main slot2
  hover_at $((ax + 100)) "$(row_y "$ay" 8)"
  shot pickers-cn.png
  xdotool key Escape
  slot_anchor slot1
  main slot1
  read -r x y w h < <(rect "$warn_ini" confirm)
  hover_at $((ax + x + w / 2)) $((ay + y + h / 2))
  shot pickers-warning-cn.png
  read -r x y w h < <(rect "$warn_ini" cancel)
  click_at $((ax + x + w / 2)) $((ay + y + h / 2))
  tray_shot pickers-tray-menu-cn.png
fi
echo "PASS"
