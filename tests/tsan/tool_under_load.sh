#!/usr/bin/env bash
# The real program (a ThreadSanitizer build) offscreen on the virtual mouse: macros, DPI
# switches and media keys pressed while the start-up apply and earlier macros are still under
# way, then an unplug in the middle of it all. Passes when the tool ends by its exit sequence
# (status 0) and ThreadSanitizer reported nothing.
#
# usage: tool_under_load.sh KOV_GLIDE KOV_GLIDE_VMOUSE RES_FOLDER
set -euo pipefail
app=$1 vmouse=$2 res=$3

# shellcheck source=../e2e_common.sh
. "$(cd "$(dirname "$0")/.." && pwd)/e2e_common.sh"
app_exit_signal=KILL

mkdir -p "$work/data"
# Configuration 5: user macros on device buttons 4 and 5, a constant macro on 6; the loop mode
# on, so a held button repeats its macro.
sed -e 's/^CurConfig=.*/CurConfig=5/' "$res/config.ini" > "$work/data/config.ini"

# Qt and GLib are not instrumented: see suppressions.txt for why their modules are ignored.
export TSAN_OPTIONS="${TSAN_OPTIONS:-} ignore_noninstrumented_modules=1 halt_on_error=0 exitcode=66 log_path=${TSAN_LOG:-$work/tsan}"
QT_QPA_PLATFORM=offscreen "$app" --virtual-mouse --virtual-mouse-socket "$sock" --data-dir "$work/data" \
  --no-message-boxes > "$work/app.log" 2>&1 &
app_pid=$!
wait_for 60 vm state || fail "the tool did not start"

for round in 1 2 3 4 5; do
  vm press 5; vm press 4; vm release 5; vm release 4   # two macros, the second stops the first
  vm press 6; vm release 6                             # the constant macro
  vm press 1; vm release 1
  vm press 3; vm release 3
  vm press 2; vm release 2
done >/dev/null
macro_played() { vm reports | grep -q ' 07 15 '; }
wait_for 10 macro_played || fail "no macro was played"
vm unplug >/dev/null
status=0
wait "$app_pid" || status=$?
app_pid=
if ls "$work"/tsan.* >/dev/null 2>&1; then
  cat "$work"/tsan.* >&2
  fail "ThreadSanitizer reported a race"
fi
[ "$status" = 0 ] || fail "the tool ended with status $status"
echo "ok: the tool under load, no ThreadSanitizer report"
