# The check of test properties (cmake/CheckTestProperties.cmake) on small CMakeLists.txt files:
# each case's text goes into a folder of its own under WORK, the check runs there in script
# mode, and its verdict and messages must be the expected ones.
#
# cmake -DCHECK=cmake/CheckTestProperties.cmake -DWORK=scratch -P check_test_properties_test.cmake

cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/check_case.cmake)

check_case(misspelt_timeout "names 'TIMOUT', which is no test property.*test e2e_a has no TIMEOUT" sub/CMakeLists.txt [=[
add_test(NAME e2e_a COMMAND run.sh)
set_tests_properties(e2e_a PROPERTIES LABELS e2e TIMOUT 120 SKIP_RETURN_CODE 77)
]=])
check_case(no_properties_call "test plain has no TIMEOUT" sub/CMakeLists.txt [=[
add_test(NAME plain COMMAND run.sh)
add_test(NAME limited COMMAND run.sh)
set_tests_properties(limited PROPERTIES TIMEOUT 60)
]=])
check_case(discovered_without_limit "gtest_discover_tests\\(kov_x_tests\\) sets no TIMEOUT" sub/CMakeLists.txt [=[
gtest_discover_tests(kov_x_tests PROPERTIES LABELS core DISCOVERY_TIMEOUT 60)
]=])
check_case(discovered_without_properties "gtest_discover_tests\\(kov_y_tests\\) sets no TIMEOUT" sub/CMakeLists.txt [=[
gtest_discover_tests(kov_y_tests)
]=])
check_case(discovered_misspelt "names 'LABLES'" sub/CMakeLists.txt [=[
gtest_discover_tests(kov_x_tests
  PROPERTIES TIMEOUT 60 ENVIRONMENT "A=1;B=(2)" LABLES window
  DISCOVERY_TIMEOUT 60)
]=])
check_case(set_property_misspelt "set_property\\(TEST b\\) names 'Timeout'.*test b has no TIMEOUT" sub/CMakeLists.txt [=[
add_test(NAME a COMMAND run.sh)
add_test(NAME b COMMAND run.sh)
set_property(TEST a PROPERTY TIMEOUT 60)
set_property(TEST b APPEND PROPERTY Timeout 60)
set_property(TARGET t PROPERTY Whatever 1)
]=])
# Quoted lists, parentheses in strings, comments that name no property, several tests a call.
check_case(sound passes sub/CMakeLists.txt [=[
# set_tests_properties(a PROPERTIES TIMOUT 1) in a comment is not a call
add_test(NAME a COMMAND run.sh "(x)")
add_test(NAME b
  COMMAND run.sh)
set_tests_properties(a b PROPERTIES LABELS "e2e;slow" TIMEOUT 60
  ENVIRONMENT "P=(1);Q=2" SKIP_RETURN_CODE 77)
gtest_discover_tests(kov_x_tests
  PROPERTIES LABELS window TIMEOUT 120 ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LANG=C.UTF-8"
  DISCOVERY_TIMEOUT 60)
]=])
