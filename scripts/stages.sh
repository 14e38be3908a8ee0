# shellcheck shell=bash
# The stages of scripts/test.sh and their summary (sourced). Each stage runs even when an earlier
# one failed; the summary says of each: passed, FAILED, or skipped with its reason.

summary=()
failed=0

# stage NAME COMMAND...: runs one stage, times it, and records its result for the summary. A
# stage that had nothing to do here ends with status 77 after a line "SKIP: <reason>": it shows
# as skipped with that reason, and counts as neither passed nor failed.
stage() {
  local name=$1; shift
  local start=$SECONDS status log reason
  log=$(mktemp)
  echo "== $name"
  "$@" 2>&1 | tee "$log"
  status=${PIPESTATUS[0]}
  local took=$((SECONDS - start))
  if [ "$status" -eq 0 ]; then
    summary+=("$(printf 'passed  %-30s %4ds' "$name" "$took")")
  elif [ "$status" -eq 77 ]; then
    reason=$(sed -n 's/^SKIP: //p' "$log" | tail -1)
    summary+=("$(printf 'skipped %-30s %4ds (%s)' "$name" "$took" "${reason:-no reason given}")")
    status=0
  else
    summary+=("$(printf 'FAILED  %-30s %4ds (status %d)' "$name" "$took" "$status")")
    failed=$((failed + 1))
  fi
  rm -f "$log"
  return "$status"
}
# not_run NAME REASON: a stage that could not run because what it needs failed: a failure.
not_run() {
  summary+=("$(printf 'FAILED  %-30s       (not run: %s)' "$1" "$2")")
  failed=$((failed + 1))
}

# print_summary: the summary of every stage; false when any stage failed.
print_summary() {
  echo
  echo "== summary"
  printf '%s\n' "${summary[@]}"
  if [ "$failed" -ne 0 ]; then
    echo "== $failed stage(s) failed"
    return 1
  fi
  echo "== no stage failed"
}
