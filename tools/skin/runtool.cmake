# Included by the scripts that test the skin tool: draws DESCRIPTION into a fresh OUT folder with
# TOOL and stops the test when the tool fails.
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})
execute_process(COMMAND ${TOOL} atlas ${DESCRIPTION} -o ${OUT} RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "kovanta_skin failed: ${result}")
endif()
