# Shared by the end-to-end scripts (sourced). The sourcing script sets $work, its scratch folder,
# before it calls anything here.

# The program under test meets only the test's own X server, never the desktop session of whoever
# runs the tests: it would set that desktop's pointer speed (GNOME's settings store, say).
unset XDG_CURRENT_DESKTOP WAYLAND_DISPLAY
export GSETTINGS_BACKEND=memory

# fail MESSAGE: reports the failure with the tool's log, and ends the script.
fail() {
  echo "FAIL: $*" >&2
  [ -f "$work/app.log" ] && sed 's/^/  app: /' "$work/app.log" >&2
  exit 1
}

# wait_for SECONDS COMMAND...: until the command succeeds; false when the time runs out.
wait_for() {
  local deadline=$((SECONDS + $1)); shift
  until "$@" >/dev/null 2>&1; do
    [ $SECONDS -lt $deadline ] || return 1
    sleep 0.1
  done
}

# start_xvfb GEOMETRY [XVFB OPTION...]: a display of our own. Xvfb picks a free number and tells
# it on fd 3, so parallel tests never collide. Sets DISPLAY and XVFB_PID.
start_xvfb() {
  local geometry=$1; shift
  Xvfb -displayfd 3 -screen 0 "$geometry" -nolisten tcp "$@" 3>"$work/display" 2>"$work/xvfb.log" &
  XVFB_PID=$!
  wait_for 10 test -s "$work/display" || fail "Xvfb did not start"
  export DISPLAY=":$(head -1 "$work/display")"
  wait_for 10 xwininfo -root || fail "Xvfb did not start"
}
