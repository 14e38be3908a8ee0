#!/usr/bin/env bash
# A test drive: sets up what building and running KOV Glide needs, builds it, and starts it on
# the virtual mouse (no real mouse needed). The test drive keeps its files in a folder of its
# own, ${XDG_STATE_HOME:-~/.local/state}/kov-glide/test-drive, never in the real tool's
# ~/.config/kov-glide; a second run finds them again. Extra arguments go to the tool (a
# --data-dir of your own wins). Without a desktop (no DISPLAY) it starts a private Xvfb with a
# tray host and says how to look at it.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh --for run
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$(nproc 2>/dev/null || echo 2)" --target kov-glide kov-glide-vmouse

state=${XDG_STATE_HOME:-$HOME/.local/state}/kov-glide/test-drive
mkdir -p "$state"
socket=$state/virtual-mouse.sock

pids=()
trap 'for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done' EXIT
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  # Xvfb picks a free display number and writes it to fd 3, so two test drives never collide.
  Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$state/display" 2>"$state/xvfb.log" &
  pids+=($!)
  for _ in $(seq 50); do [ -s "$state/display" ] && break; sleep 0.1; done
  [ -s "$state/display" ] || { echo "run.sh: Xvfb did not start (see $state/xvfb.log)" >&2; exit 1; }
  export DISPLAY=":$(head -1 "$state/display")"
  trayer --edge top --align right --widthtype request --height 24 >/dev/null 2>&1 &
  pids+=($!)
  cat <<TXT
run.sh: no desktop found; the tool runs on a private Xvfb display, $DISPLAY. To look at it:
  DISPLAY=$DISPLAY import -window root shot.png      # ImageMagick (scripts/setup.sh installs it for tests)
  xwd -root -display $DISPLAY | convert xwd:- shot.png   # or xwd from x11-apps
TXT
fi

# Absolute paths, so that the lines below work from any folder.
vmouse=$PWD/build/src/platform/virtual_mouse/kov-glide-vmouse
cat <<TXT
run.sh: starting KOV Glide on the virtual mouse; its files are in $state.
Drive the mouse from another terminal:
  $vmouse --socket $socket press 5     # press device button 5 (release 5 to let go)
  $vmouse --socket $socket reports     # every feature report the mouse received
  $vmouse --socket $socket state       # what the mouse holds now
  $vmouse --socket $socket unplug      # unplug the mouse: the tool ends
TXT
status=0
build/src/app/kov-glide --virtual-mouse --virtual-mouse-socket "$socket" --data-dir "$state" "$@" || status=$?
exit $status
