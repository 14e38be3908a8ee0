# Every test has a time limit that CTest applies, and every test property is one CTest knows:
# set_tests_properties takes any name silently, so a misspelt TIMEOUT leaves a test that can hang
# for as long as CI lets it. Reads the CMakeLists.txt files below a folder as text:
#  - each name given after PROPERTIES (set_tests_properties, gtest_discover_tests) or PROPERTY
#    (set_property(TEST ...)) must be a test property of CTest;
#  - each gtest_discover_tests call sets TIMEOUT among its PROPERTIES;
#  - each add_test(NAME x ...) has a set_tests_properties or set_property call that gives x a
#    TIMEOUT.
#
# Included by tests/CMakeLists.txt, which then fails the configure step; or, on fixtures:
#   cmake -DROOT=folder -P CheckTestProperties.cmake   (exit status 1 and the faults on stderr)

cmake_policy(VERSION 3.25)

# CTest's test properties (cmake --help-property-list, the part "Properties on Tests", up to
# CMake 3.31).
set(KOV_CTEST_PROPERTIES
  ATTACHED_FILES ATTACHED_FILES_ON_FAIL COST DEPENDS DISABLED ENVIRONMENT ENVIRONMENT_MODIFICATION
  FAIL_REGULAR_EXPRESSION FIXTURES_CLEANUP FIXTURES_REQUIRED FIXTURES_SETUP LABELS MEASUREMENT
  PASS_REGULAR_EXPRESSION PROCESSOR_AFFINITY PROCESSORS REQUIRED_FILES RESOURCE_GROUPS
  RESOURCE_LOCK RUN_SERIAL SKIP_REGULAR_EXPRESSION SKIP_RETURN_CODE TIMEOUT TIMEOUT_AFTER_MATCH
  TIMEOUT_SIGNAL_GRACE_PERIOD TIMEOUT_SIGNAL_NAME WILL_FAIL WORKING_DIRECTORY)
# The words that end the PROPERTIES list of gtest_discover_tests.
set(KOV_GTEST_DISCOVER_KEYWORDS
  EXTRA_ARGS WORKING_DIRECTORY TEST_PREFIX TEST_SUFFIX TEST_FILTER NO_PRETTY_TYPES NO_PRETTY_VALUES
  TEST_LIST DISCOVERY_TIMEOUT XML_OUTPUT_DIR DISCOVERY_MODE DISCOVERY_EXTRA_ARGS)

# kov_call_arguments(CONTENT COMMAND OUT): the argument lists of every call of COMMAND in the
# CMake text CONTENT, one element each, words separated by "|" (quoted strings become "Q").
function(kov_call_arguments content command out)
  string(REGEX MATCHALL "(^|[^a-z_])${command}[ \t]*\\([^)]*\\)" calls "${content}")
  set(result "")
  foreach(call IN LISTS calls)
    string(REGEX REPLACE "^.*${command}[ \t]*\\(" "" call "${call}")
    string(REGEX REPLACE "\\)$" "" call "${call}")
    string(STRIP "${call}" call)
    string(REGEX REPLACE "[ \t\n]+" "|" call "${call}")
    list(APPEND result "${call}")
  endforeach()
  set(${out} "${result}" PARENT_SCOPE)
endfunction()

# kov_check_test_properties(ROOT): every fault found below ROOT, as a message of FATAL_ERROR.
function(kov_check_test_properties root)
  file(GLOB_RECURSE files "${root}/CMakeLists.txt")
  set(faults "")
  set(added "")
  set(limited "")
  foreach(file IN LISTS files)
    file(READ "${file}" content)
    file(RELATIVE_PATH where "${root}" "${file}")
    # Out of the way of the word split: quoted strings (they may hold blanks, parentheses and
    # semicolons), comments, and the semicolons and brackets left.
    string(REGEX REPLACE "\"([^\"\\\\]|\\\\.)*\"" "Q" content "${content}")
    string(REGEX REPLACE "#[^\n]*" "" content "${content}")
    string(REPLACE ";" " " content "${content}")
    string(REPLACE "[" "{" content "${content}")
    string(REPLACE "]" "}" content "${content}")

    kov_call_arguments("${content}" add_test calls)
    foreach(call IN LISTS calls)
      string(REPLACE "|" ";" words "${call}")
      list(FIND words NAME at)
      if(at GREATER -1)
        math(EXPR at "${at} + 1")
        list(GET words ${at} name)
        list(APPEND added "${name}")
      endif()
    endforeach()

    # set_property(TEST name... [APPEND|APPEND_STRING] PROPERTY key value...)
    kov_call_arguments("${content}" set_property calls)
    foreach(call IN LISTS calls)
      string(REPLACE "|" ";" words "${call}")
      list(GET words 0 scope)
      list(FIND words PROPERTY at)
      if(NOT scope STREQUAL "TEST" OR at EQUAL -1)
        continue()
      endif()
      math(EXPR count "${at} - 1")
      list(SUBLIST words 1 ${count} subjects)
      list(REMOVE_ITEM subjects APPEND APPEND_STRING)
      math(EXPR at "${at} + 1")
      list(GET words ${at} key)
      if(NOT key IN_LIST KOV_CTEST_PROPERTIES)
        list(APPEND faults "${where}: set_property(TEST ${subjects}) names '${key}', which is no test property of CTest")
      elseif(key STREQUAL "TIMEOUT")
        list(APPEND limited ${subjects})
      endif()
    endforeach()

    foreach(command set_tests_properties gtest_discover_tests)
      kov_call_arguments("${content}" ${command} calls)
      foreach(call IN LISTS calls)
        string(REPLACE "|" ";" words "${call}")
        list(FIND words PROPERTIES at)
        if(at EQUAL -1)
          if(command STREQUAL "gtest_discover_tests")
            list(GET words 0 target)
            list(APPEND faults "${where}: gtest_discover_tests(${target}) sets no TIMEOUT")
          endif()
          continue()
        endif()
        list(SUBLIST words 0 ${at} subjects)
        math(EXPR at "${at} + 1")
        list(SUBLIST words ${at} -1 pairs)
        set(has_timeout FALSE)
        list(LENGTH pairs count)
        set(i 0)
        while(i LESS count)
          list(GET pairs ${i} key)
          if(command STREQUAL "gtest_discover_tests" AND key IN_LIST KOV_GTEST_DISCOVER_KEYWORDS)
            break()
          endif()
          if(NOT key IN_LIST KOV_CTEST_PROPERTIES)
            list(APPEND faults "${where}: ${command}(${subjects}) names '${key}', which is no test property of CTest")
          elseif(key STREQUAL "TIMEOUT")
            set(has_timeout TRUE)
          endif()
          math(EXPR i "${i} + 2")
        endwhile()
        if(command STREQUAL "set_tests_properties")
          if(has_timeout)
            list(APPEND limited ${subjects})
          endif()
        elseif(NOT has_timeout)
          list(GET words 0 target)
          list(APPEND faults "${where}: gtest_discover_tests(${target}) sets no TIMEOUT")
        endif()
      endforeach()
    endforeach()
  endforeach()

  foreach(name IN LISTS added)
    if(NOT name IN_LIST limited)
      list(APPEND faults "test ${name} has no TIMEOUT (set_tests_properties(${name} PROPERTIES TIMEOUT seconds))")
    endif()
  endforeach()
  if(faults)
    list(JOIN faults "\n  " text)
    message(FATAL_ERROR "Test properties below ${root}:\n  ${text}")
  endif()
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  kov_check_test_properties("${ROOT}")
endif()
