#!/usr/bin/env bash
# Sets up a fresh machine, builds, and runs every test suite. Every stage runs even when an
# earlier one failed (a failed build stops only what needs that build); one summary at the end,
# and the exit status is non-zero when any stage failed.
#
# Stages: the whole build and its test suites (build/), the Debian package of that build, then
# the core tests again under AddressSanitizer + UndefinedBehaviorSanitizer (build-asan/), then
# every fuzz target for a short run on its committed corpus (build-fuzz/, clang), then the
# threaded tests and the tool under load with ThreadSanitizer (build-tsan/); last the Windows
# build (build-windows/, MinGW) and its tests under Wine (scripts/windows/test-windows.sh).
set -uo pipefail
cd "$(dirname "$0")/.."

jobs=$(nproc 2>/dev/null || echo 2)
# shellcheck source=stages.sh
. scripts/stages.sh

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
  stage "windows" scripts/windows/test-windows.sh
fi

print_summary
