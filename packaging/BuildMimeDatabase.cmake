# Builds a MIME database in DIR from the one type in XML with TOOL (update-mime-database): it
# fails on XML the tool rejects, and leaves a database a test can read through XDG_DATA_DIRS.
file(REMOVE_RECURSE ${DIR})
file(MAKE_DIRECTORY ${DIR}/packages)
file(COPY ${XML} DESTINATION ${DIR}/packages)
execute_process(COMMAND ${TOOL} -V ${DIR} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 0 OR err MATCHES "[Ee]rror|[Ww]arning")
    message(FATAL_ERROR "update-mime-database rejected ${XML}:\n${out}${err}")
endif()
foreach(made application/x-quorvane-result.xml mime.cache)
    if(NOT EXISTS ${DIR}/${made})
        message(FATAL_ERROR "update-mime-database did not make ${made} from ${XML}:\n${out}${err}")
    endif()
endforeach()
