# Per-target build settings: warnings everywhere, -Werror in CI, sanitizers on request, and
# Debian's hardening in optimised builds. Nothing here touches global flags, so third-party
# code keeps its own.

# Debian's hardening flags, as dpkg-buildflags gives them with every hardening feature on
# (fortified functions, stack protector, format checks, read-only relocations bound at load):
# the Debian package ships the build that scripts/test.sh tests. Their -O and -g, and the
# prefix map to the source folder, stay the build type's and the tree's own. Only optimised
# builds without sanitizers: fortification needs -O, and the sanitizers check memory themselves.
set(_kov_hardening_default OFF)
if(CMAKE_BUILD_TYPE MATCHES "^(RelWithDebInfo|Release|MinSizeRel)$" AND NOT (KOV_SANITIZE OR KOV_FUZZ OR KOV_TSAN))
  find_program(KOV_DPKG_BUILDFLAGS dpkg-buildflags)
  if(KOV_DPKG_BUILDFLAGS OR WIN32)
    set(_kov_hardening_default ON)
  endif()
endif()
option(KOV_HARDENING "Build with Debian's hardening flags from dpkg-buildflags" ${_kov_hardening_default})
set(KOV_HARDENING_COMPILE_OPTIONS "")
set(KOV_HARDENING_LINK_OPTIONS "")
if(KOV_HARDENING AND WIN32)
  # dpkg-buildflags gives ELF flags (-z relro, -z now break the PE linker). MinGW's own: the
  # stack protector and fortified functions (both from libssp there), and a program loaded at a
  # random 64-bit address with a stack and heap that cannot run code.
  set(KOV_HARDENING_COMPILE_OPTIONS -fstack-protector-strong -D_FORTIFY_SOURCE=2)
  set(KOV_HARDENING_LINK_OPTIONS -fstack-protector-strong -Wl,--dynamicbase -Wl,--nxcompat
                                 -Wl,--high-entropy-va -lssp)
  message(STATUS "Hardening (PE): ${KOV_HARDENING_COMPILE_OPTIONS} ${KOV_HARDENING_LINK_OPTIONS}")
elseif(KOV_HARDENING)
  find_program(KOV_DPKG_BUILDFLAGS dpkg-buildflags REQUIRED)
  foreach(_kind CPPFLAGS CXXFLAGS LDFLAGS)
    execute_process(COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
                            ${KOV_DPKG_BUILDFLAGS} --get ${_kind}
                    OUTPUT_VARIABLE _flags OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    separate_arguments(_flags UNIX_COMMAND "${_flags}")
    list(FILTER _flags EXCLUDE REGEX "^-(O.*|g.*|ffile-prefix-map=.*|fdebug-prefix-map=.*)$")
    if(_kind STREQUAL "LDFLAGS")
      list(APPEND KOV_HARDENING_LINK_OPTIONS ${_flags})
    else()
      list(APPEND KOV_HARDENING_COMPILE_OPTIONS ${_flags})
    endif()
  endforeach()
  list(REMOVE_DUPLICATES KOV_HARDENING_COMPILE_OPTIONS)
  message(STATUS "Hardening: ${KOV_HARDENING_COMPILE_OPTIONS} ${KOV_HARDENING_LINK_OPTIONS}")
endif()

function(kov_target_settings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic)
  if(KOV_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
  # Also when the build type or a sanitizer was changed after the first configure.
  if(KOV_HARDENING AND NOT (KOV_SANITIZE OR KOV_FUZZ OR KOV_TSAN))
    set(_optimised "$<CONFIG:RelWithDebInfo,Release,MinSizeRel>")
    target_compile_options(${target} PRIVATE "$<${_optimised}:${KOV_HARDENING_COMPILE_OPTIONS}>")
    target_link_options(${target} PRIVATE "$<${_optimised}:${KOV_HARDENING_LINK_OPTIONS}>")
  endif()
  if(KOV_FUZZ)
    # Coverage for libFuzzer in every project target; the fuzz executables add the driver.
    target_compile_options(${target} PRIVATE -fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer
                                             -fno-sanitize-recover=undefined)
    target_link_options(${target} PRIVATE -fsanitize=address,undefined)
  endif()
  if(KOV_TSAN)
    target_compile_options(${target} PRIVATE -fsanitize=thread -fno-omit-frame-pointer)
    target_link_options(${target} PRIVATE -fsanitize=thread)
  endif()
  if(KOV_SANITIZE)
    target_compile_options(${target} PRIVATE -fsanitize=address,undefined -fno-omit-frame-pointer
                                             -fno-sanitize-recover=undefined)
    target_link_options(${target} PRIVATE -fsanitize=address,undefined)
  endif()
endfunction()
