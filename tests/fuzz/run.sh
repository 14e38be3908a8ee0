#!/usr/bin/env bash
# Runs every fuzz target of a KOV_FUZZ build on the committed corpus and prints, per target,
# the executions and the findings. A finding (crash, sanitizer report, broken property, leak or
# timeout) leaves its input in the output folder and makes the script exit 1: add that input to
# tests/fuzz/corpus/<target>/ as regression-<what> and fix the cause.
#
# usage: run.sh BUILD_DIR OUT_DIR (--seconds N | --runs N) [--parallel P] [--max-len BYTES] [TARGET...]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$1 out=$2 mode=$3 amount=$4
shift 4
parallel=1
if [ "${1:-}" = --parallel ]; then parallel=$2; shift 2; fi
extra=()
if [ "${1:-}" = --max-len ]; then extra=(-max_len="$2"); shift 2; fi
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(ini_round_trip settings_load macro_file import skin_layout report_descriptor vmouse_control)
case $mode in
  --seconds) limit=(-max_total_time="$amount") ;;
  --runs) limit=(-runs="$amount") ;;
  *) echo "run.sh: --seconds N or --runs N" >&2; exit 2 ;;
esac
mkdir -p "$out"

run_one() {
  local name=$1 dir="$out/$1"
  rm -rf "$dir"; mkdir -p "$dir/new"
  # New inputs go to the scratch folder; the committed corpus is only read. -timeout: a single
  # input running past 10 s counts as a finding (a hang).
  local status=0
  "$build/tests/fuzz/kov_fuzz_$name" "${limit[@]}" "${extra[@]}" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$dir/" "$dir/new" "$here/corpus/$name" > "$dir/log" 2>&1 || status=$?
  echo "$status" > "$dir/status"
}

running=0
for name in "${targets[@]}"; do
  run_one "$name" &
  running=$((running + 1))
  if [ "$running" -ge "$parallel" ]; then wait -n || true; running=$((running - 1)); fi
done
wait || true

failed=0
printf '%-18s %14s %10s %9s  %s\n' target executions "exec/s" findings result
for name in "${targets[@]}"; do
  dir="$out/$name"
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$dir/log" | tail -1)
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$dir/log" | tail -1)
  findings=$(find "$dir" -maxdepth 1 -type f \( -name 'crash-*' -o -name 'leak-*' -o -name 'timeout-*' -o -name 'oom-*' \) | wc -l)
  result=ok
  if [ "$(cat "$dir/status")" != 0 ] || [ "$findings" != 0 ]; then
    result="FINDING (see $dir/log)"
    failed=1
  fi
  printf '%-18s %14s %10s %9s  %s\n' "$name" "${execs:-?}" "${rate:-?}" "$findings" "$result"
done
[ "$failed" = 0 ] || { grep -h -m3 -E 'ERROR|fuzz property|SUMMARY' "$out"/*/log >&2 || true; exit 1; }
