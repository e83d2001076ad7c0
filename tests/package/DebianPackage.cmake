# Builds the Debian package from the build tree, checks it with lintian (errors fail), unpacks
# it into a scratch root and runs the tools and the Python module from there.
# -DBUILD=<build tree> -DSCRATCH=<folder> -DPYTHON=<interpreter, may be empty>
file(REMOVE_RECURSE ${SCRATCH})
file(MAKE_DIRECTORY ${SCRATCH}/root)
function(step)
    execute_process(COMMAND ${ARGN} WORKING_DIRECTORY ${SCRATCH} RESULT_VARIABLE failed
                    OUTPUT_VARIABLE out ERROR_VARIABLE out)
    if(failed)
        message(FATAL_ERROR "${ARGN}\n${out}")
    endif()
    set(out "${out}" PARENT_SCOPE)
endfunction()

step(cpack -G DEB --config ${BUILD}/CPackConfig.cmake -B ${SCRATCH}/package)
file(GLOB deb ${SCRATCH}/package/quorvane_*_amd64.deb)
if(NOT deb)
    message(FATAL_ERROR "no quorvane_VERSION_amd64.deb in ${SCRATCH}/package")
endif()
message(STATUS "package: ${deb}")

find_program(LINTIAN lintian)
if(LINTIAN)
    step(${LINTIAN} --fail-on error --no-tag-display-limit ${deb})
    message(STATUS "lintian:\n${out}")
endif()

step(dpkg-deb -x ${deb} ${SCRATCH}/root)
set(usr ${SCRATCH}/root/usr)
foreach(file IN ITEMS bin/quorvane bin/quorvane-batch bin/quorvane-fit
        share/man/man1/quorvane-batch.1.gz share/bash-completion/completions/quorvane-batch
        share/applications/quorvane.desktop share/mime/packages/quorvane.xml
        share/icons/hicolor/scalable/apps/quorvane.svg share/icons/hicolor/48x48/apps/quorvane.png
        share/quorvane/materials/ldpe-power-law.toml share/doc/quorvane/copyright
        share/doc/quorvane/changelog.gz)
    if(NOT EXISTS ${usr}/${file})
        file(GLOB_RECURSE listing RELATIVE ${usr} ${usr}/*)
        string(REPLACE ";" "\n" listing "${listing}")
        message(FATAL_ERROR "the package has no /usr/${file}; it has\n${listing}")
    endif()
endforeach()

# The tools find their library beside themselves, not in the source tree.
set(ENV{QUORVANE_MATERIALS} "")
set(ENV{XDG_DATA_HOME} ${SCRATCH}/no-user-data)
step(${usr}/bin/quorvane-batch --version)
step(${usr}/bin/quorvane-fit --version)
step(${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen ${usr}/bin/quorvane --version)
step(${usr}/bin/quorvane-batch --list-materials)
if(NOT out MATCHES "ldpe-power-law")
    message(FATAL_ERROR "the packaged batch tool lists no library:\n${out}")
endif()
step(${usr}/bin/quorvane-batch --material ldpe-power-law -o ${SCRATCH}/packaged.txt)
# The report's module, found where the package puts it, from a tool that needs no display.
file(GLOB_RECURSE report_module ${usr}/lib/quorvane-batch-report.so)
if(NOT report_module)
    message(FATAL_ERROR "the package has no report module quorvane-batch-report.so under /usr/lib")
endif()
step(${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY ${usr}/bin/quorvane-batch
     -o ${SCRATCH}/reported.txt --report ${SCRATCH}/reported.pdf)
if(NOT EXISTS ${SCRATCH}/reported.pdf)
    message(FATAL_ERROR "the packaged batch tool wrote no report:\n${out}")
endif()

if(PYTHON)
    file(GLOB module ${usr}/lib/python3/dist-packages/quorvane*.so)
    if(NOT module)
        message(FATAL_ERROR "the package has no Python module in /usr/lib/python3/dist-packages")
    endif()
    set(ENV{PYTHONPATH} ${usr}/lib/python3/dist-packages)
    step(${PYTHON} -c "
import quorvane
assert quorvane.__file__.startswith('${usr}/'), quorvane.__file__
result = quorvane.run(material='ldpe-power-law', output='${SCRATCH}/module.txt')
assert quorvane.materials()['ldpe-power-law'].file.startswith('${usr}/')
print(result.inlet_pressure)")
    file(READ ${SCRATCH}/packaged.txt tool_file HEX)
    file(READ ${SCRATCH}/module.txt module_file HEX)
    if(NOT tool_file STREQUAL module_file)
        message(FATAL_ERROR "the packaged module's result file differs from the packaged tool's")
    endif()
endif()
message(STATUS "the packaged tools and module run")
