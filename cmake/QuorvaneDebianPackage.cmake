# The Debian package: `cpack -G DEB` in the build tree writes quorvane_VERSION_amd64.deb with
# the programs, their manual pages, completion, desktop entry, file type, icons and AppStream
# data, the material library and the Python module (not the C++ package: the component
# "Development" stays out). Its dependencies are worked out from the binaries
# (dpkg-shlibdeps); the Python module adds its interpreter and numpy.
set(QUORVANE_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/quorvane)
set(changelog ${PROJECT_BINARY_DIR}/packaging/debian/changelog)
configure_file(${PROJECT_SOURCE_DIR}/packaging/debian/changelog.in ${changelog} @ONLY)
add_custom_command(OUTPUT ${changelog}.gz
    COMMAND gzip -9nkf ${changelog}
    DEPENDS ${changelog}
    COMMENT "Compressing the package's changelog"
    VERBATIM)
add_custom_target(quorvane_package_changelog ALL DEPENDS ${changelog}.gz)
install(FILES ${changelog}.gz ${PROJECT_SOURCE_DIR}/packaging/debian/copyright
        DESTINATION ${QUORVANE_DOC_DIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quorvane)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Quorvane developers")
set(CPACK_PACKAGE_CONTACT "Quorvane developers <quorvane@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "non-isothermal polymer melt flow in a vertical slit die")
# The lines below the summary, which CPack puts first.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Quorvane calculates the steady, non-isothermal flow of a shear-thinning
polymer melt down a vertical slit, as in a sheet or coat-hanger die: the
pressure drop, the temperature and velocity profiles, the hottest point and
the heat through the walls. It has a window, a batch tool for parameter
studies, a tool that fits materials to rheometer measurements, a material
library and a Python module.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
if(TARGET quorvane_python)
    math(EXPR next_minor "${Python3_VERSION_MINOR} + 1")
    set(CPACK_DEBIAN_PACKAGE_DEPENDS
        "python3 (>= ${Python3_VERSION_MAJOR}.${Python3_VERSION_MINOR}), python3 (<< ${Python3_VERSION_MAJOR}.${next_minor}), python3-numpy")
endif()
set(CPACK_STRIP_FILES ON)
# Everything but the C++ package: the install's unnamed component alone.
set(CPACK_INSTALL_CMAKE_PROJECTS "${PROJECT_BINARY_DIR};${PROJECT_NAME};Unspecified;/")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
include(CPack)
