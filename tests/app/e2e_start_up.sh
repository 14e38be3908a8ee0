#!/usr/bin/env bash
# Start-up without the mouse, in a real X server (Xvfb): the plug-in prompt comes alone (the
# skinned window is never mapped behind it), and after OK the program ends with status 1.
#
# usage: e2e_start_up.sh KOV_GLIDE RES_FOLDER
# Exits 77 (skipped) without Xvfb.
set -euo pipefail
app=$1 res=$2

# shellcheck source=../e2e_common.sh
. "$(cd "$(dirname "$0")/.." && pwd)/e2e_common.sh"
needs_x_server
needs_tools xdotool xwininfo

start_xvfb 1024x768x24
mkdir -p "$work/data"
cp "$res/config.ini" "$work/data/config.ini"  # English

# No --virtual-mouse: the real mouse is looked for, and it is not there.
LANG=C.UTF-8 QT_QPA_PLATFORM=xcb "$app" --data-dir "$work/data" >"$work/app.log" 2>&1 &
app_pid=$!
box=$(timeout 30 xdotool search --sync --onlyvisible --name '^KOV Glide$' | head -1) || fail "no plug-in prompt"
grep -q 'Please plug-in' "$work/app.log" || fail "the message shown is not the plug-in prompt"
if xdotool search --onlyvisible --name '^Orvel Q512R Gaming Mouse Driver$' >/dev/null 2>&1; then
  fail "the main window stands behind the plug-in prompt"
fi

xdotool windowfocus --sync "$box"
xdotool key Return
status=0
wait "$app_pid" || status=$?
app_pid=
[ "$status" = 1 ] || fail "the program ended with status $status, not 1"
echo "PASS"
