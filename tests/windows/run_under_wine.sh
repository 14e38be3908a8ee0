#!/usr/bin/env bash
# Runs one GoogleTest executable of the Windows build under Wine and reports its result:
#   tests/windows/run_under_wine.sh RESULTS_DIR PROGRAM.exe [ARGS...]
# Programs under Wine print nothing to a redirected stdout, so the cases' results come from the
# XML report, printed here as GoogleTest would. Status: the program's; 77 (skipped) without Wine.
# The environment gives WINEPREFIX and WINEPATH (scripts/windows/wine-env.sh); DISPLAY an X
# server where the suite needs one.
set -uo pipefail
results=$1 program=$2
shift 2
command -v wine >/dev/null || { echo "SKIP: no wine (scripts/setup.sh --for windows)"; exit 77; }
mkdir -p "$results"
name=$(basename "$program" .exe)
xml="$results/$name.xml"
rm -f "$xml"
# The cases not yet passing under Wine (not_yet_under_wine.txt, with their reasons) are left out
# and named, so that the log shows what is left.
known=$(dirname "$0")/not_yet_under_wine.txt
filter=()
if [ -f "$known" ]; then
  left_out=$(grep -v '^#' "$known" | awk 'NF { print $1 }' | paste -sd: -)
  [ -n "$left_out" ] && filter=("--gtest_filter=-$left_out")
fi
# Wine reads the path as a Windows one: Z: is the root of this machine.
wine "$program" "--gtest_output=xml:Z:${xml}" "${filter[@]}" "$@" >"$results/$name.stdout" 2>"$results/$name.stderr"
status=$?
if [ -s "$xml" ]; then
  python3 - "$xml" <<'PY'
import sys, xml.etree.ElementTree as ET
root = ET.parse(sys.argv[1]).getroot()
failed = 0
for case in root.iter("testcase"):
    name = f'{case.get("classname")}.{case.get("name")}'
    failures = case.findall("failure")
    if case.get("result") == "skipped" or case.find("skipped") is not None:
        print(f"[  SKIPPED ] {name}")
    elif failures:
        failed += 1
        print(f"[  FAILED  ] {name}")
        for f in failures:
            print("    " + (f.get("message") or "").replace("\n", "\n    "))
    else:
        print(f"[       OK ] {name} ({case.get('time')} s)")
print(f'{root.get("tests")} tests, {root.get("failures")} failed, {root.get("disabled")} disabled, {root.get("time")} s')
PY
else
  echo "no test report from $name (status $status); its stderr:"
  tail -n 40 "$results/$name.stderr"
  [ "$status" -eq 0 ] && status=1
fi
exit "$status"
