#!/usr/bin/env bash
# The real program in a real X server (Xvfb, with trayer as the tray), on the virtual mouse,
# driven by xdotool clicks the way a person would: screenshots of the three pages and the
# window's shape on screen; a drag by empty skin; DPI levels changed and applied (the virtual
# mouse must receive the new DPI reports); configuration 3 exported through Qt's file dialog and
# imported back; wheel and lighting applied from the colour page; hide and close to the tray
# and back with a double click on the icon; hide with a change not applied asks first (Cancel,
# Discard); Chinese and back, with screenshots of the Chinese pages, each the same after a hide and
# a re-show; restore defaults, confirmed
# in its question; the mouse unplugged ends the program.
# Screenshots stay in ARTEFACT_FOLDER: window-<lang>-<page>.png as the screen shows them (the
# root window, white, around the shape) and window-<lang>-<page>-shaped.png with the outside of
# the mask made transparent.
#
# usage: e2e_window.sh KOV_GLIDE KOV_GLIDE_VMOUSE RES_FOLDER ARTEFACT_FOLDER
# Exits 77 (skipped) when Xvfb is not installed; every other missing tool is a failure.
set -euo pipefail
app=$1 vmouse=$2 res=$3 out=$4

# shellcheck source=../../e2e_common.sh
. "$(cd "$(dirname "$0")/../.." && pwd)/e2e_common.sh"
needs_x_server
needs_tools xdotool trayer import convert python3

mkdir -p "$out"
rm -f "$out"/window-*.png "$out"/app.log
trayer_pid=''
on_exit 'end_processes "$trayer_pid"'
on_exit '[ ! -f "$work/app.log" ] || cp "$work/app.log" "$out/app.log"'

# A display of our own: Xvfb picks a free number and tells it on fd 3. The root window is white
# (-wr), so that whatever shows outside the window's shape is easy to tell from the skin.
start_xvfb 1024x768x24 -wr
# The tray at the bottom right, clear of the window at the top left.
trayer --edge bottom --align right --widthtype pixel --width 60 --height 24 >/dev/null 2>&1 &
trayer_pid=$!

data="$work/data"
config="$data/config.ini"

english_title="Orvel Q512R Gaming Mouse Driver"
chinese_title="欧维尔Q512R宏编程游戏鼠标驱动"
start_app  # with the locale pinned: fontconfig's choice of faces depends on it
wx=$ox wy=$oy  # where the window is at home, between the drags
if [ "$WIDTH" != 800 ] || [ "$HEIGHT" != 640 ]; then fail "window is ${WIDTH}x$HEIGHT, not the mask's 800x640"; fi

# Elements by label from the layout files (both languages share them).
click() { click_in "$res/skins/INI_EN/skin_${2:-main}_en.ini" "$1"; }  # click LABEL [main|color]
away() { xdotool mousemove $((wx + 900)) $((wy + 100)); sleep 0.3; }  # on the root window: nothing hovered

dialog() { other_window 'W >= 200'; }  # the file dialog: larger than the tray icon
choose_file() {  # choose_file PATH: type it into the dialog that has just opened, confirm
  wait_for 10 dialog || fail "no file dialog opened"
  xdotool type --delay 5 "$1"
  xdotool key Return
  local deadline=$((SECONDS + 10))
  while dialog >/dev/null; do [ $SECONDS -lt $deadline ] || fail "the file dialog did not close"; sleep 0.1; done
  settle
}

# The mask rule once, as two black-and-white images: white where the window is not, and where it is.
convert "$res/skins/main_mask.jpg" -fx '(r>100/255 && g>100/255 && b>100/255) ? 1 : 0' "$work/outside.png"
convert "$work/outside.png" -negate "$work/inside.png"
window_pixels() {  # window_pixels FILE: the window's rectangle as the screen shows it, nothing hovered
  away
  import -window root "$work/root.png"
  convert "$work/root.png" -crop "800x640+$wx+$wy" +repage "$1"
}
shot() {  # shot NAME: the window as the screen shows it, and with its outside transparent
  window_pixels "$out/window-$1.png"
  convert "$out/window-$1.png" "$work/inside.png" -alpha off -compose CopyOpacity -composite "$out/window-$1-shaped.png"
}
pages() {  # pages LANG: screenshots of the three pages, ending on the main page
  click tab_main;     shot "$1-main"
  click tab_advanced; shot "$1-advanced"
  click tab_colour;   sleep 1.3; shot "$1-colour"  # a frame of the lighting preview
  click tab_main
}

# ---- English pages, and the shape on screen -------------------------------------------------
pages en
# Where the mask says "outside", the screen must show the white root window; inside, the skin
# (dark, with a little white text).
convert "$out/window-en-main.png" -separate -evaluate-sequence min -negate -threshold 0 "$work/not-white.png"
violations=$(convert "$work/outside.png" "$work/not-white.png" -compose Multiply -composite -format '%[fx:round(mean*w*h)]' info:)
outside=$(convert "$work/outside.png" -format '%[fx:round(mean*w*h)]' info:)
[ "$outside" -gt 0 ] || fail "the mask has no outside to check"
[ "$violations" = 0 ] || fail "$violations of $outside pixels outside the mask show something other than the root window"
white_inside=$(convert "$work/inside.png" \( "$work/not-white.png" -negate \) -compose Multiply -composite -format '%[fx:mean]' info:)
awk -v s="$white_inside" 'BEGIN { exit !(s < 0.02) }' || fail "the skin does not cover the window's shape (white share $white_inside)"

# ---- Dragging the window by empty skin, there and back ---------------------------------------
drag() {  # drag DX DY: press on empty skin left of the tabs, move, release; X, Y: where it went
  eval "$(xdotool getwindowgeometry --shell "$wid")"
  xdotool mousemove $((X + 12)) $((Y + 110)) mousedown 1
  settle
  xdotool mousemove_relative -- $(($1 / 2)) $(($2 / 2))
  settle
  xdotool mousemove_relative -- $(($1 - $1 / 2)) $(($2 - $2 / 2))
  settle
  xdotool mouseup 1
  settle  # and so the window's moves have reached the server
  eval "$(xdotool getwindowgeometry --shell "$wid")"
}
drag 120 80
[ "$X,$Y" = "$((wx + 120)),$((wy + 80))" ] || fail "dragging by (120, 80) moved the window from $wx,$wy to $X,$Y"
drag -120 -80
[ "$X,$Y" = "$wx,$wy" ] || fail "dragging back left the window at $X,$Y instead of $wx,$wy"

# ---- DPI levels: level 4 off, level 1 at 1200, then Apply -----------------------------------
click dpi4_enable
click dpi1_1200
vm clear >/dev/null
click apply
wait_for 10 applied || fail "Apply sent $(reports | wc -l) reports"
# 07 09 <0x40 + current level> <device code * 16 + 8 + level> <enabled levels>: codes 6, 6, 7, 13.
expected_dpi=$'07 09 40 68 07 00 00 00\n07 09 40 69 07 00 00 00\n07 09 40 7A 07 00 00 00\n07 09 40 DB 07 00 00 00'
[ "$(reports | grep '^07 09')" = "$expected_dpi" ] || fail "DPI reports after Apply: $(reports | grep '^07 09')"
if ! wait_for 5 ini_is "$config" Config1 DPI_SET_EN3 0 || ! ini_is "$config" Config1 DPI_SET0 1; then fail "Apply did not save configuration 1"; fi

# ---- Configuration 3: export, then import it into configuration 1 ---------------------------
click config3
click export
choose_file "$work/profile3"
exported="$work/profile3.ini"
wait_for 5 test -f "$exported" || fail "nothing was exported (the dialog adds .ini)"
for kv in K3=24 K4=25 K5=29 DPI_LEVEL=1 LED_STATUS=1 DPI_SPEED=5; do
  ini_is "$exported" Config7 "${kv%%=*}" "${kv#*=}" || fail "exported $kv: got $(ini_value "$exported" Config7 "${kv%%=*}")"
done
click config1
ini_is "$config" Config1 K3 5 || fail "configuration 1 should still hold its own functions"
click import
choose_file "$exported"
click save  # the imported values go into configuration 1
for kv in K3=24 K4=25 K5=29 DPI_LEVEL=1 LED_STATUS=1; do
  wait_for 5 ini_is "$config" Config1 "${kv%%=*}" "${kv#*=}" || fail "import + Save: Config1 $kv not written"
done

# ---- Wheel and lighting (on the colour page), applied from there --------------------------------
click wheel_1
click tab_colour
click mode1 color
vm clear >/dev/null
click apply
wait_for 10 applied || fail "Apply on the colour page sent $(reports | wc -l) reports"
reports | grep -q '^07 11 01 ' || fail "wheel: $(reports | grep '^07 11')"
reports | grep -q '^07 13 3F 13 ' || fail "lighting fast cycle: $(reports | grep '^07 13')"
if ! wait_for 5 ini_is "$config" Config1 LED_STATUS 1 || ! ini_is "$config" Config1 WHEEL_STATUS 1; then fail "Apply did not save lighting and wheel"; fi
click tab_main

# ---- Hide to the tray and close to the tray; a double click on the tray icon brings it back ----
mapped() { xwininfo -id "$wid" | grep -q 'Map State: IsViewable'; }
# Hidden, the window gives back its decoded images, fonts and backing store: shown again it must
# draw the same pixels (once the apply's status note above has gone).
sleep 2.2
for element in hide close; do
  window_pixels "$work/before-tray.png"
  click "$element"
  wait_for 5 sh -c "! xwininfo -id $wid | grep -q 'Map State: IsViewable'" || fail "element $element did not hide the window"
  icon=$(tray_icon) || fail "no tray icon after element $element"
  xdotool mousemove --window "$icon" 10 10 click --repeat 2 --delay 100 1
  wait_for 5 mapped || fail "a double click on the tray icon did not bring the window back"
  sleep 0.3
  window_pixels "$work/after-tray.png"
  changed=$(compare -metric AE "$work/before-tray.png" "$work/after-tray.png" null: 2>&1) || true
  [ "$changed" = 0 ] || fail "shown again after element $element, $changed pixels of the window differ"
done

# ---- A change not applied: hide asks first; Cancel stays, Discard hides with what the mouse has -
click wheel_0  # the mouse has the alternate wheel since the apply above
vm clear >/dev/null
click hide
wait_for 5 skinned_question || fail "hide with a change not applied did not ask"
window_pixels "$out/window-en-unapplied-question.png"
answer_question question_cancel
mapped || fail "Cancel hid the window"
click hide
wait_for 5 skinned_question || fail "hide did not ask again"
answer_question question_discard
wait_for 5 sh -c "! xwininfo -id $wid | grep -q 'Map State: IsViewable'" || fail "Discard did not hide the window"
[ "$(reports | wc -l)" = 0 ] || fail "Discard sent reports to the mouse"
ini_is "$config" Config6 WHEEL_STATUS 1 || fail "Discard changed what the mouse has"
icon=$(tray_icon) || fail "no tray icon after Discard"
xdotool mousemove --window "$icon" 10 10 click --repeat 2 --delay 100 1
wait_for 5 mapped || fail "a double click on the tray icon did not bring the window back"
sleep 0.3
click hide  # the window shows what the mouse has: nothing left to ask about
wait_for 5 sh -c "! xwininfo -id $wid | grep -q 'Map State: IsViewable'" || fail "hide without changes asked or stayed"
xdotool mousemove --window "$(tray_icon)" 10 10 click --repeat 2 --delay 100 1
wait_for 5 mapped || fail "the window did not come back"
sleep 0.3

# ---- Chinese and back -----------------------------------------------------------------------
reports_before=$(reports | wc -l)
click lang_cn
wait_for 5 ini_is "$config" Init VER_SEL 0 || fail "VER_SEL is not 0 after switching to Chinese"
[ "$(xdotool getwindowname "$wid")" = "$chinese_title" ] || fail "title in Chinese: $(xdotool getwindowname "$wid")"
pages cn
# Hidden to the tray and shown again, every page draws what it drew before the hide (each page
# decodes its images afresh when it is shown; the lighting preview animates, so it is left out).
read -r px py pw ph < <(rect "$res/skins/INI_EN/skin_color_en.ini" preview)
without_preview() { convert "$1" -fill black -draw "rectangle $px,$py $((px + pw - 1)),$((py + ph - 1))" "$2"; }
click hide
wait_for 5 sh -c "! xwininfo -id $wid | grep -q 'Map State: IsViewable'" || fail "hide did not hide the Chinese window"
xdotool mousemove --window "$(tray_icon)" 10 10 click --repeat 2 --delay 100 1
wait_for 5 mapped || fail "the Chinese window did not come back"
sleep 0.3
for page in main advanced colour; do
  click "tab_$page"
  [ "$page" != colour ] || sleep 1.3
  window_pixels "$work/again-$page.png"
  without_preview "$out/window-cn-$page.png" "$work/before-page.png"
  without_preview "$work/again-$page.png" "$work/after-page.png"
  changed=$(compare -metric AE "$work/before-page.png" "$work/after-page.png" null: 2>&1) || true
  [ "$changed" = 0 ] || fail "the Chinese $page page shown again after a hide: $changed pixels differ"
done
click tab_main
click lang_en
wait_for 5 ini_is "$config" Init VER_SEL 1 || fail "VER_SEL is not 1 after switching back"
[ "$(xdotool getwindowname "$wid")" = "$english_title" ] || fail "title in English: $(xdotool getwindowname "$wid")"
[ "$(reports | wc -l)" = "$reports_before" ] || fail "a language switch sent reports to the mouse"

# ---- Restore defaults, once confirmed: configuration 1 gets the built-in values back, applied ---
vm clear >/dev/null
click restore
wait_for 5 skinned_question || fail "restore defaults did not ask"
answer_question confirm
wait_for 10 applied || fail "restore defaults applied nothing"
for kv in K3=5 K4=4 K5=6 DPI_SET0=0 DPI_SET_EN3=1 LED_STATUS=0 WHEEL_STATUS=0; do
  wait_for 5 ini_is "$config" Config1 "${kv%%=*}" "${kv#*=}" || fail "restore defaults: Config1 $kv"
done

# ---- Unplugged, the program ends cleanly ----------------------------------------------------
vm unplug >/dev/null
status=0
wait "$app_pid" || status=$?
app_pid=
[ "$status" = 0 ] || fail "the program ended with status $status after the mouse was unplugged"
# Without --verbose (or logging rules) the reports stay out of the log.
if grep -q 'feature report' "$work/app.log"; then fail "reports logged without --verbose"; fi
echo "PASS (screenshots in $out)"
