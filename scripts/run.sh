#!/usr/bin/env bash
# Sets up a fresh machine, builds, and starts KOV Glide on the virtual mouse (no real mouse
# needed). Extra arguments go to the tool, e.g. --data-dir /tmp/kov to keep your own files
# out of it. Without a desktop (no DISPLAY) it starts a private Xvfb with a tray host.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$(nproc 2>/dev/null || echo 2)" --target kov-glide kov-glide-vmouse

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  display=:77
  Xvfb "$display" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb=$!
  trap 'kill $xvfb 2>/dev/null || true' EXIT
  export DISPLAY=$display
  sleep 1
  trayer --edge top --align right --widthtype request --height 24 >/dev/null 2>&1 &
  echo "run.sh: no desktop found; started Xvfb on $DISPLAY (screenshot: DISPLAY=$DISPLAY import -window root shot.png)"
fi

vmouse=build/src/platform/virtual_mouse/kov-glide-vmouse
cat <<TXT
run.sh: starting KOV Glide on the virtual mouse. Drive it from another terminal:
  $vmouse press 5      # press device button 5 (release 5 to let go)
  $vmouse reports      # every feature report the mouse received
  $vmouse state        # what the mouse holds now
  $vmouse unplug       # unplug the mouse: the tool ends
TXT
status=0
build/src/app/kov-glide --virtual-mouse "$@" || status=$?
exit $status
