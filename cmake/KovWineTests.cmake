# Tests of the Windows build (included by tests/CMakeLists.txt when WIN32): GoogleTest built from
# Debian's own source (/usr/src/googletest, from libgtest-dev) with the MinGW compiler, and each
# test executable a CTest test that runs as a whole under Wine (tests/windows/run_under_wine.sh):
# the executables cannot run here at build time to list their cases, as gtest_discover_tests
# would, and a Wine start per case would cost more than the cases.

set(KOV_GTEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest's source, built for the Windows tests")
if(NOT EXISTS ${KOV_GTEST_SOURCE}/CMakeLists.txt)
  message(FATAL_ERROR "No GoogleTest source at ${KOV_GTEST_SOURCE}: apt-get install libgtest-dev")
endif()
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(gtest_force_shared_crt ON CACHE BOOL "" FORCE)
add_subdirectory(${KOV_GTEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
if(NOT TARGET GTest::gtest)  # GoogleTest 1.11 and later make these themselves
  add_library(GTest::gtest ALIAS gtest)
  add_library(GTest::gtest_main ALIAS gtest_main)
endif()

# include(GoogleTest) in the test folders finds cmake/wine/GoogleTest.cmake first.
list(PREPEND CMAKE_MODULE_PATH ${CMAKE_CURRENT_LIST_DIR}/wine)
include(GoogleTest)
