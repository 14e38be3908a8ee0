#!/usr/bin/env bash
# Sets up a fresh machine, builds, and runs every test suite. Every stage runs even when an
# earlier one failed (a failed build stops only what needs that build); one summary at the end,
# and the exit status is non-zero when any stage failed.
#
# Stages: the whole build and its test suites (build/), the Debian package of that build, then
# the core tests again under AddressSanitizer + UndefinedBehaviorSanitizer (build-asan/), then
# every fuzz target for a short run on its committed corpus (build-fuzz/, clang), then the
# threaded tests and the tool under load with ThreadSanitizer (build-tsan/).
set -uo pipefail
cd "$(dirname "$0")/.."

jobs=$(nproc 2>/dev/null || echo 2)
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
    summary+=("$(printf 'passed  %-28s %4ds' "$name" "$took")")
  elif [ "$status" -eq 77 ]; then
    reason=$(sed -n 's/^SKIP: //p' "$log" | tail -1)
    summary+=("$(printf 'skipped %-28s %4ds (%s)' "$name" "$took" "${reason:-no reason given}")")
    status=0
  else
    summary+=("$(printf 'FAILED  %-28s %4ds (status %d)' "$name" "$took" "$status")")
    failed=$((failed + 1))
  fi
  rm -f "$log"
  return "$status"
}
# not_run NAME REASON: a stage that could not run because what it needs failed: a failure.
not_run() {
  summary+=("$(printf 'FAILED  %-28s       (not run: %s)' "$1" "$2")")
  failed=$((failed + 1))
}

build_main() {
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo && cmake --build build -j "$jobs"
}
# --timeout: the limit of any test that sets none of its own, so nothing can hang the run.
test_main() { ctest --test-dir build --output-on-failure -j "$jobs" --timeout 300; }
build_asan() {
  cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKOV_SANITIZE=ON \
    && cmake --build build-asan -j "$jobs" --target kov_core_tests kov_gen_macro_data
}
test_asan() {
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --test-dir build-asan --output-on-failure -j "$jobs" --timeout 300 -L core
}

# The fuzz targets need clang and its libFuzzer runtime; the main build stays on gcc.
build_fuzz() {
  CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKOV_FUZZ=ON \
    -DKOV_CORE_ONLY=ON && cmake --build build-fuzz -j "$jobs" --target kov_fuzz_targets
}
# About 20 s a target, two at a time: a short run on the corpus catches a regression of a
# finding and anything the seeds reach; bench/fuzz.sh runs the long search.
run_fuzz() { tests/fuzz/run.sh build-fuzz build-fuzz/runs --seconds 20 --parallel "$jobs"; }

# Only what runs threads: the device, virtual-mouse, preview and recorder tests and the tool.
build_tsan() {
  cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKOV_TSAN=ON \
    && cmake --build build-tsan -j "$jobs" --target kov_device_tests kov_virtual_mouse_tests kov_ui_core_tests \
      kov_macros_editor_tests kov-glide kov-glide-vmouse
}
test_tsan() { tests/tsan/run.sh build-tsan res 3; }

if stage "setup" scripts/setup.sh --for test; then
  if stage "build" build_main; then
    stage "tests" test_main
    # The Debian package of that build: its contents, every validator, the extracted program
    # under Xvfb; then dpkg -i and -r, only on a throwaway CI machine (skipped elsewhere).
    if stage "package" tests/package/test_package.sh build; then
      stage "package install" tests/package/test_dpkg_install.sh build
    else
      not_run "package install" "the package stage failed"
    fi
  else
    not_run "tests" "the build failed"
    not_run "package" "the build failed"
    not_run "package install" "the build failed"
  fi
  if stage "build ASan+UBSan" build_asan; then
    stage "core tests ASan+UBSan" test_asan
  else
    not_run "core tests ASan+UBSan" "its build failed"
  fi
  if stage "build fuzz targets" build_fuzz; then
    stage "fuzz targets, short run" run_fuzz
  else
    not_run "fuzz targets, short run" "their build failed"
  fi
  if stage "build ThreadSanitizer" build_tsan; then
    stage "threads under ThreadSanitizer" test_tsan
  else
    not_run "threads under ThreadSanitizer" "its build failed"
  fi
fi

echo
echo "== summary"
printf '%s\n' "${summary[@]}"
if [ "$failed" -ne 0 ]; then
  echo "== $failed stage(s) failed"
  exit 1
fi
echo "== no stage failed"
