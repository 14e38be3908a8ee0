#!/usr/bin/env bash
# Builds the Debian package of KOV Glide: builds the programs (in build/, configured here when
# it is not yet), installs them with `cmake --install` into a staging root, adds the Debian
# files (control with the shared-library dependencies dpkg-shlibdeps finds, maintainer
# scripts, copyright, changelog, md5sums), and packs it with dpkg-deb.
# The last line of the output is the path of the .deb.
#
# usage: scripts/package.sh [BUILD_DIR]
# Needs dpkg-dev (dpkg-shlibdeps) besides the build's own packages: scripts/setup.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath -m "${1:-build}")
jobs=$(nproc 2>/dev/null || echo 2)
umask 022

# The same build as scripts/test.sh's, so that CI packages what it tested. RelWithDebInfo is
# -O2 -g, as Debian builds; the debug information is stripped on install.
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
cmake --build "$build" -j "$jobs" --target kov-glide kov-glide-vmouse kov_man_pages
# KOV_VERSION, KOV_RELEASE_DATE, KOV_APP_ID, KOV_PACKAGE_MAINTAINER
# shellcheck source=/dev/null
. "$build/packaging/package.env"

# The staging root sits where dpkg-shlibdeps expects a package's files: debian/PACKAGE.
out=$build/deb
root=$out/debian/kov-glide
rm -rf "$out/debian"
mkdir -p "$root"
DESTDIR=$root cmake --install "$build" --prefix /usr --strip >/dev/null
# As dh_strip does: the compiler's notes are of no use in the package either.
strip --remove-section=.comment --remove-section=.note "$root"/usr/bin/*

# What Debian asks of every package: compressed man pages and changelog (without timestamps, so
# that the package is the same each time), the licence in machine-readable form.
gzip -9n "$root"/usr/share/man/man1/*.1
doc=$root/usr/share/doc/kov-glide
mkdir -p "$doc"
install -m 644 packaging/debian/copyright "$doc/copyright"
fill() {  # fill TEMPLATE: the template with this package's facts
  sed -e "s|@VERSION@|$KOV_VERSION|g" -e "s|@ARCH@|$arch|g" -e "s|@MAINTAINER@|$KOV_PACKAGE_MAINTAINER|g" \
      -e "s|@DATE@|$(date -R -u -d "$KOV_RELEASE_DATE 12:00")|g" \
      -e "s|@DEPENDS@|${depends//|/\\|}|g" -e "s|@INSTALLED_SIZE@|$installed_size|g" "$1"
}
arch=$(dpkg --print-architecture)
depends='' installed_size=''
fill packaging/debian/changelog.in | gzip -9n > "$doc/changelog.gz"

# Dependencies: the packages that hold the shared libraries the programs load. dpkg-shlibdeps
# reads debian/control of a source tree (a minimal one beside the staging root does) and knows
# the package's root by its DEBIAN folder.
mkdir -p "$root/DEBIAN"
printf 'Source: kov-glide\n\nPackage: kov-glide\nArchitecture: any\n' > "$out/debian/control"
depends=$(cd "$out" && dpkg-shlibdeps -O debian/kov-glide/usr/bin/kov-glide debian/kov-glide/usr/bin/kov-glide-vmouse \
            | sed -n 's/^shlibs:Depends=//p')
[ -n "$depends" ] || { echo "package.sh: dpkg-shlibdeps found no dependencies" >&2; exit 1; }
# What the interface needs beyond the libraries: a font with Chinese glyphs (without one the
# Chinese interface shows boxes) and Qt's translations of its own dialogs.
depends="$depends, fonts-wqy-zenhei | fonts-noto-cjk, qt6-translations-l10n"

(cd "$root" && find etc usr -type f -print0 | sort -z | xargs -0 md5sum) > "$root/DEBIAN/md5sums"
(cd "$root" && find etc -type f | sed 's|^|/|') > "$root/DEBIAN/conffiles"
installed_size=$(du -sk --exclude=DEBIAN "$root" | cut -f1)
fill packaging/debian/control.in > "$root/DEBIAN/control"
for script in postinst postrm; do
  # The shared function replaces the #RETRIGGER_MOUSE# line.
  sed -e '/^#RETRIGGER_MOUSE#$/{r packaging/debian/retrigger-mouse.sh' -e 'd}' "packaging/debian/$script" \
    > "$root/DEBIAN/$script"
  chmod 755 "$root/DEBIAN/$script"
done
chmod 644 "$root/DEBIAN/control" "$root/DEBIAN/md5sums" "$root/DEBIAN/conffiles"

deb=$out/kov-glide_${KOV_VERSION}_${arch}.deb
dpkg-deb --root-owner-group -Zxz --build "$root" "$deb" >/dev/null
echo "package.sh: $(du -h "$deb" | cut -f1) for kov-glide $KOV_VERSION ($arch), depends on: $depends"
echo "$deb"
