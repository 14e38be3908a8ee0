#!/usr/bin/env bash
# The user's folder as the tool keeps it, through the real start-up on the virtual mouse:
#  - A folder others may read is made 0700 at start-up (said with --verbose); the files the
#    tool makes there are 0600, and so is a file it replaces that was open to all (0666).
#  - A folder made by the tool, with the folders above it that it needs, is 0700 whatever the
#    umask (000 here).
#  - A portable installation (the program's folder holds a writable config.ini) keeps working,
#    and its folder keeps its mode: others may run the program in it.
#  - A folder others may write in is refused: one message names it and says why, status 1,
#    nothing reaches the mouse, nothing is written there.
#  - A config.ini made read-only (0444): Save profile (clicked) says so and the file stays as it
#    was, read-only; `--profile N` sent to the running tool ends with status 1 and says what
#    failed. Made writable again, `--profile N` ends with 0; with the mouse refusing reports, 1.
#  - A config.ini that is a link to a file elsewhere: the saves change the file there, the link
#    stays a link.
#  - The same folder under two spellings (a link to it; the default folder given with
#    --data-dir; a bind mount of it, where the test may mount) is one tool: a second start
#    through the other spelling hands its --profile to the running tool.
#
# usage: e2e_folder_safety.sh KOV_GLIDE KOV_GLIDE_VMOUSE RES_FOLDER
# Exits 77 (skipped) without Xvfb.
set -euo pipefail
app=$1 vmouse=$2 res=$3
here=$(cd "$(dirname "$0")/.." && pwd)

# shellcheck source=../e2e_common.sh
. "$here/e2e_common.sh"
needs_x_server
needs_tools xdotool xwininfo cmp stat
mode() { stat -c %a "$1"; }
# second_start ARG...: a later start of the program (never the first: one runs); its messages in
# $work/second.log, its status in $second_status.
second_start() {
  second_status=0
  LANG=C.UTF-8 timeout 40 "$app" "$@" >"$work/second.log" 2>&1 || second_status=$?
}

# ---- A folder others may read: made 0700, its new files 0600, said with --verbose --------------
data="$work/open"
mkdir -m 755 "$data"
LANG=C.UTF-8 QT_QPA_PLATFORM=offscreen "$app" --virtual-mouse --virtual-mouse-socket "$sock" --data-dir "$data" \
  --no-message-boxes --verbose >"$work/app.log" 2>&1 &
app_pid=$!
wait_for 30 applied || fail "the apply step did not reach the virtual mouse"
[ "$(mode "$data")" = 700 ] || fail "the folder was left at mode $(mode "$data")"
grep -q "kov.files: $data was open to other users (mode 0755): made 0700" "$work/app.log" ||
  fail "--verbose did not say that the folder was made 0700"
for f in config.ini Macro_EN.dat Macro_CN.dat constMacro.dat; do
  [ "$(mode "$data/$f")" = 600 ] || fail "$f was made with mode $(mode "$data/$f"), not 600"
done
end_app

# ---- A config.ini open to all, replaced by the start-up's save: the user's alone ----------------
chmod 666 "$data/config.ini"
LANG=C.UTF-8 QT_QPA_PLATFORM=offscreen "$app" --virtual-mouse --virtual-mouse-socket "$sock" --data-dir "$data" \
  --no-message-boxes >"$work/app.log" 2>&1 &
app_pid=$!
wait_for 30 applied || fail "the apply step did not reach the virtual mouse (config.ini 0666)"
mode_600() { [ "$(mode "$data/config.ini")" = 600 ]; }
wait_for 10 mode_600 || fail "config.ini open to all was replaced keeping mode $(mode "$data/config.ini")"
end_app

# ---- Folders the tool makes: 0700 whatever the umask --------------------------------------------
data="$work/made/deep/data"
old_umask=$(umask)
umask 000
LANG=C.UTF-8 QT_QPA_PLATFORM=offscreen "$app" --virtual-mouse --virtual-mouse-socket "$sock" --data-dir "$data" \
  --no-message-boxes >"$work/app.log" 2>&1 &
app_pid=$!
umask "$old_umask"
wait_for 30 applied || fail "the apply step did not reach the virtual mouse (a folder to make)"
for folder in "$work/made" "$work/made/deep" "$data"; do
  [ "$(mode "$folder")" = 700 ] || fail "$folder was made with mode $(mode "$folder") under umask 000"
done
for f in config.ini Macro_EN.dat Macro_CN.dat constMacro.dat; do
  [ "$(mode "$data/$f")" = 600 ] || fail "$f was made with mode $(mode "$data/$f") under umask 000"
done
end_app

# ---- A portable installation: its folder keeps its mode ----------------------------------------
portable="$work/portable"
mkdir -m 755 "$portable"
cp "$app" "$portable/kov-glide"
ln -s "$res" "$portable/res"
cp "$res/config.ini" "$portable/config.ini"
chmod 644 "$portable/config.ini"
vm clear >/dev/null 2>&1 || true
LANG=C.UTF-8 QT_QPA_PLATFORM=offscreen "$portable/kov-glide" --virtual-mouse --virtual-mouse-socket "$sock" \
  --no-message-boxes >"$work/app.log" 2>&1 &
app_pid=$!
wait_for 30 applied || fail "the portable installation did not apply"
[ "$(mode "$portable")" = 755 ] || fail "the portable installation's folder was made $(mode "$portable")"
[ -f "$portable/Macro_EN.dat" ] || fail "the portable installation's files were not made beside the program"
end_app

# ---- A folder others may write in: refused before anything is written or sent ------------------
for open_mode in 777 775; do
  data="$work/shared$open_mode"
  mkdir "$data"
  chmod "$open_mode" "$data"
  vm clear >/dev/null 2>&1 || true
  status=0
  LANG=C.UTF-8 QT_QPA_PLATFORM=offscreen timeout 30 "$app" --virtual-mouse --virtual-mouse-socket "$sock" \
    --data-dir "$data" --no-message-boxes >"$work/app.log" 2>&1 || status=$?
  [ "$status" = 1 ] || fail "mode $open_mode: the program ended with status $status, not 1"
  grep -qF "KOV Glide does not keep your settings in $data: other users can write in it." "$work/app.log" ||
    fail "mode $open_mode: the message does not name the folder and why"
  [ -z "$(ls -A "$data")" ] || fail "mode $open_mode: files were written there: $(ls -A "$data")"
  [ "$(mode "$data")" = "$open_mode" ] || fail "mode $open_mode: the folder's mode was changed"
done

start_xvfb 1024x768x24

# ---- A read-only config.ini; --profile answered with what came of it ----------------------------
data="$work/ro"
start_app
chmod 444 "$data/config.ini"
cp "$data/config.ini" "$work/ro.before"
main dpi1_1200
main save
wait_for 5 grep -q "Profile 1 was not saved: the file is read-only" "$work/app.log" ||
  fail "the refused save was not told"
cmp -s "$data/config.ini" "$work/ro.before" || fail "the read-only config.ini was replaced"
[ "$(mode "$data/config.ini")" = 444 ] || fail "config.ini is no longer read-only: $(mode "$data/config.ini")"

second_start --data-dir "$data" --profile 2
[ "$second_status" = 1 ] || fail "--profile 2 with an unwritable config.ini ended with status $second_status"
grep -qF "kov-glide: profile 2: Applied, but the settings file was not written: the file is read-only" \
  "$work/second.log" || fail "--profile 2 did not say what failed: $(cat "$work/second.log")"
cmp -s "$data/config.ini" "$work/ro.before" || fail "--profile 2 replaced the read-only config.ini"

chmod 644 "$data/config.ini"
second_start --data-dir "$data" --profile 3
[ "$second_status" = 0 ] || fail "--profile 3 ended with status $second_status: $(cat "$work/second.log")"
[ "$(ini_value "$data/config.ini" Init CurConfig)" = 3 ] || fail "--profile 3 did not make configuration 3 current"

vm fail-sends "$(apply_report_count)" >/dev/null
second_start --data-dir "$data" --profile 4
[ "$second_status" = 1 ] || fail "--profile 4 on a mouse that refused every report ended with status $second_status"
grep -q "^kov-glide: profile 4: " "$work/second.log" || fail "--profile 4 did not say what failed"
end_app

# ---- A config.ini that is a link ----------------------------------------------------------------
data="$work/linked"
mkdir "$data" "$work/elsewhere"
cp "$res/config.ini" "$work/elsewhere/config.ini"
ln -s ../elsewhere/config.ini "$data/config.ini"
start_app
main dpi1_1200
main save
wait_for 5 grep -q '^DPI_SET0=1' "$work/elsewhere/config.ini" || fail "Save profile did not reach the link's target"
[ -L "$data/config.ini" ] || fail "the link config.ini was replaced by a file"
for left in "$data"/config.ini.tmp* "$work/elsewhere"/config.ini.tmp*; do
  [ ! -e "$left" ] || fail "a temporary was left: $left"
done
end_app

# ---- One folder, two spellings: one tool ---------------------------------------------------------
data="$work/real"
ln -s real "$work/alias"
PLATFORM=offscreen start_app
second_start --data-dir "$work/alias" --profile 2 -platform offscreen
[ "$second_status" = 0 ] ||
  fail "a start through a link to the folder ended with status $second_status: $(cat "$work/second.log")"
[ "$(ini_value "$data/config.ini" Init CurConfig)" = 2 ] ||
  fail "the running tool did not take --profile 2 given through the link"
mkdir "$work/bound"
if mount --bind "$data" "$work/bound" 2>/dev/null; then
  on_exit 'umount -l "$work/bound"'
  second_start --data-dir "$work/bound" --profile 3 -platform offscreen --no-message-boxes
  [ "$second_status" = 0 ] ||
    fail "a start through a bind mount of the folder ended with status $second_status: $(cat "$work/second.log")"
  [ "$(ini_value "$data/config.ini" Init CurConfig)" = 3 ] ||
    fail "the running tool did not take --profile 3 given through the bind mount"
else
  echo "note: no bind mount can be made here (root only): that spelling is not tried"
fi
end_app

export HOME="$work/home"
unset XDG_CONFIG_HOME
data="$HOME/.config/kov-glide"
vm clear >/dev/null 2>&1 || true
LANG=C.UTF-8 QT_QPA_PLATFORM=offscreen "$app" --virtual-mouse --virtual-mouse-socket "$sock" --no-message-boxes \
  >"$work/app.log" 2>&1 &
app_pid=$!
wait_for 30 applied || fail "the apply step did not reach the virtual mouse (default folder)"
second_start --data-dir "$HOME/.config/../.config/kov-glide" --profile 5 -platform offscreen
[ "$second_status" = 0 ] ||
  fail "a start naming the default folder ended with status $second_status: $(cat "$work/second.log")"
[ "$(ini_value "$data/config.ini" Init CurConfig)" = 5 ] || fail "the running tool did not take --profile 5"
end_app
echo "PASS"
