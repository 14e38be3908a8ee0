#!/usr/bin/env bash
# The windows stage of scripts/test.sh: cross-builds the programs and the test executables
# (scripts/build-windows.sh --tests), then runs the tests under Wine on a private Xvfb with
# openbox, each with its time limit (ctest, label windows). Skips (status 77) where Qt for MinGW
# is missing, except in CI (CI=true), where it sets the machine up first.
set -uo pipefail
cd "$(dirname "$0")/../.."
# shellcheck source=paths.sh
. scripts/windows/paths.sh

if ! kov_have_qt_mingw || ! command -v wine >/dev/null || ! command -v x86_64-w64-mingw32-g++-posix >/dev/null; then
  if [ "${CI:-}" = true ]; then
    scripts/setup.sh --for windows || exit 1
    unset KOV_QT_MINGW_DIR
    . scripts/windows/paths.sh
  elif ! kov_have_qt_mingw; then
    echo "SKIP: no Qt for Windows: scripts/setup.sh --for windows builds it"
    exit 77
  else
    echo "SKIP: no MinGW or Wine: scripts/setup.sh --for windows installs them"
    exit 77
  fi
fi

scripts/build-windows.sh --tests || exit 1

build=$PWD/build-windows
run=$build/wine-run
mkdir -p "$run"
export WINEPREFIX=$build/wine-prefix
kov_wine_env
pids=()
cleanup() {
  wineserver -k 2>/dev/null || true
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
}
trap cleanup EXIT
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  echo "windows: a new Wine prefix in $WINEPREFIX"
  timeout 180 wine wineboot --init >"$run/wineboot.log" 2>&1 || { tail -n 20 "$run/wineboot.log"; exit 1; }
fi

# Xvfb picks a free display and says it on fd 3; openbox gives Wine's windows their focus.
rm -f "$run/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$run/display" 2>"$run/xvfb.log" &
pids+=($!)
for _ in $(seq 100); do [ -s "$run/display" ] && break; sleep 0.1; done
[ -s "$run/display" ] || { echo "windows: Xvfb did not start (see $run/xvfb.log)"; exit 1; }
export DISPLAY=":$(head -1 "$run/display")"
openbox --sm-disable >"$run/openbox.log" 2>&1 &
pids+=($!)

ctest --test-dir "$build" -L windows --output-on-failure -j "$(nproc 2>/dev/null || echo 2)" --timeout 600
