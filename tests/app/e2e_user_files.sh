#!/usr/bin/env bash
# Nothing the user made is lost, and the mouse never receives a configuration that was not read:
# the real program on the virtual mouse, its files checked byte for byte.
#  - A config.ini of random bytes, cut after [Init], in UTF-16 without a BOM, or of 20 MB: the
#    mouse receives exactly what a fresh installation sends, the settings file is then exactly
#    a fresh installation's, the damaged file is kept as it was, and the user is told (in the
#    file's own language when it could be read).
#  - Macro_EN.dat and constMacro.dat of random bytes, empty, without [Macros] or with a negative
#    macroNum: each is kept as it was, the shipped copy takes its place, and the user is told.
#  - Under Xvfb, clicked as a person would: a macro recorded (never committed with Set), the
#    language switched and back, the program restarted: the macro is in the file and its button
#    plays it. Restore defaults asks first; cancel changes nothing and sends nothing; confirm
#    brings back the factory set, applies it, and keeps the files as they were beside them.
#
# usage: e2e_user_files.sh KOV_GLIDE KOV_GLIDE_VMOUSE RES_FOLDER [SCREENSHOT_FOLDER]
# With a screenshot folder, the question restore defaults asks is captured there
# (restore-defaults-en.png, as in docs/). Exits 77 (skipped) without Xvfb.
set -euo pipefail
app=$1 vmouse=$2 res=$3 shots=${4:-}
here=$(cd "$(dirname "$0")/.." && pwd)

# shellcheck source=../e2e_common.sh
. "$here/e2e_common.sh"
needs_x_server
needs_tools xdotool xwininfo python3 iconv cmp

# ---- A fresh installation: what the mouse receives, and the settings file after the apply -----
data="$work/fresh"
PLATFORM=offscreen start_app
reports >"$work/fresh.reports"
end_app
cp "$data/config.ini" "$work/fresh.ini"

# ---- Damaged settings files ---------------------------------------------------------------------
# damaged NAME LANGUAGE_TEXT: config.ini is already in $work/NAME.ini; runs the program on it.
damaged() {
  data="$work/$1"
  mkdir -p "$data"
  cp "$work/$1.ini" "$data/config.ini"
  PLATFORM=offscreen start_app
  [ "$(reports)" = "$(cat "$work/fresh.reports")" ] || fail "$1: the mouse got other reports than a fresh installation's"
  end_app
  cmp -s "$data/config.ini" "$work/fresh.ini" || fail "$1: config.ini is not the factory file after the apply"
  local kept=("$data"/config.ini.damaged-*)
  if [ "${#kept[@]}" != 1 ] || [ ! -f "${kept[0]}" ]; then fail "$1: the damaged file was not kept aside"; fi
  cmp -s "${kept[0]}" "$work/$1.ini" || fail "$1: the damaged file was not kept as it was"
  grep -qF "$2" "$work/app.log" || fail "$1: the user was not told ($2)"
  grep -qF "${kept[0]}" "$work/app.log" || fail "$1: the message does not say where the old file is"
}
head -c 4096 /dev/urandom >"$work/random.ini"
# Cut right after [Init] (no [Config1] left), in a Chinese installation.
sed -n '1,/^\[Config1\]/p' "$res/config.ini" | sed '$d; s/^VER_SEL=.*/VER_SEL=0/' >"$work/truncated.ini"
iconv -f UTF-8 -t UTF-16LE "$res/config.ini" >"$work/utf16.ini"
{ cat "$res/config.ini"; head -c $((20 * 1024 * 1024)) /dev/zero | tr '\0' ';'; } >"$work/huge.ini"
damaged random "could not be read (it is damaged)"
damaged truncated "已损坏，无法读取"
damaged utf16 "could not be read (it is damaged)"
damaged huge "could not be read (it is damaged)"

# ---- Damaged macro files: kept aside, the shipped copy in their place, the user told ------------
# damaged_macros NAME: Macro_EN.dat and constMacro.dat are both $work/NAME.dat.
damaged_macros() {
  data="$work/macros-$1"
  mkdir -p "$data"
  cp "$work/$1.dat" "$data/Macro_EN.dat"
  cp "$work/$1.dat" "$data/constMacro.dat"
  PLATFORM=offscreen start_app
  end_app
  local file kept
  for file in Macro_EN.dat constMacro.dat; do
    kept=("$data/$file".damaged-*)
    if [ "${#kept[@]}" != 1 ] || [ ! -f "${kept[0]}" ]; then fail "$1: $file was not kept aside"; fi
    cmp -s "${kept[0]}" "$work/$1.dat" || fail "$1: $file was not kept as it was"
    cmp -s "$data/$file" "$res/$file" || fail "$1: the shipped $file did not take its place"
    grep -qF "The macro file $data/$file could not be read (it is damaged). The file as it was is kept as ${kept[0]}. The shipped macros took its place." "$work/app.log" ||
      fail "$1: the user was not told about $file"
  done
}
head -c 4096 /dev/urandom >"$work/random.dat"
: >"$work/empty.dat"
printf '[Other]\r\nmacroNum=1\r\n' >"$work/no-section.dat"
printf '[Macros]\r\nmacroNum=-3\r\n' >"$work/negative.dat"
for name in random empty no-section negative; do damaged_macros "$name"; done

# ---- Through the window: a recording survives a language switch and a restart -----------------
start_xvfb 1024x768x24
data="$work/user"
mkdir -p "$data"
# Slot 6 (device button 6) plays user macro 7, the one recorded below.
awk '/^\[/ { s = ($0 ~ /^\[Config1\]/) } s && /^K5=/ { $0 = "K5=47" } { print }' "$res/config.ini" >"$data/config.ini"
start_app
cp "$data/Macro_CN.dat" "$work/chinese.dat"
main tab_advanced  # the macro page
edit_box macro_name
xdotool key ctrl+a
xdotool type --delay 20 "Kept"
advanced macro_add  # the seventh macro
advanced record
python3 "$here/ui/macro_page/xtest_keys.py" down:38 sleep:120 up:38 >/dev/null  # A
settle  # the keys recorded
advanced record  # Stop; no Set
main lang_cn
wait_for 5 grep -q '^VER_SEL=0' "$data/config.ini" || fail "the language was not switched"
cmp -s "$data/Macro_CN.dat" "$work/chinese.dat" || fail "the Chinese macro file changed"
main lang_en
wait_for 5 grep -q '^VER_SEL=1' "$data/config.ini" || fail "the language was not switched back"
end_app

start_app
read -r -a fields < <(macro_fields "$data/Macro_EN.dat" 6)
# Virtual key 65 (A) down, then up.
[ "${fields[0]} $(printf '%s\n' "${fields[@]:3}" | cut -d/ -f1,2 | tr '\n' ' ')" = "Kept 65/1 65/2 " ] ||
  fail "the recording is not in the macro file after a restart: ${fields[*]}"
vm clear >/dev/null
vm press 6 >/dev/null
vm release 6 >/dev/null
# A down, A up, then the release of the buttons and of every key that ends each pass.
played() { [ "$(reports | tr '\n' ' ')" = "07 15 04 00 00 00 00 00 07 15 00 00 00 00 00 00 07 16 00 FF 00 00 00 00 07 15 00 00 00 00 00 00 " ]; }
wait_for 10 played || fail "the recorded macro did not play after the restart: $(reports)"

# ---- Restore defaults: asked first ---------------------------------------------------------------
cp "$data/config.ini" "$work/before.ini"
cp "$data/Macro_EN.dat" "$work/before.dat"
vm clear >/dev/null
main restore
wait_for 5 skinned_question || fail "restore defaults did not ask"
[ -z "$shots" ] || import -window root -crop "800x640+$ox+$oy" "$shots/restore-defaults-en.png"
answer_question cancel
sleep 0.5
cmp -s "$data/config.ini" "$work/before.ini" || fail "cancel changed config.ini"
cmp -s "$data/Macro_EN.dat" "$work/before.dat" || fail "cancel changed Macro_EN.dat"
[ ! -e "$data/config.ini.before-restore" ] || fail "cancel made a backup"
[ -z "$(reports)" ] || fail "cancel sent reports: $(reports)"

main restore
wait_for 5 skinned_question || fail "restore defaults did not ask again"
answer_question confirm
wait_for 10 applied || fail "the restored settings were not applied"
# The apply saves while its reports go out: the file may follow the last report.
wait_for 10 cmp -s "$data/config.ini" "$work/fresh.ini" ||
  fail "config.ini is not the factory state after restore defaults"
cmp -s "$data/config.ini.before-restore" "$work/before.ini" || fail "config.ini was not kept as it was"
cmp -s "$data/Macro_EN.dat.before-restore" "$work/before.dat" || fail "Macro_EN.dat was not kept as it was"
in_use() {  # in_use FILE: macroNum and the macros it counts
  awk -F= '{ sub(/\r$/, "") } $1 == "macroNum" { n = $2; print } $1 ~ /^[0-9]+$/ && $1 + 0 < n { print }' "$1"
}
[ "$(in_use "$data/Macro_EN.dat")" = "$(in_use "$res/skins/INI_EN/defMacro.dat")" ] ||
  fail "the user macros are not the default set after restore defaults"
end_app
echo "PASS"
