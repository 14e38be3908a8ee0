# The core (src/core) stays portable: its files include only the C++ standard library and the
# core itself, and src/core/common, at the bottom, only itself. A Qt, POSIX or Linux header in a
# core file would tie every build to that platform without anyone noticing, so the configure
# step fails and names each file and header.
#
# Included by src/core/CMakeLists.txt; or, on fixtures:
#   cmake -DROOT=folder -P CheckCoreIncludes.cmake   (exit status 1 and the faults on stderr)

cmake_policy(VERSION 3.25)

# The standard library's headers (C++20, and the C headers in their <cxxx> form).
set(KOV_STANDARD_HEADERS
  algorithm any array atomic barrier bit bitset charconv chrono codecvt compare complex concepts
  condition_variable coroutine deque exception execution expected filesystem format forward_list
  fstream functional future initializer_list iomanip ios iosfwd iostream istream iterator latch
  limits list locale map memory memory_resource mutex new numbers numeric optional ostream queue
  random ranges ratio regex scoped_allocator semaphore set shared_mutex source_location span
  sstream stack stdexcept stop_token streambuf string string_view syncstream system_error thread
  tuple type_traits typeindex typeinfo unordered_map unordered_set utility valarray variant
  vector version
  cassert cctype cerrno cfenv cfloat cinttypes climits clocale cmath csetjmp csignal cstdarg
  cstddef cstdint cstdio cstdlib cstring ctime cuchar cwchar cwctype)

# kov_check_core_includes(ROOT): ROOT is the core's folder; every fault as a FATAL_ERROR.
function(kov_check_core_includes root)
  get_filename_component(root "${root}" ABSOLUTE)
  file(GLOB_RECURSE files RELATIVE "${root}" "${root}/*.hpp" "${root}/*.cpp" "${root}/*.h")
  list(SORT files)
  set(faults "")
  foreach(file IN LISTS files)
    file(STRINGS "${root}/${file}" includes REGEX "^[ \t]*#[ \t]*include")
    foreach(line IN LISTS includes)
      if(line MATCHES "#[ \t]*include[ \t]*<([^>]+)>")
        if(NOT CMAKE_MATCH_1 IN_LIST KOV_STANDARD_HEADERS)
          string(APPEND faults "\n  ${file}: <${CMAKE_MATCH_1}> is not a standard library header")
        endif()
      elseif(line MATCHES "#[ \t]*include[ \t]*\"([^\"]+)\"")
        set(header "${CMAKE_MATCH_1}")
        if(file MATCHES "^common/" AND NOT header MATCHES "^core/common/")
          string(APPEND faults "\n  ${file}: \"${header}\": common/ includes only common/")
        elseif(NOT header MATCHES "^core/")
          string(APPEND faults "\n  ${file}: \"${header}\" is outside the core")
        endif()
      else()
        string(APPEND faults "\n  ${file}: an include the check cannot read: ${line}")
      endif()
    endforeach()
  endforeach()
  if(faults)
    message(FATAL_ERROR "the core includes what it may not:${faults}")
  endif()
endfunction()

if(CMAKE_SCRIPT_MODE_FILE AND DEFINED ROOT)
  kov_check_core_includes("${ROOT}")
endif()
