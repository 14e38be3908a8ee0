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
# The layers: common → macros → settings → device → ui, a subfolder in its top folder's layer.
check_case(macros_reach_settings "macros/file.cpp: \"core/settings/data_paths.hpp\": macros/ comes before settings/"
  macros/file.cpp "#include \"core/common/text.hpp\"\n#include \"core/settings/data_paths.hpp\"\n")
check_case(device_reaches_ui "device/link.hpp: \"core/ui/pointer/main_pointer.hpp\": device/ comes before ui/"
  device/link.hpp "#pragma once\n#include \"core/ui/pointer/main_pointer.hpp\"\n")
check_case(downwards passes ui/pointer/p.cpp
  "#include \"core/ui/page.hpp\"\n#include \"core/device/link.hpp\"\n#include \"core/settings/languages/english.hpp\"\n#include \"core/macros/m.hpp\"\n")
# Components (a header with its source) that reach themselves through others.
check_case(component_pair "settings/store → settings/values → settings/store: components that include each other"
  settings/store.cpp "#include \"core/settings/store.hpp\"\n#include \"core/settings/values.hpp\"\n"
  settings/values.hpp "#pragma once\n#include \"core/settings/store.hpp\"\n"
  settings/store.hpp "#pragma once\n")
check_case(component_ring "ui/a → ui/b → ui/c → ui/a: components that include each other"
  ui/a.hpp "#pragma once\n#include \"core/ui/b.hpp\"\n"
  ui/b.cpp "#include \"core/ui/b.hpp\"\n#include \"core/ui/c.hpp\"\n"
  ui/c.hpp "#pragma once\n#include \"core/ui/a.hpp\"\n")
check_case(no_cycle passes
  ui/a.hpp "#pragma once\n#include \"core/ui/b.hpp\"\n"
  ui/a.cpp "#include \"core/ui/a.hpp\"\n#include \"core/ui/c.hpp\"\n"
  ui/b.hpp "#pragma once\n#include \"core/ui/c.hpp\"\n")
check_case(sound passes ui/layout.cpp
  "// #include <QWidget> in a comment is no include\n#include <cstdint>\n#include <string_view>\n#include \"core/common/text.hpp\"\n")
