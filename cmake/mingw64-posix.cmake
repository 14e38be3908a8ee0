# Cross build for 64-bit Windows with Debian's MinGW-w64 (gcc, posix threads: std::thread and
# std::mutex need them). Used by scripts/build-windows.sh; give Qt for MinGW with
# CMAKE_PREFIX_PATH and the machine's own Qt as QT_HOST_PATH (moc, uic and rcc run here).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(KOV_MINGW_PREFIX x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${KOV_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${KOV_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${KOV_MINGW_PREFIX}-windres)
# The MinGW root, and the prefixes given (Qt for MinGW lives outside that root).
set(CMAKE_FIND_ROOT_PATH /usr/${KOV_MINGW_PREFIX} ${CMAKE_PREFIX_PATH})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The machine's pkg-config would answer with its own Linux libraries (hidapi, libudev): point it
# at the MinGW root, where it finds nothing, so that no Linux library can leak into this build.
set(ENV{PKG_CONFIG_LIBDIR} /usr/${KOV_MINGW_PREFIX}/lib/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")
set(ENV{PKG_CONFIG_SYSROOT_DIR} /usr/${KOV_MINGW_PREFIX})
