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

for suite in device/kov_device_tests virtual_mouse/kov_virtual_mouse_tests ui_core/kov_ui_core_tests \
             macros_editor/kov_macros_editor_tests; do
  echo "-- $suite, $repeat runs shuffled"
  if ! "$build/tests/$suite" --gtest_shuffle --gtest_repeat="$repeat" --gtest_brief=1 > "$build/tsan-$(basename "$suite").log" 2>&1; then
    grep -m1 -A30 'WARNING: ThreadSanitizer\|FAILED\|Failure' "$build/tsan-$(basename "$suite").log"
    failed=1
  fi
done

echo "-- the tool under load"
"$here/tool_under_load.sh" "$build/src/app/kov-glide" "$build/src/platform/virtual_mouse/kov-glide-vmouse" "$res" || failed=1
exit "$failed"
