#!/usr/bin/env bash
# End to end on the virtual mouse: the real program starts, applies configuration 5 of the
# shipped settings, plays a user macro and a constant macro when their buttons are pressed,
# and ends with status 0 when the mouse is unplugged, leaving whole files behind. With --verbose
# its log holds every report of that conversation in hex, and what the device threads were
# granted.
#
# usage: e2e_virtual_mouse.sh KOV_GLIDE KOV_GLIDE_VMOUSE RES_FOLDER
set -euo pipefail
app=$1 vmouse=$2 res=$3

# shellcheck source=../e2e_common.sh
. "$(cd "$(dirname "$0")/.." && pwd)/e2e_common.sh"

mkdir -p "$work/data"
# Configuration 5 carries user macro 1 (new tab: Ctrl+T) on device button 5, user macro 2 on
# button 4 and the constant macro "switch window" (Alt+Tab) on button 6.
sed 's/^CurConfig=.*/CurConfig=5/' "$res/config.ini" > "$work/data/config.ini"

DISPLAY= QT_QPA_PLATFORM=offscreen "$app" --virtual-mouse --virtual-mouse-socket "$sock" --data-dir "$work/data" \
  --no-message-boxes --verbose > "$work/app.log" 2>&1 &
app_pid=$!

wait_for 30 started_up || fail "the apply step did not reach the virtual mouse"

# Before the apply: the release of every key and button a killed run may have left held.
expected_release=$'07 15 00 00 00 00 00 00\n07 16 00 FF 00 00 00 00'
[ "$(reports | head -2)" = "$expected_release" ] || fail "start-up release: $(reports | head -2)"

expected_buttons=$'07 10 01 01 00 00 00 00\n07 10 02 02 00 00 00 00\n07 10 03 03 00 00 00 00\n07 10 05 00 00 00 00 00\n07 10 04 00 00 00 00 00\n07 10 06 00 00 00 00 00'
[ "$(reports | sed -n 3,8p)" = "$expected_buttons" ] || fail "button reports: $(reports | sed -n 3,8p)"
grep -q '^CurConfig=5' "$work/data/config.ini" || fail "CurConfig not written"
grep -q '^\[Config6\]' "$work/data/config.ini" || fail "Config6 not written"

# User macro: Ctrl down, T down, T up, Ctrl up, then the release of everything.
vm clear >/dev/null
vm press 5 >/dev/null
vm release 5 >/dev/null
macro_done() { reports | grep -q '^07 15 00 00 00 00 00 00' && [ "$(reports | wc -l)" -ge 6 ]; }
wait_for 10 macro_done || fail "the user macro did not play: $(reports)"
reports | grep -q '^07 15 E0 17 00 00 00 00' || fail "Ctrl+T was not held: $(reports)"
[ "$(reports | tail -1)" = "07 15 00 00 00 00 00 00" ] || fail "the macro did not end with every key released"

# Constant macro: plays once, whatever happens.
vm clear >/dev/null
vm press 6 >/dev/null
vm release 6 >/dev/null
wait_for 10 macro_done || fail "the constant macro did not play"
sleep 0.3
[ "$(reports | grep -c '^07 15 E2 2B')" = 1 ] || fail "Alt+Tab should be sent once: $(reports)"
vm state | grep -q '^held_keys=0,0,0,0,0,0$' || fail "a key stays held: $(vm state)"

# The log a user would attach to a bug report.
# A line is logged once its report is written or read, which the virtual mouse may see first.
logged() {
  wait_for 10 grep -q "kov.device: $1" "$work/app.log" || fail "--verbose: no '$1' in the log: $(cat "$work/app.log")"
}
logged 'listener thread: '
logged 'executor thread: '
logged 'write: feature report 07 10 05 00 00 00 00 00'
logged 'read: input report 00 F5 '
logged 'write: feature report 07 15 E0 17 00 00 00 00'

vm unplug >/dev/null
status=0
wait "$app_pid" || status=$?
app_pid=
[ "$status" = 0 ] || fail "the tool ended with status $status after the mouse was unplugged"
grep -q '^\[Config5\]' "$work/data/config.ini" || fail "config.ini is not whole"
[ "$(grep -c '^K0=' "$work/data/config.ini")" -ge 11 ] || fail "config.ini lost sections"
grep -q '^macroNum=' "$work/data/Macro_EN.dat" || fail "Macro_EN.dat missing"
echo "PASS"
