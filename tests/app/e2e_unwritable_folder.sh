#!/usr/bin/env bash
# A data folder that takes no write, as a user meets it: real read-only and full file systems
# (tmpfs), since root ignores permission bits. Mounts happen in a mount namespace of the test's
# own, so nothing is left mounted whatever happens.
#  - An empty read-only folder, and a read-only folder that holds a Chinese installation's
#    files: one message naming the folder and why, in the file's language; exit status 1; no
#    report reaches the mouse (read while the message box is up); the files untouched.
#  - A disk that fills up while the program runs: Save profile and Apply are told as not saved
#    (Apply still reaches the mouse), config.ini stays byte for byte as it was; once there is
#    room again, Save profile saves.
#
# usage: e2e_unwritable_folder.sh KOV_GLIDE KOV_GLIDE_VMOUSE RES_FOLDER
# Exits 77 (skipped) without Xvfb, or when no file system can be mounted here (neither as root
# nor in a user namespace): then nothing really refuses a write, and the test says so.
set -euo pipefail
app=$1 vmouse=$2 res=$3
here=$(cd "$(dirname "$0")/.." && pwd)

if [ -z "${KOV_MOUNT_NAMESPACE:-}" ]; then
  # Root gets a mount namespace; anyone else a user namespace in which they may mount tmpfs.
  for how in "-m" "-r -m"; do
    # shellcheck disable=SC2086  # $how is two options or one
    if unshare $how --propagation private true 2>/dev/null; then
      # shellcheck disable=SC2086
      KOV_MOUNT_NAMESPACE=1 exec unshare $how --propagation private "$0" "$@"
    fi
  done
  echo "SKIP: cannot make a mount namespace here (unshare -m, unshare -r -m); a read-only or full folder cannot be made"
  exit 77
fi
# shellcheck source=../e2e_common.sh
. "$here/e2e_common.sh"
needs_x_server
needs_tools xdotool xwininfo cmp mount
on_exit 'if [ -n "$app_pid" ]; then wait "$app_pid" 2>/dev/null; fi'
# Lazily: a dying program may hold it.
on_exit 'for m in empty held full; do umount -l "$work/$m" 2>/dev/null; done'

mkdir "$work/probe"
mount -t tmpfs -o size=64k tmpfs "$work/probe" 2>"$work/mount.log" ||
  skip "tmpfs cannot be mounted here ($(cat "$work/mount.log")); a read-only or full folder cannot be made"
umount "$work/probe"
start_xvfb 1024x768x24

# ---- Read-only folders --------------------------------------------------------------------------
# read_only NAME TEXT: the folder $work/NAME is mounted read-only; the program must end with
# status 1 after one message holding TEXT and the folder's name, having sent nothing.
read_only() {
  data="$work/$1"
  LANG=C.UTF-8 QT_QPA_PLATFORM=xcb "$app" --virtual-mouse --virtual-mouse-socket "$sock" --data-dir "$data" \
    >"$work/app.log" 2>&1 &
  app_pid=$!
  local box
  box=$(timeout 30 xdotool search --sync --onlyvisible --name '^KOV Glide$' | head -1) || fail "$1: no message box"
  [ -z "$(reports)" ] || fail "$1: reports reached the mouse: $(reports)"
  grep -qF "$2" "$work/app.log" || fail "$1: the message does not say why ($2)"
  grep -qF "$data" "$work/app.log" || fail "$1: the message does not name the folder"
  [ "$(grep -c '^kov-glide: .*'"$2" "$work/app.log")" = 1 ] || fail "$1: not one message"
  xdotool windowfocus --sync "$box" key Return  # OK
  local status=0
  wait "$app_pid" || status=$?
  app_pid=
  [ "$status" = 1 ] || fail "$1: the program ended with status $status, not 1"
}
mkdir "$work/empty"
# (mode=700: the root of a tmpfs is otherwise 1777, a folder every user may write in, which the
# tool refuses before it tries a write.)
mount -t tmpfs -o ro,size=1m,mode=700 tmpfs "$work/empty"
read_only empty "the folder is read-only"

mkdir "$work/held"
mount -t tmpfs -o size=1m,mode=700 tmpfs "$work/held"
sed 's/^VER_SEL=.*/VER_SEL=0/' "$res/config.ini" >"$work/held/config.ini"
cp "$res/Macro_EN.dat" "$res/Macro_CN.dat" "$res/constMacro.dat" "$work/held/"
cp -a "$work/held" "$work/held.before"
mount -o remount,ro "$work/held"
read_only held "文件夹是只读的"
diff -r "$work/held" "$work/held.before" >/dev/null || fail "the read-only folder's files changed"

# ---- A disk that fills up: Save profile and Apply ---------------------------------------------
data="$work/full"
mkdir "$data"
mount -t tmpfs -o size=256k,mode=700 tmpfs "$data"
start_app
dd if=/dev/zero of="$data/filler" bs=4k 2>/dev/null || true  # until the disk is full
cp "$data/config.ini" "$work/full.before"
main dpi1_1200
main save
wait_for 5 grep -q "Profile 1 was not saved: the disk is full" "$work/app.log" || fail "the failed save was not told"
cmp -s "$data/config.ini" "$work/full.before" || fail "config.ini changed on a full disk"
vm clear >/dev/null
main apply
wait_for 10 applied || fail "Apply did not reach the mouse on a full disk"
reports | grep -q '^07 09 40 68 ' || fail "Apply did not send level 1 at 1200: $(reports | grep '^07 09')"
wait_for 5 grep -q "Applied, but the settings file was not written: the disk is full" "$work/app.log" ||
  fail "the failed Apply was not told"
cmp -s "$data/config.ini" "$work/full.before" || fail "config.ini changed on a full disk"
for left in "$data"/*.tmp*; do [ ! -e "$left" ] || fail "a temporary was left: $left"; done

rm "$data/filler"
main save
wait_for 5 grep -q '^DPI_SET0=1' "$data/config.ini" || fail "Save profile did not save once there was room"
end_app
echo "PASS"
