#!/usr/bin/env bash
# Runs the keyboard-layout tests against an X server of their own (Xvfb) set to the German
# layout, with the widgets themselves offscreen.
#
# usage: xkb_layout_test.sh TEST_BINARY
# Exits 77 (skipped) without Xvfb.
set -euo pipefail
binary=$1

if ! command -v Xvfb >/dev/null 2>&1; then
  echo "SKIP: Xvfb is not installed; this test needs an X server"
  exit 77
fi
command -v setxkbmap >/dev/null 2>&1 || { echo "FAIL: setxkbmap is not installed (x11-xkb-utils)" >&2; exit 1; }

work=$(mktemp -d)
xvfb_pid=
cleanup() {
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
. "$(cd "$(dirname "$0")/.." && pwd)/e2e_common.sh"

start_xvfb 640x480x24 -noreset  # a reset when the last client leaves would undo the layout
xvfb_pid=$XVFB_PID
setxkbmap -layout de || fail "setxkbmap could not set the German layout"
QT_QPA_PLATFORM=offscreen LANG=C.UTF-8 "$binary"
