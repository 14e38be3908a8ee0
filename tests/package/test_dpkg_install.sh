#!/usr/bin/env bash
# Installs the package into this machine with dpkg -i, checks that it is a complete program
# where the system looks for one, and removes it with dpkg -r (and purges its autostart entry).
# It changes the machine, so it runs only on a throwaway CI machine (CI=true); elsewhere it says
# why it skips, with exit status 77. Run tests/package/test_package.sh first: it builds the package.
#
# usage: tests/package/test_dpkg_install.sh [BUILD_DIR]     (about 10 s)
set -euo pipefail
repo=$(cd "$(dirname "$0")/../.." && pwd)
build=$(realpath -m "${1:-$repo/build}")

# shellcheck source=SCRIPTDIR/../e2e_common.sh
. "$repo/tests/e2e_common.sh"
[ "${CI:-}" = true ] || skip "installs into the machine itself; runs only where CI=true (a throwaway machine)"
[ "$(id -u)" -eq 0 ] || skip "dpkg -i needs root"
if dpkg-query -W -f='${Status}' kov-glide 2>/dev/null | grep -q 'install ok installed'; then
  skip "kov-glide is installed on this machine already; it is left as it is"
fi

installed=false
on_exit '! $installed || dpkg --purge kov-glide >/dev/null 2>&1'

debs=("$build"/deb/kov-glide_*.deb)
deb=${debs[0]}
[ -f "$deb" ] || fail "no package under $build/deb (run tests/package/test_package.sh first)"
app_id=io.github.kov_glide.KovGlide

dpkg -i "$deb" >"$work/dpkg.log" 2>&1 || fail "dpkg -i failed: $(cat "$work/dpkg.log")"
installed=true
dpkg-query -W -f='${Status}' kov-glide | grep -q 'install ok installed' || fail "kov-glide is not installed"
[ "$(command -v kov-glide)" = /usr/bin/kov-glide ] || fail "kov-glide is not on PATH"
[ "$(kov-glide --version)" = "kov-glide $(dpkg-query -W -f='${Version}' kov-glide)" ] || fail "version differs"
man -w kov-glide >/dev/null 2>&1 || fail "man kov-glide finds no page"
desktop-file-validate "/usr/share/applications/$app_id.desktop" || fail "installed desktop entry is not valid"
mkdir -m 700 "$work/run"
# Now the unit's "kov-glide" is where systemd looks for it, and its man page where man looks.
out=$(XDG_RUNTIME_DIR=$work/run systemd-analyze verify --user /usr/lib/systemd/user/kov-glide.service 2>&1) \
  || fail "systemd-analyze verify: $out"
[ -z "$out" ] || fail "systemd-analyze verify: $out"
for f in /usr/lib/udev/rules.d/70-kov-glide.rules "/etc/xdg/autostart/$app_id.desktop" \
         "/usr/share/icons/hicolor/scalable/apps/$app_id.svg" "/usr/share/metainfo/$app_id.metainfo.xml"; do
  [ -f "$f" ] || fail "$f is not installed"
done

dpkg -r kov-glide >"$work/dpkg.log" 2>&1 || fail "dpkg -r failed: $(cat "$work/dpkg.log")"
if [ -e /usr/bin/kov-glide ] || [ -e /usr/lib/udev/rules.d/70-kov-glide.rules ]; then fail "dpkg -r left the program behind"; fi
# A removed package keeps its configuration files (the autostart entry) until it is purged.
[ -f "/etc/xdg/autostart/$app_id.desktop" ] || fail "dpkg -r removed the autostart entry, a configuration file"
dpkg --purge kov-glide >"$work/dpkg.log" 2>&1 || fail "dpkg --purge failed: $(cat "$work/dpkg.log")"
installed=false
[ ! -e "/etc/xdg/autostart/$app_id.desktop" ] || fail "dpkg --purge left the autostart entry"
echo "PASS"
