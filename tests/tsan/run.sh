#!/usr/bin/env bash
# The threaded parts under ThreadSanitizer (a KOV_TSAN build): the device, virtual-mouse,
# preview and recorder tests, shuffled and repeated, then the whole tool offscreen on the
# virtual mouse under button, DPI and macro load. Any report from project code fails the run;
# suppressions.txt holds the few that lie entirely inside uninstrumented Qt, each with its reason.
#
# usage: run.sh BUILD_DIR RES_FOLDER [REPEAT]
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$1 res=$2 repeat=${3:-3}
export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$here/suppressions.txt"
failed=0

# The suites labelled "threads" (device, virtual mouse, preview, recorder), every test REPEAT
# times in a random order.
echo "-- the tests labelled threads, $repeat runs each, in random order"
if ! ctest --test-dir "$build" -L threads --schedule-random --repeat until-fail:"$repeat" -j "$(nproc)" \
       --timeout 300 --output-on-failure > "$build/tsan-threads.log" 2>&1; then
  grep -m1 -A30 'WARNING: ThreadSanitizer\|FAILED\|Failure' "$build/tsan-threads.log"
  tail -5 "$build/tsan-threads.log"
  failed=1
fi

echo "-- the tool under load"
"$here/tool_under_load.sh" "$build/src/app/kov-glide" "$build/src/platform/virtual_mouse/kov-glide-vmouse" "$res" || failed=1
exit "$failed"
