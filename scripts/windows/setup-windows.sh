#!/usr/bin/env bash
# What the Windows build and its tests under Wine need (scripts/setup.sh --for windows):
#  - with apt, what is missing of: the MinGW-w64 toolchain (posix threads), Wine, NSIS, Xvfb and
#    openbox (key presses reach a Wine window only with a window manager), the machine's own Qt
#    (its moc, rcc and uic serve the cross build), GoogleTest's source;
#  - hidapi's source (Debian's hidapi source package: its Windows backend is built with the program);
#  - Qt for MinGW in ${XDG_CACHE_HOME:-~/.cache}/kov-glide/qt-mingw-6.4.2: unpacked from the
#    archive KOV_QT_MINGW_ARCHIVE names when its SHA-256 is the one recorded in qt-mingw.sha256,
#    else built from Debian's qt6-base source (about 35 minutes on two cores, 1 GB of memory).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=paths.sh
. "$here/paths.sh"

PACKAGES=(
  g++-mingw-w64-x86-64-posix mingw-w64 wine nsis xvfb openbox
  cmake ninja-build python3 xz-utils qt6-base-dev libgtest-dev qt6-translations-l10n
)
missing=()
for pkg in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" || missing+=("$pkg")
done
if [ ${#missing[@]} -gt 0 ]; then
  if [ "$(id -u)" -eq 0 ]; then
    SUDO=()
  elif command -v sudo >/dev/null; then
    SUDO=(sudo)
  else
    echo "setup: missing packages (${missing[*]}) and neither root nor sudo to install them" >&2
    exit 1
  fi
  echo "setup: installing ${missing[*]} (about 2 minutes and 350 MB for a first Windows setup)"
  export DEBIAN_FRONTEND=noninteractive
  if ! "${SUDO[@]}" apt-get install -y --no-install-recommends "${missing[@]}"; then
    "${SUDO[@]}" apt-get update
    "${SUDO[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
  fi
fi

"$here/debian-source.sh" hidapi "$KOV_HIDAPI_DEBIAN_VERSION" "$(dirname "$KOV_HIDAPI_DIR")"

if kov_have_qt_mingw; then
  exit 0
fi
target=$kov_cache/qt-mingw-$KOV_QT_MINGW_VERSION
KOV_QT_MINGW_DIR=$target
mkdir -p "$kov_cache"

archive=${KOV_QT_MINGW_ARCHIVE:-}
if [ -n "$archive" ] && [ -f "$archive" ]; then
  expected=$(cut -d' ' -f1 "$here/qt-mingw.sha256")
  actual=$(sha256sum "$archive" | cut -d' ' -f1)
  if [ "$actual" = "$expected" ]; then
    echo "setup: unpacking Qt for MinGW from $archive"
    work=$(mktemp -d "$kov_cache/.qt-unpack.XXXXXX")
    tar -xJf "$archive" -C "$work"
    # The archive holds one folder (qt-mingw/); it becomes the versioned folder.
    top=$(find "$work" -mindepth 1 -maxdepth 1 -type d | head -1)
    rm -rf "$target"
    mv "$top" "$target"
    rm -rf "$work"
    kov_have_qt_mingw && exit 0
    echo "setup: $archive held no Qt for MinGW; building it instead" >&2
  else
    echo "setup: $archive is not the recorded Qt for MinGW (SHA-256 $actual, expected $expected); building it instead" >&2
  fi
elif [ -n "$archive" ]; then
  echo "setup: KOV_QT_MINGW_ARCHIVE names $archive, which does not exist; building Qt for MinGW instead" >&2
fi

exec "$here/build-qt-mingw.sh" "$target"
