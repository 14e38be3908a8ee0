# The core's include check (cmake/CheckCoreIncludes.cmake) on small folders: each case's files
# go into a folder of its own under WORK, the check runs there in script mode, and its verdict
# and messages must be the expected ones.
#
# cmake -DCHECK=cmake/CheckCoreIncludes.cmake -DWORK=scratch -P check_core_includes_test.cmake

cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/check_case.cmake)

check_case(qt_header "device/x.cpp: <QString> is not a standard library header" device/x.cpp
  "#include <vector>\n#include <QString>\n")
check_case(os_header "settings/y.hpp: <sys/stat.h> is not a standard library header" settings/y.hpp
  "#pragma once\n  #  include <sys/stat.h>\n")
check_case(outside_core "macros/z.cpp: \"app/logging.hpp\" is outside the core" macros/z.cpp
  "#include \"core/macros/z.hpp\"\n#include \"app/logging.hpp\"\n")
check_case(common_reaches_up "common/paths.hpp: \"core/settings/language_table.hpp\": common/ includes only common/"
  common/paths.hpp "#include \"core/common/text.hpp\"\n#include \"core/settings/language_table.hpp\"\n")
check_case(sound passes ui/layout.cpp
  "// #include <QWidget> in a comment is no include\n#include <cstdint>\n#include <string_view>\n#include \"core/common/text.hpp\"\n")
