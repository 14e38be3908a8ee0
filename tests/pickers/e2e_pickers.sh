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

for tool in Xvfb xdotool trayer xwininfo; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done

work=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
. "$(cd "$(dirname "$0")/.." && pwd)/e2e_common.sh"


start_xvfb 1280x800x24
pids+=("$XVFB_PID")
trayer --edge bottom --align right --widthtype pixel --width 64 --heighttype pixel --height 24 >/dev/null 2>&1 &
pids+=($!)
sleep 0.5

mkdir -p "$work/data"
cp "$res/config.ini" "$work/data/config.ini"  # configuration 1: left click on slot 1 only, English
sock="$work/vm.sock"
vm() { "$vmouse" --socket "$sock" "$@"; }
reports() { vm reports | cut -d' ' -f2-; }

"$app" --virtual-mouse --virtual-mouse-socket "$sock" --data-dir "$work/data" --no-message-boxes \
  >"$work/app.log" 2>&1 &
pids+=($!)
applied() { [ "$(reports | wc -l)" -ge 13 ]; }
wait_for 30 applied || fail "the apply step did not reach the virtual mouse"

wid=$(xdotool search --sync --onlyvisible --name "Orvel Q512R Gaming Mouse Driver" | head -1)
[ -n "$wid" ] || fail "no main window"
eval "$(xdotool getwindowgeometry --shell "$wid")"  # X, Y
ox=$X oy=$Y

# Element rectangles of the main window and the warning, from the shipped layout, found by the
# element's label, so that a renumbered element is still found.
rect() {  # rect FILE LABEL: x y w h
  grep "^[0-9]*=$2," "$1" | tr -d '\r' | cut -d= -f2 | awk -F, '{print $2, $3, $4, $5}'
}
main_ini="$res/skins/INI_EN/skin_main_en.ini"
warn_ini="$res/skins/INI_EN/LBWarning_en.ini"
click_at() { xdotool mousemove "$1" "$2" click 1; sleep 0.3; }
hover_at() { xdotool mousemove "$1" "$2"; sleep 0.3; }
click_element() {  # click_element LABEL: the centre of a main window element
  read -r x y w h < <(rect "$main_ini" "$1")
  click_at $((ox + x + w / 2)) $((oy + y + h / 2))
}
# The pickers open just below a slot at its left edge; rows are 28 pixels, the main picker 200
# wide and the category picker beside it.
anchor() {  # anchor SLOT_LABEL: sets ax ay
  read -r x y w h < <(rect "$main_ini" "$1")
  ax=$((ox + x)) ay=$((oy + y + h))
}
row_y() { echo $(($1 + ($2 - 1) * 28 + 14)); }  # row_y TOP ROW
visible_pickers() {  # how many windows of the main picker's size are on the screen
  local count=0
  for w in $(xdotool search --onlyvisible --classname . 2>/dev/null); do
    xdotool getwindowgeometry "$w" 2>/dev/null | grep -q 'Geometry: 200x281' && count=$((count + 1))
  done
  echo "$count"
}
shot() { [ -n "$shots" ] && import -window root -crop 980x660+0+0 "$shots/$1" || true; }

# Slot 2 gets Volume up: main row 8 (media keys), category row 4 (code 24).
anchor slot2
click_element slot2
hover_at $((ax + 100)) "$(row_y "$ay" 8)"
[ "$(visible_pickers)" = 1 ] || fail "the picker did not open"
shot pickers-en.png
cat_top=$((ay - 2 * 28))
click_at $((ax + 200 + 112)) "$(row_y "$cat_top" 4)"
[ "$(visible_pickers)" = 0 ] || fail "the pickers stayed open after a choice"

# Slot 6 gets the first user macro: main row 9, six macros, category row 1.
macros=$(grep -m1 '^macroNum=' "$work/data/Macro_EN.dat" | cut -d= -f2 | tr -d '\r')
anchor slot6
click_element slot6
hover_at $((ax + 100)) "$(row_y "$ay" 9)"
cat_top=$((ay + (9 - macros) * 28))
click_at $((ax + 200 + 112)) "$(row_y "$cat_top" 1)"

# Slot 1 holds the only left click: the warning comes first; cancelling opens no picker.
anchor slot1
click_element slot1
read -r x y w h < <(rect "$warn_ini" confirm)
hover_at $((ax + x + w / 2)) $((ay + y + h / 2))
shot pickers-warning-en.png
read -r x y w h < <(rect "$warn_ini" cancel)
click_at $((ax + x + w / 2)) $((ay + y + h / 2))
[ "$(visible_pickers)" = 0 ] || fail "a picker opened after the warning was cancelled"

vm clear >/dev/null
click_element apply
wait_for 10 applied || fail "Apply sent nothing: $(reports)"
buttons=$(reports | grep '^07 10 ' | head -6)
expected=$'07 10 01 01 00 00 00 00\n07 10 02 00 00 00 00 00\n07 10 03 03 00 00 00 00\n07 10 05 05 00 00 00 00\n07 10 04 04 00 00 00 00\n07 10 06 00 00 00 00 00'
[ "$buttons" = "$expected" ] || fail "button reports after apply: $buttons"
grep -q '^K1=24' "$work/data/config.ini" || fail "Volume up not saved for slot 2"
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
  click_element lang_cn
  sleep 0.5
  anchor slot2
  click_element slot2
  hover_at $((ax + 100)) "$(row_y "$ay" 8)"
  shot pickers-cn.png
  xdotool key Escape
  anchor slot1
  click_element slot1
  read -r x y w h < <(rect "$warn_ini" confirm)
  hover_at $((ax + x + w / 2)) $((ay + y + h / 2))
  shot pickers-warning-cn.png
  read -r x y w h < <(rect "$warn_ini" cancel)
  click_at $((ax + x + w / 2)) $((ay + y + h / 2))
  tray_shot pickers-tray-menu-cn.png
fi
echo "PASS"
