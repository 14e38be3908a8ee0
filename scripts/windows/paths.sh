# shellcheck shell=bash
# Where the Windows build finds what scripts/setup.sh --for windows made (sourced).
#   KOV_QT_MINGW_DIR  Qt for MinGW: the versioned folder setup makes, else the folder an
#                     earlier setup unpacked by hand (qt-mingw), unless the caller names one
#   KOV_HIDAPI_DIR    hidapi's source (Debian's hidapi source package)
#   KOV_MINGW_RUNTIME the MinGW runtime DLLs' folders (Windows PATH form for WINEPATH)
kov_cache=${XDG_CACHE_HOME:-$HOME/.cache}/kov-glide
KOV_QT_MINGW_VERSION=6.4.2
KOV_HIDAPI_DEBIAN_VERSION=0.13.1-1
if [ -z "${KOV_QT_MINGW_DIR:-}" ]; then
  KOV_QT_MINGW_DIR=$kov_cache/qt-mingw-$KOV_QT_MINGW_VERSION
  [ -f "$KOV_QT_MINGW_DIR/lib/cmake/Qt6/Qt6Config.cmake" ] || [ ! -f "$kov_cache/qt-mingw/lib/cmake/Qt6/Qt6Config.cmake" ] \
    || KOV_QT_MINGW_DIR=$kov_cache/qt-mingw
fi
KOV_HIDAPI_DIR=${KOV_HIDAPI_DIR:-$kov_cache/src/hidapi-$KOV_HIDAPI_DEBIAN_VERSION}
KOV_MINGW_DLL_DIRS=(/usr/x86_64-w64-mingw32/lib /usr/lib/gcc/x86_64-w64-mingw32/12-posix)

# kov_have_qt_mingw: whether Qt for MinGW is there.
kov_have_qt_mingw() { [ -f "$KOV_QT_MINGW_DIR/lib/cmake/Qt6/Qt6Config.cmake" ]; }

# kov_wine_env: WINEPATH (Qt's and MinGW's DLLs), Qt's plugins and a quiet Wine.
kov_wine_env() {
  export WINEPATH="Z:${KOV_QT_MINGW_DIR}/bin;Z:${KOV_MINGW_DLL_DIRS[0]};Z:${KOV_MINGW_DLL_DIRS[1]}"
  export QT_PLUGIN_PATH="Z:${KOV_QT_MINGW_DIR}/plugins"
  export WINEDEBUG=${WINEDEBUG:--all}
  export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
}
