#!/usr/bin/env bash
# Cross-builds KOV Glide for 64-bit Windows with MinGW-w64 and Qt for MinGW (both from
# scripts/setup.sh --for windows) into build-windows/:
#   build-windows/program/   the program folder: kov-glide.exe, kov-glide-vmouse.exe, Qt's DLLs
#                            and plugins, the MinGW runtime, res/ (run it from there)
#   build-windows/bin/       every executable of the build, the tests' too
# usage: scripts/build-windows.sh [--tests] [TARGET...]
#   without targets: the two programs (kov-glide.exe only where the build has it); --tests adds
#   the test executables that scripts/test.sh runs under Wine.
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck source=windows/paths.sh
. scripts/windows/paths.sh

with_tests=0
targets=()
for arg in "$@"; do
  case "$arg" in
    --tests) with_tests=1 ;;
    -*) echo "usage: scripts/build-windows.sh [--tests] [TARGET...]" >&2; exit 2 ;;
    *) targets+=("$arg") ;;
  esac
done

kov_have_qt_mingw || { echo "build-windows: no Qt for MinGW in $KOV_QT_MINGW_DIR (scripts/setup.sh --for windows)" >&2; exit 1; }
[ -f "$KOV_HIDAPI_DIR/windows/hid.c" ] || scripts/windows/debian-source.sh hidapi "$KOV_HIDAPI_DEBIAN_VERSION" "$(dirname "$KOV_HIDAPI_DIR")"

build=build-windows
launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/mingw64-posix.cmake" \
  -DCMAKE_PREFIX_PATH="$KOV_QT_MINGW_DIR" -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
  -DCMAKE_RUNTIME_OUTPUT_DIRECTORY="$PWD/$build/bin" -DKOV_HIDAPI_SOURCE="$KOV_HIDAPI_DIR" "${launcher[@]}" >/dev/null

all_targets=$(ninja -C "$build" -t targets all 2>/dev/null | cut -d: -f1)
has_target() { grep -qx "$1" <<<"$all_targets"; }
if [ ${#targets[@]} -eq 0 ]; then
  targets=(kov-glide-vmouse)
  has_target kov-glide && targets+=(kov-glide)
fi
if [ "$with_tests" -eq 1 ]; then
  for t in kov_core_tests kov_device_tests kov_macros_editor_tests kov_ui_core_tests kov_windows_tests \
    kov_pickers_tests kov_window_tests kov_macro_page_tests; do
    has_target "$t" && targets+=("$t")
  done
fi
echo "build-windows: building ${targets[*]}"
cmake --build "$build" -j "$(nproc 2>/dev/null || echo 2)" --target "${targets[@]}"

# The program folder: what the programs need beside them and nothing else.
program=$build/program
rm -rf "$program"
mkdir -p "$program/plugins/platforms" "$program/plugins/styles" "$program/plugins/imageformats" "$program/translations"
for exe in kov-glide.exe kov-glide-vmouse.exe; do
  [ -f "$build/bin/$exe" ] && cp "$build/bin/$exe" "$program/"
done
for dll in Qt6Core Qt6Gui Qt6Widgets Qt6Network; do cp "$KOV_QT_MINGW_DIR/bin/$dll.dll" "$program/"; done
cp "$KOV_QT_MINGW_DIR/plugins/platforms/qwindows.dll" "$program/plugins/platforms/"
cp "$KOV_QT_MINGW_DIR/plugins/styles/qwindowsvistastyle.dll" "$program/plugins/styles/"
# The skin's pictures are JPEG; BMP and PNG are built into Qt.
cp "$KOV_QT_MINGW_DIR/plugins/imageformats/qjpeg.dll" "$program/plugins/imageformats/"
for dll in libstdc++-6.dll libgcc_s_seh-1.dll libssp-0.dll libwinpthread-1.dll; do
  for dir in "${KOV_MINGW_DLL_DIRS[@]}"; do
    if [ -f "$dir/$dll" ]; then cp "$dir/$dll" "$program/"; break; fi
  done
done
# Qt's own texts in Chinese (file dialogs, message boxes): .qm files are the same on every platform.
for qm in /usr/share/qt6/translations/qtbase_zh_CN.qm; do [ -f "$qm" ] && cp "$qm" "$program/translations/"; done
printf '[Paths]\nPrefix = .\nPlugins = plugins\nTranslations = translations\n' >"$program/qt.conf"
rm -rf "$program/res"
cp -r res "$program/res"
rm -rf "$program/res/linux"
# The folder ships: no debug symbols (the programs in bin/ keep theirs).
find "$program" \( -name '*.exe' -o -name '*.dll' \) -exec x86_64-w64-mingw32-strip --strip-unneeded {} +
echo "build-windows: program folder $program ($(du -sh "$program" | cut -f1))"
