#!/usr/bin/env bash
# The long fuzz run: builds the fuzz targets (build-fuzz/, clang) and runs each for RUNS
# executions (default 10 million) on the committed corpus, two targets at a time, then prints
# executions, executions per second and findings per target. A finding exits 1 and leaves its
# input under build-fuzz/long-runs/<target>/.
#
# Inputs are capped at KOV_FUZZ_MAX_LEN bytes (default 2048): every section of the settings
# file, a layout section or dozens of macro steps fit, and the parsers' cost grows with the
# input, so the cap decides how many executions an hour gives. The CI run uses the seeds' full
# size.
#
# usage: bench/fuzz.sh [RUNS] [TARGET...]
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-10000000}
shift || true
jobs=$(nproc 2>/dev/null || echo 2)
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKOV_FUZZ=ON \
  -DKOV_CORE_ONLY=ON > /dev/null
cmake --build build-fuzz -j "$jobs" --target kov_fuzz_targets
exec tests/fuzz/run.sh build-fuzz build-fuzz/long-runs --runs "$runs" --parallel "$jobs" \
  --max-len "${KOV_FUZZ_MAX_LEN:-2048}" "$@"
