#!/usr/bin/env bash
# The real program on the virtual mouse never sends a value that was not read from the file:
#  - a profile section cut short (its keys after a stray "[[[]]]" line lost): the start-up
#    sends exactly what the factory profile sends, the section is written back whole, and the
#    file as it was is kept aside;
#  - --profile N for a section the file does not have: profile N's factory values are applied,
#    saved, and the user told in the file's language (Chinese here);
#  - values beyond a byte (DPI_SET0=257, LED_STATUS=256, WHEEL_SPEED=-247) are read whole: the
#    nearest settable values are sent, said and saved, never what their low byte would be.
#
# usage: e2e_settings_values.sh KOV_GLIDE KOV_GLIDE_VMOUSE RES_FOLDER
set -euo pipefail
app=$1 vmouse=$2 res=$3
here=$(cd "$(dirname "$0")/.." && pwd)

# shellcheck source=../e2e_common.sh
. "$here/e2e_common.sh"

# run_app [OPTION...]: the program offscreen on the user's folder $data, messages in app.log.
run_app() {
  LANG=C.UTF-8 QT_QPA_PLATFORM=offscreen "$app" --virtual-mouse --virtual-mouse-socket "$sock" --data-dir "$data" \
    --no-message-boxes "$@" >"$work/app.log" 2>&1 &
  app_pid=$!
}
# The first five bytes of the last apply's reports; later bytes carry what came before.
last_apply() { reports | tail -n "$(apply_report_count)" | cut -d' ' -f1-5; }
count_at_least() { [ "$(reports | wc -l)" -ge "$1" ]; }
section() {  # section FILE NAME: its lines, without blank ones
  awk -v s="[$2]" '/^\[/ { on = ($0 == s) ; next } on && NF' "$1"
}

# ---- A fresh installation's start-up, to compare with -------------------------------------------
data="$work/fresh"
run_app
wait_for 30 started_up || fail "the fresh start-up apply did not reach the virtual mouse"
last_apply >"$work/fresh.apply"
end_app

# ---- [Config1] broken by a stray header line after DPI_SET1 ------------------------------------
data="$work/stray"
mkdir -p "$data"
awk '{ print } /^\[/ { s = ($0 == "[Config1]") } s && /^DPI_SET1=/ { print "[[[]]]" }' "$res/config.ini" >"$data/config.ini"
cp "$data/config.ini" "$work/stray.ini"
run_app
wait_for 30 started_up || fail "stray: the start-up apply did not reach the virtual mouse"
[ "$(last_apply)" = "$(cat "$work/fresh.apply")" ] ||
  fail "stray: the mouse got other values than profile 1's: $(last_apply | tr '\n' '|')"
end_app
[ "$(section "$data/config.ini" Config1)" = "$(section "$res/config.ini" Config1)" ] ||
  fail "stray: [Config1] was not written back whole: $(section "$data/config.ini" Config1 | tr '\n' ' ')"
kept=("$data"/config.ini.damaged-*)
if [ "${#kept[@]}" != 1 ] || [ ! -f "${kept[0]}" ]; then fail "stray: the file was not kept aside"; fi
cmp -s "${kept[0]}" "$work/stray.ini" || fail "stray: the file was not kept as it was"
grep -qF "[Config1] in $data/config.ini lacked DPI_SET_EN1, DPI_SET2" "$work/app.log" ||
  fail "stray: the user was not told which keys"

# ---- --profile 3 without [Config3], in Chinese --------------------------------------------------
data="$work/absent"
mkdir -p "$data"
awk '/^\[/ { drop = ($0 == "[Config3]") } !drop' "$res/config.ini" | sed 's/^VER_SEL=.*/VER_SEL=0/' >"$data/config.ini"
cp "$data/config.ini" "$work/absent.ini"
run_app --profile 3
wait_for 30 count_at_least $((2 * $(apply_report_count) + 2)) || fail "--profile 3 was not applied"
# Profile 3's factory set: volume up, volume down, play/pause; level 1 of levels 0..2; lighting 1.
expected=$'07 10 01 01 00\n07 10 02 02 00\n07 10 03 03 00\n07 10 05 00 00\n07 10 04 00 00\n07 10 06 00 00
07 11 00 00 00\n07 09 41 48 07\n07 09 41 69 07\n07 09 41 7A 07\n07 09 41 BB 07\n07 13 3F 13 07\n07 12 00 06 00'
[ "$(last_apply)" = "$expected" ] || fail "--profile 3 sent $(last_apply | tr '\n' '|')"
end_app
[ "$(section "$data/config.ini" Config3)" = "$(section "$res/config.ini" CfgReset3)" ] ||
  fail "--profile 3: [Config3] does not hold the factory values"
grep -q '^CurConfig=3' "$data/config.ini" || fail "--profile 3: CurConfig was not saved"
kept=("$data"/config.ini.damaged-*)
cmp -s "${kept[0]}" "$work/absent.ini" || fail "--profile 3: the file was not kept as it was"
grep -qF "$data/config.ini 中的 [Config3] 缺少 K0、K1、K2" "$work/app.log" || fail "--profile 3: the user was not told"
# ---- Values beyond a byte: read whole, sent as the nearest settable ones, said and saved -----------
data="$work/wide"
mkdir -p "$data"
awk '/^\[/ { s = ($0 == "[Config1]") } s && /^DPI_SET0=/ { print "DPI_SET0=257"; next }
     s && /^LED_STATUS=/ { print "LED_STATUS=256"; next } s && /^WHEEL_SPEED=/ { print "WHEEL_SPEED=-247"; next }
     /^CurConfig=/ { print "CurConfig=1"; next } { print }' "$res/config.ini" >"$data/config.ini"
run_app
wait_for 30 started_up || fail "wide: the start-up apply did not reach the virtual mouse"
# Level 0 at 3200 DPI (never 1200, the 1 of 257's low byte), lighting mode 3 (never off).
last_apply | sed -n 8p | grep -qx '07 09 40 D8 0F' || fail "wide: DPI level 0 went as $(last_apply | sed -n 8p)"
last_apply | sed -n 12p | grep -qx '07 13 3F 17 0F' || fail "wide: the lighting went as $(last_apply | sed -n 12p)"
end_app
grep -qF "Profile 1 held values KOV Glide cannot set (DPI_SET0, LED_STATUS, WHEEL_SPEED)" "$work/app.log" ||
  fail "wide: the user was not told which keys"
for kv in DPI_SET0=4 LED_STATUS=3 WHEEL_SPEED=0; do
  section "$data/config.ini" Config1 | grep -qx "$kv" || fail "wide: $kv was not saved"
done
echo "PASS"
