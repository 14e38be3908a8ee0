#!/usr/bin/env bash
# Another local user cannot steer the tool: a second user, made by the test, plays the attacker
# against the real program on the virtual mouse.
#  - Without $XDG_RUNTIME_DIR, the other user first fills the shared temporary folder with the
#    names a tool that trusts it would use (a lock held "on another host", a runtime folder of
#    theirs under Qt's fallback name, the tool's own former fallback kov-glide-<uid>): the tool
#    still starts and applies, from a folder under the user's home, and puts nothing in the
#    shared folder; so does the virtual mouse's control socket.
#  - A lock in that folder that is not the user's own is never taken for a running tool.
#  - The other user owns that folder of the tool's, or put a link under its name: the start is
#    refused with one line naming it and why, status 1, nothing sent.
#  - A data folder the other user can write in, with a link planted under the name of the
#    tool's write check pointing at one of the user's files: refused, the file untouched.
#  - A data folder that belongs to the other user: refused.
#  - A data folder of the user's own below a folder the other user could rename it away in
#    (writable by them, or theirs, a level or two up): refused, naming that folder; below a
#    sticky folder (as /tmp) it is used.
#  - The data folder renamed away while the tool runs and the other user's put in its place
#    (with a config.ini open to all): `--profile 2` applies the user's own profile 2 and saves
#    it in the user's folder; the other user's file is neither read nor written.
#
# usage: e2e_other_user.sh KOV_GLIDE KOV_GLIDE_VMOUSE RES_FOLDER
# Exits 77 (skipped) unless it runs as root with useradd at hand: only root can make a second
# user, and a test run by one user alone cannot play another.
set -euo pipefail
app=$1 vmouse=$2 res=$3
here=$(cd "$(dirname "$0")/.." && pwd)

# shellcheck source=../e2e_common.sh
. "$here/e2e_common.sh"
[ "$(id -u)" = 0 ] || skip "a second local user is needed, and only root can make one (this runs as $(id -un))"
for tool in useradd userdel runuser sha1sum; do
  command -v "$tool" >/dev/null 2>&1 || skip "$tool is not installed; no second user can be made"
done

other="kovother$$"
on_exit 'userdel "$other" 2>/dev/null'
trap 'exit 1' INT TERM HUP  # the exit trap, with the user it made, runs on these too
useradd --no-create-home --home-dir /nonexistent --shell /usr/sbin/nologin "$other" 2>"$work/useradd.log" ||
  skip "useradd failed: $(cat "$work/useradd.log")"
as_other() { runuser -u "$other" -- "$@"; }
chmod 711 "$work"  # the other user may pass through, as through /home
tmp="$work/tmp"
mkdir "$tmp"
chmod 1777 "$tmp"  # the shared temporary folder, as /tmp is
unset XDG_RUNTIME_DIR XDG_STATE_HOME
export TMPDIR="$tmp" HOME="$work/home"
mkdir -m 700 "$HOME"
state="$HOME/.local/state/kov-glide"  # the tool's lock and sockets without $XDG_RUNTIME_DIR

# run_app DATA: the program on the virtual mouse with its files in DATA, its messages in
# $work/app.log, in the background (app_pid).
run_app() {
  LANG=C.UTF-8 QT_QPA_PLATFORM=offscreen "$app" --virtual-mouse --virtual-mouse-socket "$sock" --data-dir "$1" \
    --no-message-boxes >"$work/app.log" 2>&1 &
  app_pid=$!
}
# refused DATA TEXT...: the program must end with status 1, every TEXT in its messages, nothing
# sent to the mouse.
refused() {
  local data=$1 status=0; shift
  LANG=C.UTF-8 QT_QPA_PLATFORM=offscreen timeout 30 "$app" --virtual-mouse --virtual-mouse-socket "$sock" \
    --data-dir "$data" --no-message-boxes >"$work/app.log" 2>&1 || status=$?
  [ "$status" = 1 ] || fail "$data: the program ended with status $status, not 1"
  local text
  for text in "$@"; do grep -qF -- "$text" "$work/app.log" || fail "$data: the message does not say '$text'"; done
  ! vm reports 2>/dev/null | grep -q . || fail "$data: reports reached the mouse"
}

# ---- Names planted in the shared temporary folder ---------------------------------------------
data="$work/data"
mkdir -m 700 "$data"
key="kov-glide-$(stat -c '%d-%i' "$data")"  # the folder's device and inode
as_other mkdir -m 700 "$tmp/runtime-$(id -un)" "$tmp/kov-glide-$(id -u)"
as_other sh -c "printf '1\nkov-glide\nanother-host\n' >'$tmp/$key.lock'"
ls -A "$tmp" >"$work/tmp.before"
run_app "$data"
wait_for 30 applied || fail "with the other user's names in the temporary folder the tool did not apply: $(cat "$work/app.log")"
[ "$(stat -c '%u %a' "$state")" = "$(id -u) 700" ] || fail "the tool's own folder is not its own: $(stat -c '%U %a' "$state")"
[ -e "$state/$key.lock" ] || fail "the lock is not in $state"
ls -A "$tmp" | cmp -s - "$work/tmp.before" || fail "the tool put names in the shared folder: $(ls -A "$tmp")"
end_app

# The virtual mouse's control socket, where no --virtual-mouse-socket names one: under the home too.
LANG=C.UTF-8 QT_QPA_PLATFORM=offscreen "$app" --virtual-mouse --data-dir "$data" --no-message-boxes \
  >"$work/app.log" 2>&1 &
app_pid=$!
home_vm() { "$vmouse" "$@"; }  # the client finds the socket as the tool does
home_started_up() { [ "$(home_vm reports | wc -l)" -ge $(($(apply_report_count) + 2)) ]; }
wait_for 30 home_started_up || fail "the virtual mouse without a socket named did not start: $(cat "$work/app.log")"
grep -qF "virtual mouse at $state/virtual-mouse.sock" "$work/app.log" ||
  fail "the control socket is not under the home: $(cat "$work/app.log")"
home_vm unplug >/dev/null
wait "$app_pid" || fail "the tool ended with status $? after the unplug"
app_pid=

# ---- A lock of another user's in the tool's own folder (only root could put one there) ---------
printf '1\nkov-glide\nanother-host\n' >"$state/$key.lock"
chown "$other" "$state/$key.lock"
refused "$data" "$state/$key.lock is not this user's own file"
rm -f "$state/$key.lock"

# ---- The tool's own folder another user's, or a link (only root could make either there) --------
rm -rf "${state:?}"
mkdir -m 700 "$state"
chown "$other" "$state"
refused "$data" "$state belongs to another user"
rm -rf "${state:?}"
mkdir -m 700 "$work/mine"
ln -s "$work/mine" "$state"
refused "$data" "$state is a symbolic link"
rm -f "$state"

# ---- A data folder the other user can write in, a link planted in it ------------------------------
printf 'my own file\n' >"$work/precious"
shared="$work/shared"
mkdir "$shared"
chmod 777 "$shared"
as_other ln -s "$work/precious" "$shared/.kov-glide-write-check"
refused "$shared" "KOV Glide does not keep your settings in $shared: other users can write in it."
[ "$(cat "$work/precious")" = "my own file" ] || fail "the user's file was written through the planted link"

# ---- A data folder that belongs to the other user -----------------------------------------------
theirs="$work/theirs"
mkdir -m 755 "$theirs"
chown "$other" "$theirs"
refused "$theirs" "KOV Glide does not keep your settings in $theirs: it belongs to another user."
[ -z "$(ls -A "$theirs")" ] || fail "files were written in the other user's folder: $(ls -A "$theirs")"

# ---- The folders above the data folder ------------------------------------------------------------
# FOLDERS (path:mode[:theirs], made in order below $work/up-N), the data folder below them, and the
# folder the message must name ("" when the tool must start).
cases=(
  "a:0777|a/data|a:writable"
  "a:0775|a/data|a:writable"
  "a:0755:theirs|a/data|a:theirs"
  "a:0757 a/b:0755|a/b/data|a:writable"
  "a:0755:theirs a/b:0700|a/b/data|a:theirs"
  "a:1777|a/data|"
  "a:0755 a/b:0750|a/b/data|"
)
n=0
for case in "${cases[@]}"; do
  IFS='|' read -r folders below at_fault <<<"$case"
  n=$((n + 1))
  up="$work/up-$n"
  mkdir -m 700 "$up"
  for folder in $folders; do
    IFS=: read -r path mode owner <<<"$folder"
    mkdir "$up/$path"
    chmod "$mode" "$up/$path"
    [ "$owner" != theirs ] || chown "$other" "$up/$path"
  done
  data="$up/$below"
  mkdir -m 700 "$data"
  cp "$res/config.ini" "$data/config.ini"
  chmod 600 "$data/config.ini"
  cp -a "$data" "$work/before-$n"
  if [ -z "$at_fault" ]; then
    run_app "$data"
    wait_for 30 applied || fail "$case: the tool did not start: $(cat "$work/app.log")"
    end_app
    continue
  fi
  IFS=: read -r fault how <<<"$at_fault"
  if [ "$how" = writable ]; then why="other users can write in $up/$fault, which holds it"
  else why="$up/$fault, which holds it, belongs to another user"; fi
  refused "$data" "KOV Glide does not keep your settings in $data: $why, so another user could put a folder" \
    "make $up/$fault so (chmod go-w $up/$fault)"
  diff -r "$data" "$work/before-$n" >/dev/null || fail "$case: the folder was written: $(ls -lA "$data")"
done

# ---- The data folder swapped while the tool runs ---------------------------------------------------
# (A folder above it open to the other user would let them do this; the checks above refuse one at
# start-up, and the folder the tool started on is the one it keeps: root plays the swap here.)
data="$work/safe/data"
mkdir -p "$data"
chmod 700 "$data"
cp "$res/config.ini" "$data/config.ini"  # profile 1: device button 6 cycles the DPI level
run_app "$data"
wait_for 30 applied || fail "the tool did not start on the safe folder"
level() { ini_value "$1" Config1 DPI_LEVEL | tr -d '\r'; }
level_before=$(level "$data/config.ini")
mv "$data" "$work/safe/moved"
mkdir -m 777 "$data"
awk '/^\[/ { s = ($0 == "[Config2]") } s && /^DPI_SET0=/ { $0 = "DPI_SET0=5" } s && /^LED_STATUS=/ { $0 = "LED_STATUS=0" } 1' \
  "$res/config.ini" >"$data/config.ini"
chmod 666 "$data/config.ini"
chown -R "$other" "$data"
cp "$data/config.ini" "$work/planted.ini"
# A DPI change on the mouse is saved by the running tool: in the user's own folder.
vm press 6 >/dev/null
vm release 6 >/dev/null
level_saved() { [ "$(level "$work/safe/moved/config.ini")" != "$level_before" ]; }
wait_for 10 level_saved || fail "the DPI change was not saved in the user's folder (moved away)"
# A later start's --profile 2 names the other user's folder now: not the running tool's, refused.
vm clear >/dev/null
status=0
LANG=C.UTF-8 QT_QPA_PLATFORM=offscreen timeout 40 "$app" --data-dir "$data" --profile 2 --no-message-boxes \
  >"$work/second.log" 2>&1 || status=$?
[ "$status" = 1 ] || fail "--profile 2 on the other user's folder ended with status $status: $(cat "$work/second.log")"
grep -qF "KOV Glide does not keep your settings in $data: it belongs to another user." "$work/second.log" ||
  fail "--profile 2 on the other user's folder did not say why: $(cat "$work/second.log")"
[ -z "$(reports)" ] || fail "reports reached the mouse from the other user's folder: $(reports)"
cmp -s "$data/config.ini" "$work/planted.ini" || fail "the other user's config.ini was written"
[ "$(stat -c '%U %a' "$data/config.ini")" = "$other 666" ] || fail "the other user's file changed hands or mode"
[ "$(ls -A "$data")" = config.ini ] || fail "files were written in the other user's folder: $(ls -A "$data")"
end_app
echo "PASS"
