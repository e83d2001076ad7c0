# Build time, without a check less: what a test run compiles twice (a sanitizer tree and the
# main tree) on a small machine.
#  - Test code is compiled at -O1 in optimised builds. The code it tests keeps the build's own
#    level (the libraries and programs are not test code), and the results are the same bits:
#    no fast-math and no contraction at any level. -O3 cost the test sources 40-70 % more
#    compile time than -O1 for nothing a test could see (measured on the core tests'
#    sources, with GCC 12).
#  - The headers every source of a target parses again are precompiled once per target of
#    three sources or more: the test framework's in the tests, Qt's widgets (and charts) in the
#    Qt libraries, windows and their tests. ccache caches such compilations only when its
#    sloppiness allows it, so a ccache launcher is given that sloppiness here (include this
#    file before the targets are defined); clang then needs PCH files without timestamps.
option(QUORVANE_PRECOMPILE_HEADERS "Precompile the test framework's and Qt's headers" ON)

if(QUORVANE_PRECOMPILE_HEADERS AND CMAKE_CXX_COMPILER_LAUNCHER MATCHES "ccache$")
    find_program(QUORVANE_ENV env REQUIRED)
    set(CMAKE_CXX_COMPILER_LAUNCHER ${QUORVANE_ENV}
        CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
        ${CMAKE_CXX_COMPILER_LAUNCHER})
endif()

set(quorvane_gtest_headers <gtest/gtest.h>)
set(quorvane_gmock_headers <gmock/gmock.h>)
set(quorvane_widgets_headers
    <QAction> <QApplication> <QByteArray> <QComboBox> <QCoreApplication> <QDialog> <QDir> <QFile>
    <QFileInfo> <QImage> <QLabel> <QLineEdit> <QList> <QMenu> <QObject> <QPainter>
    <QPushButton> <QScreen> <QString> <QStringList> <QTableWidget> <QTimer> <QVBoxLayout>
    <QWidget>)
set(quorvane_charts_headers <QChart> <QLegend> <QLineSeries> <QValueAxis> <QXYSeries>)
set(quorvane_qttest_headers <QSignalSpy> <QTest>)

# Every target defined in `dir` and the folders below it.
function(quorvane_targets_below dir out)
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    foreach(sub IN LISTS subdirs)
        quorvane_targets_below(${sub} more)
        list(APPEND targets ${more})
    endforeach()
    set(${out} ${targets} PARENT_SCOPE)
endfunction()

# Whether `target` names one of `libraries` among the libraries it links itself.
function(quorvane_links target out)
    get_target_property(linked ${target} LINK_LIBRARIES)
    set(found FALSE)
    foreach(library IN LISTS ARGN)
        if(linked AND library IN_LIST linked)
            set(found TRUE)
        endif()
    endforeach()
    set(${out} ${found} PARENT_SCOPE)
endfunction()

function(quorvane_speed_up_build)
    quorvane_targets_below(${PROJECT_SOURCE_DIR} targets)
    foreach(target IN LISTS targets)
        get_target_property(type ${target} TYPE)
        if(NOT type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$")
            continue()
        endif()
        get_target_property(dir ${target} SOURCE_DIR)
        file(RELATIVE_PATH dir ${PROJECT_SOURCE_DIR} ${dir})
        if(dir MATCHES "^tests(/|$)")
            target_compile_options(${target} PRIVATE
                $<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:-O1>)
        endif()
        if(NOT QUORVANE_PRECOMPILE_HEADERS)
            continue()
        endif()
        set(headers)
        quorvane_links(${target} gtest GTest::gtest GTest::gtest_main GTest::GTest GTest::Main
            GTest::gmock GTest::gmock_main)
        if(gtest)
            list(APPEND headers ${quorvane_gtest_headers})
        endif()
        quorvane_links(${target} gmock GTest::gmock GTest::gmock_main)
        if(gmock)
            list(APPEND headers ${quorvane_gmock_headers})
        endif()
        if(dir MATCHES "^(app|charts|widgets|tests/app|tests/viewer)(/|$)")
            list(APPEND headers ${quorvane_widgets_headers})
            if(NOT dir MATCHES "^widgets")
                list(APPEND headers ${quorvane_charts_headers})
            endif()
            quorvane_links(${target} qttest Qt6::Test)
            if(qttest)
                list(APPEND headers ${quorvane_qttest_headers})
            endif()
        endif()
        # A target of one or two sources would parse the headers as often with a PCH as
        # without, and write the PCH besides.
        get_target_property(sources ${target} SOURCES)
        list(FILTER sources INCLUDE REGEX "\\.cpp$")
        list(LENGTH sources source_count)
        if(headers AND source_count GREATER 2)
            target_precompile_headers(${target} PRIVATE ${headers})
            if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
                target_compile_options(${target} PRIVATE -Xclang -fno-pch-timestamp)
            endif()
        endif()
    endforeach()
endfunction()
