#!/usr/bin/env bash
# Runs the keyboard-layout tests against an X server of their own (Xvfb) set to the German
# layout, with the widgets themselves offscreen.
#
# usage: xkb_layout_test.sh TEST_BINARY
# Exits 77 (skipped) without Xvfb.
set -euo pipefail
binary=$1

# shellcheck source=../../e2e_common.sh
. "$(cd "$(dirname "$0")/../.." && pwd)/e2e_common.sh"
needs_x_server
needs_tools setxkbmap

start_xvfb 640x480x24 -noreset  # a reset when the last client leaves would undo the layout
setxkbmap -layout de || fail "setxkbmap could not set the German layout"
QT_QPA_PLATFORM=offscreen LANG=C.UTF-8 "$binary"
