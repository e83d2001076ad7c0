# The Python the module is built for and tested with: Python3_EXECUTABLE when given, else the
# first python3 on the PATH that imports numpy (a version manager's shim ahead of the system's
# Python may lack it); then pybind11. Sets pybind11_FOUND.
if(NOT Python3_EXECUTABLE)
    string(REPLACE ":" ";" path_folders "$ENV{PATH}")
    foreach(folder IN LISTS path_folders)
        if(EXISTS "${folder}/python3")
            execute_process(COMMAND "${folder}/python3" -c "import numpy"
                            RESULT_VARIABLE numpy_missing OUTPUT_QUIET ERROR_QUIET)
            if(numpy_missing EQUAL 0)
                set(Python3_EXECUTABLE "${folder}/python3" CACHE FILEPATH
                    "The Python interpreter the module is built for")
                break()
            endif()
        endif()
    endforeach()
endif()
find_package(Python3 COMPONENTS Interpreter Development.Module)
if(Python3_FOUND)
    find_package(pybind11 CONFIG QUIET)
endif()
if(NOT pybind11_FOUND)
    set(pybind11_FOUND FALSE)
    message(STATUS "pybind11 or Python's development files not found: no Python module "
        "(Debian packages pybind11-dev, python3-dev, python3-numpy)")
endif()
