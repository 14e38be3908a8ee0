# shellcheck shell=sh
# retrigger_mouse ACTION: reloads the udev rules and replays the Orvel Q512R's hidraw nodes
# (USB 18f8:1286) through them, as if the mouse had been plugged in ("add") or had changed
# ("change"); no other device is touched. package.sh puts this into the maintainer scripts.
retrigger_mouse() {
  command -v udevadm >/dev/null 2>&1 || return 0
  # No running udev (a container, a chroot): no rule to reload, no node to replay.
  udevadm control --reload-rules 2>/dev/null || return 0
  for dev in /sys/bus/usb/devices/*; do
    [ "$(cat "$dev/idVendor" 2>/dev/null)" = 18f8 ] || continue
    [ "$(cat "$dev/idProduct" 2>/dev/null)" = 1286 ] || continue
    udevadm trigger --action="$1" --subsystem-match=hidraw --parent-match="$dev" || true
  done
}
