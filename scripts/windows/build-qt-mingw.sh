#!/usr/bin/env bash
# Builds Qt for MinGW from Debian's own qt6-base source (the version of the machine's Qt, whose
# host tools it uses) and installs it in TARGET: Core, Gui, Widgets, Network, Test, the windows,
# offscreen and minimal platform plugins, the Windows style and the image-format plugins.
# About 35 minutes and 1 GB of memory on two cores; the progress is said every 5 %.
# usage: scripts/windows/build-qt-mingw.sh TARGET
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=paths.sh
. "$here/paths.sh"
target=$1
qt_debian_version=$(dpkg-query -W -f='${Version}' qt6-base-dev)
case "$qt_debian_version" in
  "$KOV_QT_MINGW_VERSION"+*) ;;
  *) echo "build-qt-mingw: the machine's Qt is $qt_debian_version; its host tools serve only a $KOV_QT_MINGW_VERSION build" >&2
     exit 1 ;;
esac
src_parent=$kov_cache/src
"$here/debian-source.sh" qt6-base "$qt_debian_version" "$src_parent"
source_dir=$src_parent/qt6-base-$qt_debian_version
build_dir=$kov_cache/qt-mingw-build
echo "setup: building Qt $KOV_QT_MINGW_VERSION for MinGW from $source_dir (about 35 minutes on two cores)"

# Two breaks in the source as Debian ships it: the DFSG tarball drops src/3rdparty/wintab
# (tablet events need it), and with Direct2D off qwindows.dll cannot link its DirectWrite 3 font
# database: both features off.
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S "$source_dir" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$here/../../cmake/mingw64-posix.cmake" -DCMAKE_INSTALL_PREFIX="$target" \
  -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
  -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF \
  -DFEATURE_sql=OFF -DFEATURE_printsupport=OFF -DFEATURE_dbus=OFF -DFEATURE_xml=OFF -DFEATURE_concurrent=OFF \
  -DINPUT_opengl=no -DFEATURE_opengl=OFF -DFEATURE_vulkan=OFF \
  -DFEATURE_system_zlib=OFF -DFEATURE_system_png=OFF -DFEATURE_system_jpeg=OFF -DFEATURE_system_freetype=OFF \
  -DFEATURE_system_harfbuzz=OFF -DFEATURE_system_pcre2=OFF -DFEATURE_system_doubleconversion=OFF \
  -DFEATURE_zstd=OFF -DFEATURE_icu=OFF -DFEATURE_openssl=OFF -DFEATURE_direct2d=OFF \
  -DFEATURE_directwrite3=OFF -DFEATURE_tabletevent=OFF "${launcher[@]}" >"$build_dir.configure.log" 2>&1 || {
  echo "build-qt-mingw: configuring failed; the end of $build_dir.configure.log:" >&2
  tail -n 30 "$build_dir.configure.log" >&2
  exit 1
}
# Ninja's "[done/total]" lines, said every 5 %; the whole log stays beside the build.
say_progress() {
  local line next=0 percent
  while IFS= read -r line; do
    [[ $line =~ ^\[([0-9]+)/([0-9]+)\] ]] || continue
    percent=$((BASH_REMATCH[1] * 100 / BASH_REMATCH[2]))
    if [ "$percent" -ge "$next" ]; then
      echo "setup: Qt for MinGW $percent % (${BASH_REMATCH[1]} of ${BASH_REMATCH[2]} steps)"
      next=$((percent + 5))
    fi
  done
}
set +e
cmake --build "$build_dir" -j "$(nproc 2>/dev/null || echo 2)" 2>&1 | tee "$build_dir.build.log" | say_progress
status=${PIPESTATUS[0]}
set -e
[ "$status" -eq 0 ] || { echo "build-qt-mingw: the build failed; see $build_dir.build.log" >&2; exit 1; }
cmake --install "$build_dir" >"$build_dir.install.log"
[ -f "$target/lib/cmake/Qt6/Qt6Config.cmake" ] || { echo "build-qt-mingw: nothing installed in $target" >&2; exit 1; }
rm -rf "$build_dir"
echo "setup: Qt for MinGW in $target"
