#!/usr/bin/env bash
# A macro from the keyboard to the mouse, through the real program in a real X server (Xvfb) on
# the virtual mouse, driven as a person would with XTEST clicks and key presses:
#  - a new macro is named and added, recorded from keys sent by exact keycode (Shift+A, Enter)
#    while the window holds the keyboard grab, and stopped;
#  - clicks in the macro list show the macro clicked: the first macro gets a repeat count of 3,
#    then the new one, clicked again, a repeat count of 2; the macro file on disk holds both
#    counts, the steps, and their measured pauses;
#  - it is assigned to the sixth button through the pickers and applied; pressing that button
#    on the virtual mouse plays it twice, key report by key report, with the recorded delays;
#  - a new run of the program reads the file back: committing again writes the same file, and
#    the button plays the same reports;
#  - on a German keyboard (QWERTZ) keys are recorded where they sit: the key printed Z is the US
#    layout's Y (so the mouse types z again on this computer), and the ISO key beside the left
#    Shift is that key, not Left Alt; that recording is stopped from the keyboard with Pause,
#    which the grab delivers and which is not recorded.
#
# usage: e2e_macro_page.sh KOV_GLIDE KOV_GLIDE_VMOUSE RES_FOLDER [SCREENSHOT_FOLDER]
# With a screenshot folder, the page while recording and the step list's menu are captured
# there (macro-page-recording.png, macro-page-menu.png). Exits 77 (skipped) without Xvfb.
set -euo pipefail
app=$1 vmouse=$2 res=$3 shots=${4:-}
here=$(cd "$(dirname "$0")" && pwd)

# shellcheck source=../../e2e_common.sh
. "$(cd "$(dirname "$0")/../.." && pwd)/e2e_common.sh"
needs_x_server
needs_tools xdotool xwininfo xev python3

start_xvfb 1024x768x24 -noreset  # a reset when the last client leaves would undo the layout

data="$work/data"
mkdir -p "$data"
cp "$res/config.ini" "$data/config.ini"  # configuration 1, English
macro_file="$data/Macro_EN.dat"
advanced_ini="$res/skins/INI_EN/skin_advance_en.ini"
macro_line() {  # macro_line N: a click on line N of the macro list (lines of 16 pixels)
  local x y w h
  read -r x y w h < <(rect "$advanced_ini" macro_list MACRODISPLAY)
  click_at $((ox + x + w / 2)) $((oy + y + 16 * $1 + 8))
}
set_repeat_count() {  # set_repeat_count N: repeat on, N in the box, Set
  advanced repeat_mode
  edit_box repeat_count
  xdotool key ctrl+a
  xdotool type "$1"
  advanced repeat_set
}
shot() { [ -z "$shots" ] || import -window root -crop "800x640+$ox+$oy" "$shots/$1"; }

# --- First run: record, commit, assign, apply, play.
start_app
main tab_advanced  # the macro page
edit_box macro_name
xdotool key ctrl+a
xdotool type --delay 20 "E2E"
advanced macro_add  # the seventh macro, slot 6
advanced record
# Another client takes the keyboard focus: while the recording holds the grab, the keys still
# come to the program and that client gets none.
xev -name kov-e2e-other >"$work/other.log" 2>&1 &
xev_pid=$!
on_exit 'end_processes "$xev_pid"'
other=$(timeout 10 xdotool search --sync --onlyvisible --name '^kov-e2e-other$' | head -1) || fail "xev did not start"
xdotool windowfocus --sync "$other"
# Left Shift (50), A (38), then Enter (36), which must not close or act on the window.
python3 "$here/xtest_keys.py" down:50 sleep:300 down:38 sleep:200 up:38 sleep:400 up:50 sleep:150 \
  down:36 sleep:60 up:36 >"$work/sent"
sleep 0.5
shot macro-page-recording.png
advanced record  # Stop
if grep -q '^KeyPress' "$work/other.log"; then fail "another client got keys during the recording"; fi
xdotool windowfocus --sync "$other"  # the click on Stop activated the program's window
python3 "$here/xtest_keys.py" down:38 up:38 >/dev/null  # with the recording stopped it gets them again
wait_for 5 grep -q '^KeyPress' "$work/other.log" || fail "the keyboard grab outlived the recording"
end_processes "$xev_pid"
xdotool search --onlyvisible --name "Orvel Q512R Gaming Mouse Driver" >/dev/null || fail "the window went away"
# Clicks in the macro list: each shows the macro clicked, which Repeat and Set then act on.
macro_line 0
set_repeat_count 3  # Set commits the count and writes the user macros
macro_line 6
set_repeat_count 2
grep -q "^macroNum=7" "$macro_file" || fail "the macro file does not hold seven macros"
read -r -a first < <(macro_fields "$macro_file" 0)
[ "${first[*]:0:4}" = "New tab 1 3" ] || fail "the first macro, clicked in the list: ${first[*]:0:4}"

read -r -a fields < <(macro_fields "$macro_file" 6)
[ "${fields[*]:0:3}" = "E2E 1 2" ] || fail "name, repeat mode, count in the file: ${fields[*]:0:3}"
# Virtual keys in the file: 160 left Shift, 65 A, 13 Enter; 1 down, 2 up.
codes=$(printf '%s\n' "${fields[@]:3}" | cut -d/ -f1,2 | tr '\n' ' ')
[ "$codes" = "160/1 65/1 65/2 160/2 13/1 13/2 " ] || fail "recorded steps: ${fields[*]:3}"
# Each delay is the pause the keys were sent with, as measured by the sender; 30 after the last.
mapfile -t sent_at < <(cut -d' ' -f3 "$work/sent")
for k in 0 1 2 3 4; do
  recorded=$(echo "${fields[3 + k]}" | cut -d/ -f3)
  pause=$((sent_at[k + 1] - sent_at[k]))
  [ $((recorded - pause)) -le 80 ] && [ $((pause - recorded)) -le 80 ] ||
    fail "delay $k recorded as $recorded ms, sent $pause ms apart"
done
[ "$(echo "${fields[8]}" | cut -d/ -f3)" = 30 ] || fail "the delay after the last step is not 30: ${fields[8]}"
cp "$macro_file" "$work/committed.dat"

# The step list's context menu, for the picture only.
if [ -n "$shots" ]; then
  xdotool mousemove $((ox + 260)) $((oy + 224)) click 3
  sleep 0.5
  xdotool mousemove $((ox + 300)) $((oy + 254))
  sleep 0.4
  shot macro-page-menu.png
  xdotool key Escape key Escape
  sleep 0.3
fi

# Slot 6 gets the new macro through the pickers: main picker row 9 (user
# macros), whose category picker ends level with that row, so its seventh and last row is too.
main tab_main
slot_anchor slot6
main slot6
xdotool mousemove $((ax + 100)) "$(row_y "$ay" 9)"
settle
click_at $((ax + 200 + 112)) "$(row_y "$ay" 9)"
vm clear >/dev/null
main apply
wait_for 10 applied || fail "Apply sent nothing"
reports | grep -q '^07 10 06 00 00 00 00 00' || fail "slot 6 is not run by the tool: $(reports | head -6)"
# Saved while the reports go out: the file may follow the last report.
slot6_saved() {
  awk '/^\[Config1\]/ { s = 1; next } /^\[/ { s = 0 } s && /^K5=/ { print; exit }' "$data/config.ini" | grep -qx 'K5=47'
}
wait_for 10 slot6_saved || fail "configuration 1 does not hold user macro 7 on slot 6"

# Pressing the button plays the macro twice (repeat count 2): the key reports of each pass with
# the recorded delays between them, measured on the virtual mouse against the file's delays.
play_and_check() {  # play_and_check LABEL
  vm clear >/dev/null
  vm press 6 >/dev/null
  two_passes() { [ "$(vm reports | grep -c ' 07 16 00 FF')" -ge 2 ]; }
  wait_for 15 two_passes || fail "$1: the macro did not play twice: $(reports)"
  vm release 6 >/dev/null
  vm reports >"$work/played"
  python3 - "$work/played" "${fields[@]:3}" <<'EOF' || fail "$1: playback differs from the recording"
import sys
lines = [l.split() for l in open(sys.argv[1]) if l.strip() and not l.startswith("#")]
delays = [int(s.split("/")[2]) for s in sys.argv[2:]]
keys = [(int(l[0]), " ".join(l[3:5])) for l in lines if l[1:3] == ["07", "15"]]
expected = ["E1 00", "E1 04", "E1 00", "00 00", "28 00", "00 00"]
# A pass: the six steps, then the release of the buttons (07 16) and of the keys (07 15 00 00).
for p in range(2):
    pass_keys = keys[p * 7:p * 7 + 6]
    got = [k for _, k in pass_keys]
    if got != expected:
        sys.exit(f"pass {p + 1}: key reports {got}, expected {expected}")
    start = pass_keys[0][0]
    due = 0
    for k in range(6):
        at = (pass_keys[k][0] - start) / 1000
        if abs(at - due) > 30:
            sys.exit(f"pass {p + 1}: step {k} at {at:.1f} ms, due at {due} ms")
        due += max(delays[k], 10)
print("played as recorded")
EOF
}
play_and_check "first run"
end_app

# --- Second run: the file reads back as it was written; the keyboard is now German.
setxkbmap -layout de || fail "setxkbmap could not set the German layout"
start_app
main tab_advanced
advanced repeat_set  # Set again: writes the macros as this run read them
cmp -s "$macro_file" "$work/committed.dat" || fail "the macro file changed after a read and a write: $(diff <(tr '=' '\n' <"$work/committed.dat") <(tr '=' '\n' <"$macro_file") | head -5)"
read -r -a again < <(macro_fields "$macro_file" 6)
[ "${again[*]}" = "${fields[*]}" ] || fail "macro 7 read back as ${again[*]}"
main tab_main
play_and_check "second run"

# Keys by position: the key printed Z (keycode 29, the US Y) and the ISO key (keycode 94).
main tab_advanced
macro_line 0
advanced record
python3 "$here/xtest_keys.py" down:29 sleep:50 up:29 sleep:50 down:94 sleep:50 up:94 sleep:50 down:127 sleep:30 \
  up:127 >/dev/null  # then Pause (keycode 127): Stop from the keyboard
settle  # the keys recorded
advanced repeat_set  # Set: the recording is in the macro only once it stopped
read -r -a german < <(macro_fields "$macro_file" 0)
codes=$(printf '%s\n' "${german[@]:4}" | cut -d/ -f1,2 | tr '\n' ' ')
# Virtual keys in the file: 89 Y, 226 the ISO key (VK_OEM_102).
[ "$codes" = "89/1 89/2 226/1 226/2 " ] || fail "keys recorded on a German keyboard: ${german[*]}"
end_app
echo "PASS"
