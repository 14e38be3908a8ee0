# Regenerates shipped data into a scratch folder and compares it with what is committed.
#   cmake -DGENERATOR=<tool> -DRES=<res folder> -DOUT=<scratch folder> -DFILES="a;b" -P this
file(REMOVE_RECURSE "${OUT}")
execute_process(COMMAND "${GENERATOR}" "${OUT}" RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${GENERATOR} failed: ${result}")
endif()
foreach(f IN LISTS FILES)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${OUT}/${f}" "${RES}/${f}" RESULT_VARIABLE differ)
  if(NOT differ EQUAL 0)
    message(FATAL_ERROR "res/${f} differs from what ${GENERATOR} writes: regenerate it "
                        "(${GENERATOR} res) and commit the result")
  endif()
endforeach()
