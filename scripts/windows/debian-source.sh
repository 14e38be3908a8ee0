#!/usr/bin/env bash
# Fetches and unpacks the upstream source of a Debian source package, without touching the
# machine's apt configuration: the deb-src lines come from the machine's own deb lines (in a
# private apt state folder), and only the upstream tarball is unpacked (no patches applied).
#
# usage: scripts/windows/debian-source.sh PACKAGE VERSION DEST   (VERSION: the Debian version)
#   DEST/PACKAGE-VERSION/ holds the unpacked source afterwards; nothing is done when it exists.
set -euo pipefail

package=$1 version=$2 dest=$3
target="$dest/$package-$version"
[ -d "$target" ] && exit 0
mkdir -p "$dest"
work=$(mktemp -d "$dest/.fetch-$package.XXXXXX")
trap 'rm -rf "$work"' EXIT

mkdir -p "$work/sources.list.d" "$work/lists/partial" "$work/cache/archives/partial" "$work/download"
# deb-src twins of the machine's deb sources, both formats (deb822 *.sources and one-line *.list).
for f in /etc/apt/sources.list.d/*.sources; do
  [ -f "$f" ] && sed 's/^Types:.*/Types: deb-src/' "$f" >"$work/sources.list.d/$(basename "$f")"
done
for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
  [ -f "$f" ] && sed -n 's/^[[:space:]]*deb[[:space:]]/deb-src /p' "$f" >>"$work/sources.list.d/from-lists.list"
done
apt_opts=(-o "Dir::Etc::SourceList=/dev/null" -o "Dir::Etc::SourceParts=$work/sources.list.d"
  -o "Dir::State::Lists=$work/lists" -o "Dir::Cache=$work/cache" -o "Debug::NoLocking=1" -o "APT::Sandbox::User=$(id -un)")
echo "debian-source: reading the source indexes for $package $version"
# A third-party repository without sources fails its part of the update; Debian's parts are
# what matters, so the download below decides.
apt-get "${apt_opts[@]}" -q update >"$work/update.log" 2>&1 || true
(cd "$work/download" && apt-get "${apt_opts[@]}" -q source --download-only "$package=$version") || {
  echo "debian-source: cannot download the source of $package $version (log: apt-get update)" >&2
  cat "$work/update.log" >&2
  exit 1
}
orig=$(find "$work/download" -maxdepth 1 -name "${package}_*.orig.tar.*" | head -1)
[ -n "$orig" ] || { echo "debian-source: no upstream tarball for $package" >&2; exit 1; }
mkdir -p "$work/unpack"
tar -xf "$orig" -C "$work/unpack"
top=$(find "$work/unpack" -mindepth 1 -maxdepth 1 -type d | head -1)
[ -n "$top" ] || { echo "debian-source: empty upstream tarball $orig" >&2; exit 1; }
mv "$top" "$target"
echo "debian-source: $package $version in $target"
