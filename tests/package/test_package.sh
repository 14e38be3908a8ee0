#!/usr/bin/env bash
# The Debian package as a distribution and a user meet it. scripts/package.sh builds it; its
# file list is the expected one (and every skin file); every validator passes: dpkg-deb,
# lintian (no error, no warning, no hardening tag), desktop-file-validate, appstreamcli, systemd-analyze verify,
# mandoc. Then the program runs from the package's files alone, extracted into a scratch root:
# under Xvfb with a tray, with a fresh HOME, `usr/bin/kov-glide --virtual-mouse --hidden` seeds
# the user folder from the extracted data, applies, shows no window and the
# tray icon; a second start with --hidden changes nothing; `usr/bin/kov-glide --profile 3` has the
# running tool apply configuration 3; a plain second start shows the window; unplugging ends it.
# Without a tray, --hidden starts minimised; --profile 4 with no tool running starts one that applies it.
#
# usage: tests/package/test_package.sh [BUILD_DIR]     (about 20 s after the main build, on a busy 2-core machine)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../.." && pwd)
build=$(realpath -m "${1:-$repo/build}")

# shellcheck source=SCRIPTDIR/../e2e_common.sh
. "$repo/tests/e2e_common.sh"
trayer_pid=''
on_exit 'end_processes "$trayer_pid"'
needs_tools dpkg-deb lintian desktop-file-validate appstreamcli systemd-analyze mandoc Xvfb trayer xdotool

deb=$("$repo/scripts/package.sh" "$build" | tail -1)
[ -f "$deb" ] || fail "package.sh did not end with the path of a .deb: $deb"
echo "package: $deb ($(du -k "$deb" | cut -f1) KiB)"
root=$work/root
dpkg-deb -x "$deb" "$root"
app=$root/usr/bin/kov-glide
app_id=io.github.kov_glide.KovGlide

# ---- What the package holds ------------------------------------------------------------------
expected=$( { cat "$here/expected_files.txt"; (cd "$repo/res" && find skins -type f | sed 's|^|/usr/share/kov-glide/|'); } | sort)
actual=$(dpkg-deb -c "$deb" | grep -v '^d' | sed -E 's/^([^ ]+ +){5}\.//' | sort)
[ "$actual" = "$expected" ] || fail "file list differs from the expected one:
$(diff <(echo "$expected") <(echo "$actual") || true)"

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Version)" = "$("$app" --version | sed 's/^kov-glide //')" ] || fail "the package's version is not the program's"
for lib in libqt6widgets6 libhidapi-hidraw0 libudev1 libx11-6; do
  field Depends | grep -q "\\b$lib\\b" || fail "Depends lacks $lib: $(field Depends)"
done
# Beyond the libraries: a font that has the Chinese interface's glyphs, Qt's dialogs translated.
for need in 'fonts-wqy-zenhei | fonts-noto-cjk' qt6-translations-l10n; do
  field Depends | tr ',' '\n' | sed 's/^ *//' | grep -qxF "$need" || fail "Depends lacks $need: $(field Depends)"
done

# ---- Validators: each runs, all are reported, then the test fails if any did ------------------
failures=0
check() {  # check NAME COMMAND...: passes when the command succeeds and prints nothing else
  local name=$1; shift
  local out status=0
  out=$("$@" 2>&1) || status=$?
  out=$(grep -v '^running with root privileges is not recommended!$' <<<"$out" || true)
  if [ "$status" -ne 0 ] || [ -n "$out" ]; then
    echo "FAIL: $name (status $status)"
    printf '    %s\n' "${out//$'\n'/$'\n'    }"
    failures=$((failures + 1))
  else
    echo "ok: $name"
  fi
}
check "dpkg-deb --info" sh -c "dpkg-deb --info '$deb' >/dev/null"
check "lintian" lintian --fail-on error,warning "$deb"
# Debian's hardening flags reached the programs: lintian's informational tags name any it misses.
hardening_tags() { lintian -I "$deb" 2>&1 | grep -E ' hardening-' || true; }
check "lintian -I: no hardening tags" hardening_tags
check "desktop-file-validate (menu)" desktop-file-validate "$root/usr/share/applications/$app_id.desktop"
check "desktop-file-validate (autostart)" desktop-file-validate "$root/etc/xdg/autostart/$app_id.desktop"
check "appstreamcli validate" sh -c "appstreamcli validate --no-net '$root/usr/share/metainfo/$app_id.metainfo.xml' >/dev/null"

# systemd looks the unit's "kov-glide" up in its fixed search path (/usr/local/bin, /usr/bin …):
# in a mount namespace of its own the extracted usr/bin stands in for /usr/local/bin. Where
# namespaces are not allowed, the same unit names the extracted program by its full path.
unit=$root/usr/lib/systemd/user/kov-glide.service
mkdir -m 700 "$work/run"
verify_unit() {
  export XDG_RUNTIME_DIR=$work/run MANPATH=$root/usr/share/man
  if [ -d /usr/local/bin ] && unshare -m true 2>/dev/null; then
    # shellcheck disable=SC2016  # $1 and $2 are the inner shell's
    unshare -m sh -c 'mount --bind "$1/usr/bin" /usr/local/bin && exec systemd-analyze verify --user "$2"' sh "$root" "$unit"
  else
    sed "s|^ExecStart=kov-glide |ExecStart=$root/usr/bin/kov-glide |" "$unit" > "$work/kov-glide.service"
    systemd-analyze verify --user "$work/kov-glide.service"
  fi
}
check "systemd-analyze verify" verify_unit
for page in kov-glide kov-glide-vmouse; do
  zcat "$root/usr/share/man/man1/$page.1.gz" > "$work/$page.1"
  check "mandoc -T lint $page.1" mandoc -T lint -W warning "$work/$page.1"
done
# Every option of --help is in the man page.
for option in $("$app" --help | grep -o -- '--[a-z-]*' | sort -u); do
  grep -qF -- "${option//-/\\-}" "$work/kov-glide.1" || { echo "FAIL: $option is not in kov-glide.1"; failures=$((failures + 1)); }
done
# And every option's text as --help words it, punctuation and all, in the page as man shows it.
flat() { tr -s ' \n' '  '; }
page=$(mandoc -T ascii -O width=400 "$work/kov-glide.1" | sed 's/.\x08//g' | flat)
"$app" --help | awk '/^Options:/ { on = 1; next } /^$/ { on = 0 } on' \
  | awk '/^  -/ { if (t) print t; sub(/^  -[^ ]*( [A-Z]+)?(, -[^ ]*)*  +/, ""); t = $0; next } { sub(/^ +/, ""); t = t " " $0 } END { print t }' \
  >"$work/help-texts"
while read -r text; do
  grep -qF -- "$text" <<<"$page" || { echo "FAIL: kov-glide.1 does not say \"$text\""; failures=$((failures + 1)); }
done <"$work/help-texts"
for n in 1 2 3 4 5; do
  grep -qx "Exec=kov-glide --profile $n" "$root/usr/share/applications/$app_id.desktop" \
    || { echo "FAIL: the desktop entry has no action for profile $n"; failures=$((failures + 1)); }
done
[ "$failures" -eq 0 ] || fail "$failures check(s) of the package failed"

# ---- The extracted program, started in the background as the user unit starts it -------------
start_xvfb 1024x768x24
trayer --edge bottom --align right --widthtype pixel --width 60 --height 24 >/dev/null 2>&1 &
trayer_pid=$!
home=$work/home
mkdir -p "$home"
export HOME=$home XDG_RUNTIME_DIR=$work/run QT_QPA_PLATFORM=xcb LANG=C.UTF-8
unset XDG_CONFIG_HOME XDG_DATA_HOME
vmouse=$root/usr/bin/kov-glide-vmouse
title="Orvel Q512R Gaming Mouse Driver"
window_visible() { xdotool search --onlyvisible --name "^$title\$" >/dev/null 2>&1; }

"$app" --virtual-mouse --virtual-mouse-socket "$sock" --hidden >"$work/app.log" 2>&1 &
app_pid=$!
wait_for 30 applied || fail "the start-up apply did not reach the virtual mouse"
wait_for 10 tray_icon || fail "no tray icon"
! window_visible || fail "--hidden showed the window"

user=$home/.config/kov-glide
for f in config.ini Macro_EN.dat Macro_CN.dat constMacro.dat; do
  [ -f "$user/$f" ] || fail "$f was not seeded into $user"
done
for f in Macro_EN.dat Macro_CN.dat constMacro.dat; do
  cmp -s "$root/usr/share/kov-glide/$f" "$user/$f" || fail "$f is not the extracted package's copy"
done
[ "$(ini_value "$user/config.ini" Init CurConfig)" = 1 ] || fail "the start did not keep configuration 1"
vm state | grep -qx 'dpi_level=0' || fail "configuration 1's DPI level was not applied: $(vm state)"

# A second background start (the autostart entry at login, the unit at the next plug): nothing.
vm clear >/dev/null
timeout 20 "$app" --hidden || fail "a second start with --hidden ended with status $?"
sleep 0.5
[ "$(reports | wc -l)" = 0 ] || fail "a second --hidden start sent reports: $(reports)"
! window_visible || fail "a second --hidden start showed the window"

# --profile 3: the running tool selects configuration 3 and applies it, as its Apply does.
timeout 20 "$app" --profile 3 || fail "--profile 3 ended with status $?"
wait_for 10 applied || fail "--profile 3 did not apply: $(reports)"
[ "$(ini_value "$user/config.ini" Init CurConfig)" = 3 ] || fail "--profile 3 did not make configuration 3 current"
[ "$(ini_value "$user/config.ini" Config6 K3)" = "$(ini_value "$user/config.ini" Config3 K3)" ] \
  || fail "the last applied configuration is not configuration 3"
vm state | grep -qx 'dpi_level=1' || fail "configuration 3's DPI level did not reach the mouse: $(vm state)"
! window_visible || fail "--profile showed the window"

# A plain second start (the menu entry) brings the window up.
timeout 20 "$app" || fail "a second start ended with status $?"
wait_for 10 window_visible || fail "a second start did not show the window"

vm unplug >/dev/null
status=0
wait "$app_pid" || status=$?
app_pid=''
[ "$status" = 0 ] || fail "the tool ended with status $status after the mouse was unplugged"

# Without a tray (GNOME without an extension) --hidden starts minimised: still reachable. With
# --profile 4 and no tool running, the new tool applies configuration 4 after its start-up apply.
kill "$trayer_pid"
trayer_pid=''
sock=$work/vm2.sock
"$app" --virtual-mouse --virtual-mouse-socket "$sock" --hidden --profile 4 --data-dir "$work/data2" >"$work/app.log" 2>&1 &
app_pid=$!
wait_for 30 report_count_at_least $((2 * $(apply_report_count))) || fail "the start-up apply and --profile 4 did not reach the virtual mouse"
[ "$(ini_value "$work/data2/config.ini" Init CurConfig)" = 4 ] || fail "--profile 4 at start-up did not make configuration 4 current"
wid=$(xdotool search --name "^$title\$" | head -1) || fail "no window without a tray"
if ! xprop -id "$wid" WM_HINTS | grep -q 'Initial state is Iconic' || ! xprop -id "$wid" _NET_WM_STATE | grep -q HIDDEN; then
  fail "--hidden without a tray did not start minimised: $(xprop -id "$wid" WM_HINTS _NET_WM_STATE)"
fi
vm unplug >/dev/null
wait "$app_pid" || fail "the tool without a tray ended with status $?"
app_pid=''
echo "PASS"
