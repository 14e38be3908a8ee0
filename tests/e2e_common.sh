# shellcheck shell=bash
# Shared by the end-to-end scripts (sourced, under set -u). Sourcing it makes the script's scratch
# folder $work and the exit trap that ends what the script started and removes that folder; the
# script adds its own last steps with on_exit.

e2e_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
work=${work:-$(mktemp -d)}  # a script that made its own before sourcing this keeps it
exit_steps=()
# on_exit COMMAND: evaluated when the script ends, in the order added, after the program
# ($app_pid, sent $app_exit_signal: TERM unless the script sets another) has been ended and
# before the X server ($XVFB_PID) and the scratch folder go.
on_exit() { exit_steps+=("$1"); }
# An exit trap the script set before sourcing this runs first.
previous_exit_trap() { own_exit_trap=${3:-}; }
eval "previous_exit_trap $(trap -p EXIT)"
[ -z "$own_exit_trap" ] || on_exit "$own_exit_trap"
app_pid=${app_pid:-} XVFB_PID=${XVFB_PID:-} app_exit_signal=TERM
end_of_script() {
  local step
  if [ -n "$app_pid" ]; then kill -"$app_exit_signal" "$app_pid" 2>/dev/null || true; fi
  for step in "${exit_steps[@]}"; do eval "$step" || true; done
  end_processes "$XVFB_PID"
  rm -rf "$work"
}
trap end_of_script EXIT
# A command that ends the script under set -e says which, rather than leaving the run silent.
trap 'echo "FAIL: line $LINENO: \"$BASH_COMMAND\" ended with status $?" >&2' ERR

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

# end_processes PID...: ends each process given (empty arguments are skipped), for a cleanup.
end_processes() {
  local p
  for p in "$@"; do
    if [ -n "$p" ]; then kill "$p" 2>/dev/null || true; fi
  done
}

# skip REASON: ends the script as skipped, status 77 (CTest's SKIP_RETURN_CODE, and what
# scripts/test.sh shows as skipped with its last line for the reason).
skip() { echo "SKIP: $*"; exit 77; }
# needs_x_server: skipped where Xvfb is not installed.
needs_x_server() {
  command -v Xvfb >/dev/null 2>&1 || skip "Xvfb is not installed; this test needs an X server"
}
# needs_tools TOOL...: fails unless every tool is installed (scripts/setup.sh --for test).
needs_tools() {
  local tool
  for tool in "$@"; do
    command -v "$tool" >/dev/null 2>&1 || { echo "FAIL: $tool is not installed (scripts/setup.sh --for test)" >&2; exit 1; }
  done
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
# it on fd 3, so parallel tests never collide. Sets DISPLAY and XVFB_PID. -noreset: a server
# that resets when its last client leaves refuses, for a moment, the next one (the program
# checks the display, closes, and connects again at once), which loaded machines hit.
start_xvfb() {
  local geometry=$1; shift
  Xvfb -displayfd 3 -screen 0 "$geometry" -nolisten tcp -noreset "$@" 3>"$work/display" 2>"$work/xvfb.log" &
  XVFB_PID=$!
  wait_for 10 test -s "$work/display" || fail "Xvfb did not start"
  export DISPLAY=":$(head -1 "$work/display")"
  wait_for 10 xwininfo -root || fail "Xvfb did not start"
}

# AT-SPI as a screen reader meets it: a session bus of our own with AT-SPI's bus announced on it
# (started after start_xvfb; $work must exist). Programs started afterwards are readable over it.
start_atspi_bus() {
  local launcher=/usr/libexec/at-spi-bus-launcher
  [ -x "$launcher" ] || fail "at-spi-bus-launcher is not installed (scripts/setup.sh --for test)"
  /usr/bin/python3 -c 'import gi; gi.require_version("Atspi", "2.0")' 2>/dev/null ||
    fail "python3-gi with AT-SPI's typelib is not installed (scripts/setup.sh --for test)"
  needs_tools dbus-daemon gdbus
  atspi_bus_pid='' atspi_launcher_pid=''
  on_exit 'end_processes "$atspi_launcher_pid" "$atspi_bus_pid"'
  dbus-daemon --session --fork --print-address=3 --print-pid=4 3>"$work/bus-address" 4>"$work/bus-pid"
  atspi_bus_pid=$(cat "$work/bus-pid")
  DBUS_SESSION_BUS_ADDRESS=$(head -1 "$work/bus-address")
  export DBUS_SESSION_BUS_ADDRESS
  "$launcher" --launch-immediately >"$work/launcher.log" 2>&1 &
  atspi_launcher_pid=$!
  wait_for 10 atspi_bus_address || fail "AT-SPI's bus did not start"
  export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
}
atspi_bus_address() {
  gdbus call --session --dest org.a11y.Bus --object-path /org/a11y/bus --method org.a11y.Bus.GetAddress
}

# ---- The program on the virtual mouse. The sourcing script sets app and vmouse (the two
# programs), res (the shipped data) and data (the user's folder) before it calls these; sock, the
# virtual mouse's socket, is in the scratch folder unless the script names another.
sock=${sock:-$work/vm.sock}
vm() { "$vmouse" --socket "$sock" "$@"; }
reports() { vm reports | cut -d' ' -f2-; }  # the bytes of every report, one a line
report_count_at_least() { [ "$(reports | wc -l)" -ge "$1" ]; }
# An apply's reports, as the tool counts them: how many, and the first bytes of the last one.
apply_report_count() { "$vmouse" --apply-reports | cut -d' ' -f1; }
apply_last_report() { "$vmouse" --apply-reports | cut -d' ' -f2-; }
applied() { report_count_at_least "$(apply_report_count)"; }
# The whole start-up reached the mouse: the release of what a killed run may have left held (two
# reports), then the apply.
started_up() { report_count_at_least $(($(apply_report_count) + 2)); }

# start_app: the program with its messages in $work/app.log, on Qt's platform $PLATFORM (xcb when
# unset); waits until the whole start-up reached the mouse. Sets app_pid; under xcb also wid, the
# main window, and ox oy, its position on the screen.
start_app() {
  local platform=${PLATFORM:-xcb}
  LANG=C.UTF-8 QT_QPA_PLATFORM=$platform "$app" --virtual-mouse --virtual-mouse-socket "$sock" --data-dir "$data" \
    --no-message-boxes >"$work/app.log" 2>&1 &
  app_pid=$!
  wait_for 30 started_up || fail "the apply step did not reach the virtual mouse"
  [ "$platform" = xcb ] || return 0
  wid=$(timeout 30 xdotool search --sync --onlyvisible --name "Orvel Q512R Gaming Mouse Driver" | head -1)
  [ -n "$wid" ] || fail "no main window"
  eval "$(xdotool getwindowgeometry --shell "$wid")"
  ox=$X oy=$Y
  settle  # mapped, and now exposed and drawn: the first click finds a window that takes it
}
# end_app: unplugging the mouse ends the program with status 0.
end_app() {
  vm unplug >/dev/null
  local status=0
  wait "$app_pid" || status=$?
  app_pid=
  [ "$status" = 0 ] || fail "the program ended with status $status"
}

# ini_value FILE SECTION KEY: the value, as the file holds it; ini_is FILE SECTION KEY VALUE.
ini_value() {
  awk -F= -v s="[$2]" -v k="$3" '{ sub(/\r$/, "") } /^\[/ { in_s = ($0 == s) } in_s && $1 == k { print $2; exit }' "$1"
}
ini_is() { [ "$(ini_value "$1" "$2" "$3")" = "$4" ]; }

# other_window TEST: the id of a visible window of the program ($app_pid), other than its main
# window $wid, whose size passes TEST, an arithmetic test of W and H.
other_window() {
  local w W H size
  for w in $(xdotool search --onlyvisible --pid "$app_pid" 2>/dev/null); do
    [ "$w" = "${wid:-}" ] && continue
    size=$(xdotool getwindowgeometry --shell "$w" 2>/dev/null | sed -n 's/^WIDTH=/W=/p; s/^HEIGHT=/H=/p') || true
    [ -n "$size" ] || continue  # gone meanwhile
    eval "$size"
    (($1)) && { echo "$w"; return 0; }
  done
  return 1
}
tray_icon() { other_window 'W < 64'; }  # the icon the tray embedded

# Element rectangles from the shipped layouts, found by the element's label, so that a
# renumbered element is still found; and clicks on them in the window at ox, oy.
rect() {  # rect FILE LABEL [SECTION]: x y w h
  awk -F'[=,]' -v k="$2" -v s="[${3:-BUTTONPOS}]" '{ sub(/\r$/, "") } /^\[/ { in_s = ($0 == s) } in_s && $2 == k { print $3, $4, $5, $6; exit }' "$1"
}
# settle: waits until the program has handled every click and key sent so far (the window $wid
# answers a ping from its event loop, after them), and so has mapped the popups they open.
settle() { python3 "$e2e_dir/x11_settle.py" "$wid" 20 || fail "the program did not answer a ping"; }
click_at() { xdotool mousemove "$1" "$2" click 1; settle; }
click_in() {  # click_in FILE LABEL [SECTION]
  local x y w h
  read -r x y w h < <(rect "$@")
  click_at $((ox + x + w / 2)) $((oy + y + h / 2))
}
main() { click_in "$res/skins/INI_EN/skin_main_en.ini" "$1"; }
advanced() { click_in "$res/skins/INI_EN/skin_advance_en.ini" "$1"; }
edit_box() { click_in "$res/skins/INI_EN/skin_advance_en.ini" "$1" EDIT; }  # repeat_count or macro_name

# The pickers open just below a slot of the main page at its left edge; rows are 28 pixels, the
# main picker 200 wide and the category picker beside it.
slot_anchor() {  # slot_anchor SLOT_LABEL: sets ax ay, the picker's top left on the screen
  local x y w h
  read -r x y w h < <(rect "$res/skins/INI_EN/skin_main_en.ini" "$1")
  ax=$((ox + x)) ay=$((oy + y + h))
}
row_y() { echo $(($1 + ($2 - 1) * 28 + 14)); }  # row_y TOP ROW: the middle of a picker's row

# skinned_question: the window id of the skinned question the program asks (the left-button
# warning, restore defaults), a window of the warning mask's size.
skinned_question() { other_window 'W == 400 && H == 200'; }
# answer_question ELEMENT: clicks the open question's area (0 confirm, 1 cancel) at the warning
# layout's rectangles; fails unless the question then closes.
answer_question() {
  local q x y w h
  q=$(skinned_question) || fail "no question is open"
  eval "$(xdotool getwindowgeometry --shell "$q" | sed 's/^/Q_/')"
  read -r x y w h < <(rect "$res/skins/INI_EN/LBWarning_en.ini" "$1")
  xdotool mousemove $((Q_X + x + w / 2)) $((Q_Y + y + h / 2)) click 1
  wait_for 5 sh -c "! xwininfo -id $q 2>/dev/null | grep -q IsViewable" || fail "the question stayed open"
}

# macro_fields FILE SLOT: the macro in that slot of a macro file: name, repeat mode, count, then
# "vk/type/delay" per step.
macro_fields() {
  python3 - "$1" "$2" <<'PYTHON'
import sys
path, slot = sys.argv[1], sys.argv[2]
value = next(l.split("=", 1)[1].strip() for l in open(path) if l.startswith(slot + "="))
b = [int(value[i:i + 3]) for i in range(0, len(value), 3)]
name = bytes(b[0:40]).decode("utf-16-le").split("\0")[0]
steps = [f"{b[44 + 4 * k]}/{b[45 + 4 * k]}/{b[46 + 4 * k] + 256 * b[47 + 4 * k]}" for k in range(b[43])]
print(name, b[40], b[41] + 256 * b[42], *steps)
PYTHON
}
