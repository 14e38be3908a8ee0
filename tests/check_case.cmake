# check_case(NAME EXPECTED FILE TEXT [FILE TEXT]...): writes each TEXT to its FILE in a folder of
# the case's own under WORK, runs the check CHECK there in script mode (-DROOT=that folder), and
# compares its verdict: EXPECTED is "passes" or a regular expression the check's failure message
# must match.
function(check_case name expected file text)
  set(dir "${WORK}/${name}")
  file(REMOVE_RECURSE "${dir}")
  file(WRITE "${dir}/${file}" "${text}")
  set(more ${ARGN})
  while(more)
    list(POP_FRONT more extra_file extra_text)
    file(WRITE "${dir}/${extra_file}" "${extra_text}")
  endwhile()
  execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=${dir} -P ${CHECK}
                  RESULT_VARIABLE status ERROR_VARIABLE err OUTPUT_QUIET)
  if(expected STREQUAL "passes")
    if(status EQUAL 0)
      message(STATUS "ok: ${name}")
      return()
    endif()
  elseif(NOT status EQUAL 0 AND err MATCHES "${expected}")
    message(STATUS "ok: ${name}")
    return()
  endif()
  message(SEND_ERROR "${name}: status ${status}, wanted ${expected}; messages:\n${err}")
endfunction()
