#!/usr/bin/env bash
# The command line as a user or a script meets it, with no display at all: --help and --version
# answer, a bad option gets the usage line and status 2, a start without an X display says so in
# one line and ends with status 1 (never Qt's abort).
#
# usage: command_line_test.sh KOV_GLIDE VERSION
set -uo pipefail
app=$1 version=$2
failures=0

# case NAME EXPECTED_STATUS EXPECTED_OUTPUT_LINE -- COMMAND...: runs COMMAND without a display.
check() {
  local name=$1 want_status=$2 want_line=$3; shift 4
  local out status
  out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$@" 2>&1)
  status=$?
  if [ "$status" -ne "$want_status" ] || ! grep -qxF -- "$want_line" <<<"$out"; then
    echo "FAIL: $name: status $status (want $want_status), output:"
    sed 's/^/    /' <<<"$out"
    failures=$((failures + 1))
  else
    echo "ok: $name"
  fi
}

usage=$("$app" --help | head -1)
check "--help"              0 "$usage" -- "$app" --help
check "-h"                  0 "Exit status:" -- "$app" -h
check "--help option value" 0 "  --virtual-mouse-socket PATH  control socket of the virtual mouse" -- "$app" --help
check "--version"           0 "kov-glide $version" -- "$app" --version
check "unknown option"      2 "$usage" -- "$app" --frobnicate
check "unknown option said" 2 "kov-glide: unknown option '--frobnicate'" -- "$app" --frobnicate
check "--profile 7"         2 "kov-glide: --profile takes a number from 1 to 5, not '7'" -- "$app" --profile 7
check "--profile no value"  2 "kov-glide: --profile needs a number from 1 to 5" -- "$app" --profile
check "--data-dir no value" 2 "kov-glide: --data-dir needs a folder" -- "$app" --data-dir
check "flag with a value"   2 "kov-glide: --hidden takes no value" -- "$app" --hidden=yes
check "no DISPLAY"          1 "kov-glide: no X display: DISPLAY is not set" -- "$app" --virtual-mouse
check "unreachable DISPLAY" 1 "kov-glide: no X display: cannot open display ':987'" -- env DISPLAY=:987 "$app" --virtual-mouse

[ "$failures" -eq 0 ] || { echo "$failures case(s) failed"; exit 1; }
