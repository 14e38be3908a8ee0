#!/usr/bin/env bash
# The skinned question as a keyboard and a screen reader meet it, through the real program in
# Xvfb without a window manager, in English and in Chinese: the window moved partly off the
# screen, a change not applied and Hide ask the question; it opens wholly on the screen, its
# default answer (Cancel) has the focus over AT-SPI, Enter takes it, and the window then takes
# clicks again (Apply reaches the virtual mouse).
#
# usage: e2e_a11y_popups.sh KOV_GLIDE KOV_GLIDE_VMOUSE RES_FOLDER
# Exits 77 (skipped) when Xvfb is not installed; every other missing tool is a failure.
set -euo pipefail
app=$1 vmouse=$2 res=$3
export res

# shellcheck source=../../e2e_common.sh
. "$(cd "$(dirname "$0")/../.." && pwd)/e2e_common.sh"
needs_x_server
needs_tools dbus-daemon xdotool xwininfo
screen_w=1024 screen_h=768
start_xvfb ${screen_w}x${screen_h}x24
start_atspi_bus

data="$work/data"
start_app
mapped() { xwininfo -id "$wid" | grep -q 'Map State: IsViewable'; }

# Partly off the screen's left edge: the window's middle is 100 pixels from it, so a question
# centred on the window would start 100 pixels off the screen.
xdotool windowmove --sync "$wid" -300 100
eval "$(xdotool getwindowgeometry --shell "$wid")"
ox=$X oy=$Y
[ "$ox" -lt 0 ] || fail "the window did not move off the screen's edge (at $ox,$oy)"
settle

for language in en zh; do
  if [ "$language" = zh ]; then
    main lang_cn
    wait_for 5 ini_is "$data/config.ini" Init VER_SEL 0 || fail "the language did not switch to Chinese"
  fi
  # The other wheel than the mouse has (English applies the alternate one), not applied.
  if [ "$language" = en ]; then main wheel_1; else main wheel_0; fi
  main hide
  wait_for 5 skinned_question || fail "$language: Hide with a change not applied did not ask"
  q=$(skinned_question)
  eval "$(xdotool getwindowgeometry --shell "$q" | sed 's/^/Q_/')"
  [ "$Q_X" -ge 0 ] && [ "$Q_Y" -ge 0 ] && [ $((Q_X + Q_WIDTH)) -le $screen_w ] &&
    [ $((Q_Y + Q_HEIGHT)) -le $screen_h ] || fail "$language: the question is at $Q_X,$Q_Y, not wholly on the screen"
  focused=$(timeout 30 /usr/bin/python3 "$(dirname "$0")/a11y_popups.py" question) ||
    fail "$language: no answer of the question has the focus over AT-SPI"
  expected=Cancel
  [ "$language" = zh ] && expected=取消
  [ "$focused" = "$expected" ] || fail "$language: the answer in focus over AT-SPI is '$focused', not $expected"
  # Enter, from the X server's keyboard, gives the default: the window stays, nothing is sent.
  vm clear >/dev/null
  xdotool key Return
  wait_for 5 sh -c "! xwininfo -id $q 2>/dev/null | grep -q IsViewable" || fail "$language: Enter did not answer"
  mapped || fail "$language: Enter (Cancel) hid the window"
  # The window takes clicks again: Apply sends the change.
  main apply
  wait_for 10 applied || fail "$language: the window took no click after the question"
done
end_app
echo "PASS: the question opened on the screen with Cancel in focus over AT-SPI, Enter took it, in English and in Chinese"
