# Installs the build's Development component into a scratch prefix, configures and builds the
# consumer project against it, and runs it: its numbers must be the batch tool's summary's.
# -DBUILD=<build tree> -DSOURCE=<consumer project> -DSCRATCH=<folder> -DBATCH=<quorvane-batch>
#   -DGENERATOR=<generator> -DCXX=<compiler>
file(REMOVE_RECURSE ${SCRATCH})
file(MAKE_DIRECTORY ${SCRATCH})
function(step)
    execute_process(COMMAND ${ARGN} WORKING_DIRECTORY ${SCRATCH} RESULT_VARIABLE failed
                    OUTPUT_VARIABLE out ERROR_VARIABLE out)
    if(failed)
        message(FATAL_ERROR "${ARGN}\n${out}")
    endif()
    set(out "${out}" PARENT_SCOPE)
endfunction()
step(${CMAKE_COMMAND} --install ${BUILD} --prefix ${SCRATCH}/prefix --component Development)
step(${CMAKE_COMMAND} -S ${SOURCE} -B ${SCRATCH}/build -G ${GENERATOR}
     -DCMAKE_CXX_COMPILER=${CXX} -DCMAKE_BUILD_TYPE=Release
     -DCMAKE_PREFIX_PATH=${SCRATCH}/prefix)
step(${CMAKE_COMMAND} --build ${SCRATCH}/build)
step(${SCRATCH}/build/consumer)
set(consumer "${out}")
step(${BATCH} -o ${SCRATCH}/r.txt --summary ${SCRATCH}/s.csv)
file(STRINGS ${SCRATCH}/s.csv lines)
list(GET lines 0 header)
list(GET lines 1 values)
# Each cell behind a "=", so that the empty ones stay in the lists.
string(REPLACE "," ";=" header "=${header}")
string(REPLACE "," ";=" values "=${values}")
list(FIND header =inlet_pressure_kgf_cm2 p)
list(FIND header =outlet_average_temperature_c t)
list(GET values ${p} pressure)
list(GET values ${t} temperature)
string(SUBSTRING "${pressure}" 1 -1 pressure)
string(SUBSTRING "${temperature}" 1 -1 temperature)
if(NOT consumer STREQUAL "${pressure} ${temperature}\n")
    message(FATAL_ERROR "the consumer printed \"${consumer}\"; the summary has ${pressure} ${temperature}")
endif()
message(STATUS "consumer: ${consumer}")
