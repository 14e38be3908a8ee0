#!/usr/bin/env bash
# End to end on a virtual mouse that keeps its state across runs (--virtual-mouse-state), as a
# real mouse does while the tool is gone: a macro holding Ctrl+Shift+Alt+A is cut short by
#  - kill -9: the mouse still holds the keys, and the next start releases them before anything;
#  - SIGTERM, SIGINT, SIGHUP: the tool runs its exit sequence (keys released, the mouse told
#    the driver ends) and exits 0;
#  - presses while that macro plays: every volume-up press is sent, a DPI change is saved at once;
#  - a mouse that stops answering (every report hangs 5 s, as the kernel's timeout): a SIGTERM or
#    an unplug with an apply pending, a macro playing, or both, still ends the tool at once.
#
# usage: e2e_exit_paths.sh KOV_GLIDE KOV_GLIDE_VMOUSE RES_FOLDER
set -euo pipefail
app=$1 vmouse=$2 res=$3

# shellcheck source=../e2e_common.sh
. "$(cd "$(dirname "$0")/.." && pwd)/e2e_common.sh"
pid=
profile_pid=
on_exit '[ -z "$pid" ] || kill -9 "$pid" 2>/dev/null'
on_exit '[ -z "$profile_pid" ] || kill "$profile_pid" 2>/dev/null'

mkdir -p "$work/data"
# Configuration 5 carries user macro 1 on device button 5. Macro 1 here: Ctrl, Shift, Alt and A
# down, A held 20 s, then all up (virtual keys A2, A0, A4, 41; types 1 down, 2 up).
sed 's/^CurConfig=.*/CurConfig=5/' "$res/config.ini" > "$work/data/config.ini"
macro_value() {
  local fields=() i
  for i in $(seq 40); do fields+=(0); done           # no name
  fields+=(0 1 0 8)                                   # repeat mode 0, count 1, eight steps
  for step in "162 1 10 0" "160 1 10 0" "164 1 10 0" "65 1 32 78" "65 2 10 0" "164 2 10 0" "160 2 10 0" \
              "162 2 10 0"; do
    fields+=($step)
  done
  for i in $(seq $(( (255 - 8) * 4 ))); do fields+=(0); done
  printf '%03d' "${fields[@]}"
}
for language in EN CN; do printf '[Macros]\r\nmacroNum=1\r\n0=%s\r\n' "$(macro_value)" > "$work/data/Macro_$language.dat"; done

state="$work/mouse.state"
start_tool() {
  : > "$work/app.log"
  QT_QPA_PLATFORM=offscreen "$app" --virtual-mouse --virtual-mouse-socket "$sock" --virtual-mouse-state "$state" \
    --data-dir "$work/data" --no-message-boxes >> "$work/app.log" 2>&1 &
  pid=$!
  # Up once the fire-time report, the last of the apply, has been taken.
  applied() { reports | grep -q "^$(apply_last_report) "; }
  wait_for 30 applied || fail "the tool did not apply"
}
held() { grep -q '^held_keys=224,225,226,4,0,0$' "$state"; }
play_macro() {
  vm press 5 >/dev/null
  vm release 5 >/dev/null
  wait_for 10 held || fail "the macro did not hold Ctrl+Shift+Alt+A: $(cat "$state")"
}

start_tool
play_macro
kill -9 "$pid"
wait "$pid" 2>/dev/null || true
pid=
held || fail "the mouse should still hold the keys of the killed run"
grep -q '^driver_exit=0$' "$state" || fail "a killed run cannot have said goodbye"

start_tool
vm state | grep -q '^held_keys=0,0,0,0,0,0$' || fail "the restart left keys held: $(vm state)"
vm state | grep -q '^buttons=255$' || fail "the restart left a button held: $(vm state)"
echo "ok: kill -9 mid-macro, then a restart releases every key"

for signal in TERM INT HUP; do
  play_macro
  kill -"$signal" "$pid"
  status=0
  wait "$pid" || status=$?
  pid=
  [ "$status" = 0 ] || fail "SIG$signal: the tool ended with status $status"
  grep -q '^held_keys=0,0,0,0,0,0$' "$state" || fail "SIG$signal left keys held: $(cat "$state")"
  grep -q '^driver_exit=1$' "$state" || fail "SIG$signal: the mouse was not told the driver ends"
  grep -q '^\[Config5\]' "$work/data/config.ini" || fail "SIG$signal: config.ini is not whole"
  echo "ok: SIG$signal mid-macro runs the exit sequence"
  [ "$signal" = HUP ] || start_tool
done

# While the macro holds its keys: ten presses of volume up (device button 3) and one of the DPI
# cycle (device button 6). Every press is sent, the macro plays on, and the file follows the DPI.
sed -i '/^\[Config5\]/,/^\[Config6\]/{s/^K2=[0-9]*/K2=24/;s/^K5=[0-9]*/K5=6/}' "$work/data/config.ini"
start_tool
play_macro
for i in $(seq 10); do vm press 3 >/dev/null; vm release 3 >/dev/null; done
vm press 6 >/dev/null
vm release 6 >/dev/null
volume_ups() { vm reports | grep -c ' 07 17 00 E9' || true; }
ten_sent() { [ "$(volume_ups)" = 10 ]; }
wait_for 10 ten_sent || fail "$(volume_ups) of 10 volume-up presses during the macro were sent"
file_level() { awk -F= '/^\[Config5\]/ { s = 1; next } /^\[/ { s = 0 } s && $1 == "DPI_LEVEL" { print $2 }' \
  "$work/data/config.ini" | tr -d '\r'; }
mouse_level() { vm state | sed -n 's/^dpi_level=//p'; }
levels_agree() { [ "$(file_level)" = "$(mouse_level)" ]; }
wait_for 10 levels_agree || fail "the file says DPI level $(file_level), the mouse is at $(mouse_level)"
[ "$(mouse_level)" != 1 ] || fail "the DPI press did not reach the mouse"
held || fail "the presses stopped the macro: $(cat "$state")"
echo "ok: ten volume-up presses and a DPI change during a macro, each taken"
kill -TERM "$pid"
wait "$pid" || fail "SIGTERM after the presses: status $?"
pid=

# The apply of a second start's --profile reaches the running tool through its socket.
export XDG_RUNTIME_DIR="$work/run"
mkdir -m 700 "$XDG_RUNTIME_DIR"
profile_pid=
apply_pending() {
  QT_QPA_PLATFORM=offscreen timeout 60 "$app" --profile 2 --data-dir "$work/data" >/dev/null 2>&1 &
  profile_pid=$!
  current_is_2() { grep -q '^CurConfig=2' "$work/data/config.ini"; }
  wait_for 20 current_is_2 || fail "--profile 2 did not reach the running tool"
}
gone() { case "$(ps -o stat= -p "$pid" 2>/dev/null)" in "" | Z*) return 0 ;; *) return 1 ;; esac; }
# stalled_exit WHAT HOW: sets the scene, makes every report hang, ends the tool by HOW (a signal or
# an unplug) and checks it was gone far sooner than a single hanging report.
stalled_exit() {
  local what=$1 how=$2 began ended status=0
  sed -i 's/^CurConfig=.*/CurConfig=5/' "$work/data/config.ini"  # the macro's configuration
  start_tool
  case $what in
    *macro*) play_macro ;;
  esac
  vm stall-sends 1000 5000 >/dev/null
  case $what in
    *apply*) apply_pending ;;
  esac
  began=$(date +%s%N)
  if [ "$how" = unplug ]; then vm unplug >/dev/null; else kill -TERM "$pid"; fi
  wait_for 60 gone || fail "$what, $how: the tool did not end"
  ended=$(date +%s%N)
  wait "$pid" 2>/dev/null || status=$?
  pid=
  [ -n "$profile_pid" ] && { kill "$profile_pid" 2>/dev/null || true; wait "$profile_pid" 2>/dev/null || true; }
  profile_pid=
  local ms=$(( (ended - began) / 1000000 ))
  echo "ok: $what, $how on a mouse that stopped answering: ended after $ms ms"
  [ "$ms" -lt 5000 ] || fail "$what, $how: the exit took $ms ms, waiting on the mouse"
  [ "$status" = 0 ] || fail "$what, $how: the tool ended with status $status, not by its exit sequence"
}
stalled_exit "an apply pending" SIGTERM
stalled_exit "a macro playing" SIGTERM
stalled_exit "a macro playing and an apply pending" SIGTERM
stalled_exit "a macro playing" unplug
echo "PASS"
