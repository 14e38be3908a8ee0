#!/usr/bin/env bash
# Another local user cannot steer the tool: a second user, made by the test, plays the attacker
# against the real program on the virtual mouse.
#  - Without $XDG_RUNTIME_DIR, the other user first fills the shared temporary folder with the
#    names a tool that trusts it would use (a lock held "on another host", a runtime folder of
#    theirs under Qt's fallback name): the tool still starts and applies, from a folder of its
#    own.
#  - A lock in that folder that is not the user's own is never taken for a running tool.
#  - The other user owns that folder of the tool's, or put a link under its name: the start is
#    refused with one line naming it and why, status 1, nothing sent.
#  - A data folder the other user can write in, with a link planted under the name of the
#    tool's write check pointing at one of the user's files: refused, the file untouched.
#  - A data folder that belongs to the other user: refused.
#
# usage: e2e_other_user.sh KOV_GLIDE KOV_GLIDE_VMOUSE
# Exits 77 (skipped) unless it runs as root with useradd at hand: only root can make a second
# user, and a test run by one user alone cannot play another.
set -euo pipefail
app=$1 vmouse=$2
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
unset XDG_RUNTIME_DIR
export TMPDIR="$tmp"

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
key="kov-glide-$(printf %s "$data" | sha1sum | cut -c1-12)"
as_other mkdir -m 700 "$tmp/runtime-$(id -un)"
as_other sh -c "printf '1\nkov-glide\nanother-host\n' >'$tmp/$key.lock'"
run_app "$data"
wait_for 30 applied || fail "with the other user's names in the temporary folder the tool did not apply"
[ "$(stat -c '%u %a' "$tmp/kov-glide-$(id -u)")" = "$(id -u) 700" ] ||
  fail "the tool's own folder is not its own: $(stat -c '%U %a' "$tmp/kov-glide-$(id -u)")"
end_app

# ---- A lock of another user's in the tool's own folder (only root could put one there) ---------
mine="$tmp/kov-glide-$(id -u)"
printf '1\nkov-glide\nanother-host\n' >"$mine/$key.lock"
chown "$other" "$mine/$key.lock"
refused "$data" "$mine/$key.lock is not this user's own file"
rm -f "$mine/$key.lock"

# ---- The tool's own folder taken first ----------------------------------------------------------
rm -rf "${tmp:?}/kov-glide-$(id -u)"
as_other mkdir -m 700 "$tmp/kov-glide-$(id -u)"
refused "$data" "$tmp/kov-glide-$(id -u) belongs to another user"
rm -rf "${tmp:?}/kov-glide-$(id -u)"
mkdir -m 700 "$work/mine"
as_other ln -s "$work/mine" "$tmp/kov-glide-$(id -u)"
refused "$data" "$tmp/kov-glide-$(id -u) is a symbolic link"
rm -f "$tmp/kov-glide-$(id -u)"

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
echo "PASS"
