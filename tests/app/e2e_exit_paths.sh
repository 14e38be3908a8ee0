#!/usr/bin/env bash
# End to end on a virtual mouse that keeps its state across runs (--virtual-mouse-state), as a
# real mouse does while the tool is gone: a macro holding Ctrl+Shift+Alt+A is cut short by
#  - kill -9: the mouse still holds the keys, and the next start releases them before anything;
#  - SIGTERM, SIGINT, SIGHUP: the tool runs its exit sequence (keys released, the mouse told
#    the driver ends) and exits 0.
#
# usage: e2e_exit_paths.sh KOV_GLIDE KOV_GLIDE_VMOUSE RES_FOLDER
set -euo pipefail
app=$1 vmouse=$2 res=$3

# shellcheck source=../e2e_common.sh
. "$(cd "$(dirname "$0")/.." && pwd)/e2e_common.sh"
pid=
on_exit '[ -z "$pid" ] || kill -9 "$pid" 2>/dev/null'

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
  applied() { vm reports | grep -q ' 07 12 '; }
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
echo "PASS"
