# Stands in for CMake's GoogleTest module in the Windows build (cmake/KovWineTests.cmake puts
# this folder first in CMAKE_MODULE_PATH there): gtest_discover_tests makes one CTest test of
# the executable that runs it as a whole under Wine (tests/windows/run_under_wine.sh). The
# executables cannot run at build time to list their cases, and a Wine start per case would
# cost more than the cases.
include_guard(GLOBAL)

# A test executable under Wine takes far longer than its Linux twin: Wine's start, and every
# case in one run. A limit for the whole executable, never below this.
set(KOV_WINE_TEST_TIMEOUT 600)

# Stands in for GoogleTest's gtest_discover_tests: one test for the executable, with the
# properties the suite gives its cases (labels, environment) and a time limit for the whole run.
function(gtest_discover_tests target)
  # ARGV<n> one by one: a quoted ENVIRONMENT value keeps its semicolons that way.
  set(in_properties FALSE)
  set(key "")
  set(timeout ${KOV_WINE_TEST_TIMEOUT})
  set(labels "")
  set(environment "")
  math(EXPR last "${ARGC} - 1")
  foreach(i RANGE 1 ${last})
    set(word "${ARGV${i}}")
    if(word STREQUAL "PROPERTIES")
      set(in_properties TRUE)
    elseif(NOT in_properties)
      continue()
    elseif(key STREQUAL "")
      set(key "${word}")
      if(key STREQUAL "DISCOVERY_TIMEOUT")
        set(in_properties FALSE)
        set(key "")
      endif()
    else()
      if(key STREQUAL "TIMEOUT" AND word GREATER timeout)
        set(timeout ${word})
      elseif(key STREQUAL "LABELS")
        set(labels "${word}")
      elseif(key STREQUAL "ENVIRONMENT")
        # DISPLAY is the X server's: Wine needs the one the run gives it.
        set(environment "${word}")
        list(FILTER environment EXCLUDE REGEX "^DISPLAY=")
      endif()
      set(key "")
    endif()
  endforeach()
  add_test(NAME ${target}
    COMMAND ${PROJECT_SOURCE_DIR}/tests/windows/run_under_wine.sh ${CMAKE_CURRENT_BINARY_DIR}/${target}-results
            $<TARGET_FILE:${target}>)
  set_tests_properties(${target} PROPERTIES TIMEOUT ${timeout} SKIP_RETURN_CODE 77 LABELS "windows;${labels}")
  if(environment)
    set_tests_properties(${target} PROPERTIES ENVIRONMENT "${environment}")
  endif()
endfunction()
