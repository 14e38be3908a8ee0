#!/usr/bin/env bash
# The summary of scripts/test.sh as a reader meets it: a stage that passed, one that had nothing
# to do here (status 77 and its SKIP line), one that failed, and one not run because what it
# needs failed. Skipped is never shown as passed, and counts as no failure; a skip lets the
# stages after it run.
#
# usage: stages_test.sh REPO
set -uo pipefail
repo=$1
# shellcheck source=../../scripts/stages.sh
. "$repo/scripts/stages.sh"

stage "builds" true >/dev/null
stage "installs" sh -c 'echo "SKIP: not on a throwaway machine"; echo "no more"; exit 77' >/dev/null &&
  stage "after the skip" true >/dev/null
stage "tests" sh -c 'exit 3' >/dev/null
not_run "package" "the build failed"
out=$(print_summary)
status=$?

failures=0
expect() {  # expect PATTERN: a line of the summary matches the extended regular expression
  grep -qE -- "$1" <<<"$out" || { echo "FAIL: no summary line matches: $1"; failures=$((failures + 1)); }
}
expect '^passed  builds +[0-9]+s$'
expect '^skipped installs +[0-9]+s \(not on a throwaway machine\)$'
expect '^passed  after the skip +[0-9]+s$'
expect '^FAILED  tests +[0-9]+s \(status 3\)$'
expect '^FAILED  package +\(not run: the build failed\)$'
expect '^== 2 stage\(s\) failed$'
[ "$status" = 1 ] || { echo "FAIL: the summary of a failed run returned $status"; failures=$((failures + 1)); }
if grep -q '^passed  installs' <<<"$out"; then echo "FAIL: the skipped stage shows as passed"; failures=$((failures + 1)); fi

# Nothing failed, one stage skipped: the run passes.
summary=() failed=0
stage "installs" sh -c 'echo "SKIP: elsewhere"; exit 77' >/dev/null
out=$(print_summary) || { echo "FAIL: a run with a skip and no failure failed"; failures=$((failures + 1)); }
expect '^== no stage failed$'

[ "$failures" -eq 0 ] || { printf '%s\n' "$out"; exit 1; }
echo "PASS"
