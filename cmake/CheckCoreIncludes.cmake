# The core (src/core) stays portable: its files include only the C++ standard library and the
# core itself. A Qt, POSIX or Linux header in a core file would tie every build to that platform
# without anyone noticing, so the configure step fails and names each file and header.
#
# Inside the core the folders are layers, each including only itself and the layers before it:
#   common → macros → settings → device → ui
# (a button's settings name macros; a macro knows no setting). A subfolder belongs to its top
# folder's layer. And no component (a header with its source: settings/x.hpp and x.cpp) reaches
# itself through others: two components that include each other are one, or one of them is in
# the wrong place.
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

# The core's layers, bottom first.
set(KOV_CORE_LAYERS common macros settings device ui)

# Cycles known and being taken apart, each as the check says it. Until then it is a warning; once
# it is gone the check says so, and its line here goes. None today.
set(KOV_CYCLES_BEING_BROKEN)

# The layer of a path inside the core ("settings/languages/x.hpp" → its index in KOV_CORE_LAYERS,
# -1 for a folder that is no layer).
function(kov_core_layer path out)
  string(REGEX REPLACE "/.*" "" top "${path}")
  list(FIND KOV_CORE_LAYERS "${top}" index)
  set(${out} ${index} PARENT_SCOPE)
endfunction()

# Every component that reaches itself through the components it includes, as faults.
function(kov_component_cycles components out)
  set(faults "")
  foreach(start IN LISTS components)
    string(MAKE_C_IDENTIFIER "${start}" id)
    set(seen "")
    set(todo ${edges_${id}})
    set(path_${id} "${start}")
    foreach(next IN LISTS edges_${id})
      string(MAKE_C_IDENTIFIER "${next}" nid)
      set(path_${nid} "${start} → ${next}")
    endforeach()
    while(todo)
      list(POP_FRONT todo current)
      if(current IN_LIST seen)
        continue()
      endif()
      list(APPEND seen "${current}")
      string(MAKE_C_IDENTIFIER "${current}" cid)
      if(current STREQUAL start)
        # Said once, by the cycle's first component in sorted order.
        list(SORT path_${cid})
        string(REGEX MATCHALL "[^ →]+" members "${path_${cid}}")
        list(SORT members)
        list(GET members 0 first)
        if(first STREQUAL start)
          string(APPEND faults "\n  ${path_${cid}}: components that include each other")
        endif()
        break()
      endif()
      foreach(next IN LISTS edges_${cid})
        if(NOT next IN_LIST seen)
          string(MAKE_C_IDENTIFIER "${next}" nid)
          if(NOT DEFINED path_${nid} OR next STREQUAL start)
            set(path_${nid} "${path_${cid}} → ${next}")
          endif()
          list(APPEND todo "${next}")
        endif()
      endforeach()
    endwhile()
    foreach(component IN LISTS components)
      string(MAKE_C_IDENTIFIER "${component}" cid)
      unset(path_${cid})
    endforeach()
  endforeach()
  set(${out} "${faults}" PARENT_SCOPE)
endfunction()

# kov_check_core_includes(ROOT): ROOT is the core's folder; every fault as a FATAL_ERROR.
function(kov_check_core_includes root)
  get_filename_component(root "${root}" ABSOLUTE)
  file(GLOB_RECURSE files RELATIVE "${root}" "${root}/*.hpp" "${root}/*.cpp" "${root}/*.h")
  list(SORT files)
  set(faults "")
  set(components "")
  foreach(file IN LISTS files)
    string(REGEX REPLACE "\\.[^./]+$" "" component "${file}")
    list(APPEND components "${component}")
    string(MAKE_C_IDENTIFIER "${component}" component_id)
    kov_core_layer("${file}" file_layer)
    file(STRINGS "${root}/${file}" includes REGEX "^[ \t]*#[ \t]*include")
    foreach(line IN LISTS includes)
      if(line MATCHES "#[ \t]*include[ \t]*<([^>]+)>")
        if(NOT CMAKE_MATCH_1 IN_LIST KOV_STANDARD_HEADERS)
          string(APPEND faults "\n  ${file}: <${CMAKE_MATCH_1}> is not a standard library header")
        endif()
      elseif(line MATCHES "#[ \t]*include[ \t]*\"([^\"]+)\"")
        set(header "${CMAKE_MATCH_1}")
        string(REGEX REPLACE "^core/" "" inside "${header}")
        kov_core_layer("${inside}" header_layer)
        if(NOT header MATCHES "^core/")
          string(APPEND faults "\n  ${file}: \"${header}\" is outside the core")
        elseif(file MATCHES "^common/" AND NOT header MATCHES "^core/common/")
          string(APPEND faults "\n  ${file}: \"${header}\": common/ includes only common/")
        elseif(header_layer GREATER file_layer)
          string(REGEX REPLACE "/.*" "" from "${file}")
          string(REGEX REPLACE "/.*" "" to "${inside}")
          list(JOIN KOV_CORE_LAYERS " → " order)
          string(APPEND faults "\n  ${file}: \"${header}\": ${from}/ comes before ${to}/ (${order})")
        else()
          string(REGEX REPLACE "\\.[^./]+$" "" included "${inside}")
          if(NOT included STREQUAL component)
            list(APPEND edges_${component_id} "${included}")
          endif()
        endif()
      else()
        string(APPEND faults "\n  ${file}: an include the check cannot read: ${line}")
      endif()
    endforeach()
  endforeach()
  list(REMOVE_DUPLICATES components)
  foreach(component IN LISTS components)
    string(MAKE_C_IDENTIFIER "${component}" component_id)
    if(DEFINED edges_${component_id})
      list(REMOVE_DUPLICATES edges_${component_id})
    endif()
  endforeach()
  kov_component_cycles("${components}" cycles)
  foreach(known IN LISTS KOV_CYCLES_BEING_BROKEN)
    string(FIND "${cycles}" "\n  ${known}:" at)
    if(at EQUAL -1)
      if(root MATCHES "/src/core$")
        message(WARNING "${known}: no longer a cycle; take it off KOV_CYCLES_BEING_BROKEN")
      endif()
    else()
      string(REPLACE "\n  ${known}: components that include each other" "" cycles "${cycles}")
      message(WARNING "${known}: components that include each other (being taken apart)")
    endif()
  endforeach()
  string(APPEND faults "${cycles}")
  if(faults)
    message(FATAL_ERROR "the core includes what it may not:${faults}")
  endif()
endfunction()

if(CMAKE_SCRIPT_MODE_FILE AND DEFINED ROOT)
  kov_check_core_includes("${ROOT}")
endif()
