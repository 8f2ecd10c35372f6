# One library target per folder: the target graph is the layer graph.
# Sources are collected from the folder so that adding a file needs no edit
# here; a source in a folder that no target claims fails the configuration
# (tivane_check_sources), so nothing is silently left out of the build.
function(tivane_library target dir)
    cmake_parse_arguments(ARG "" "" "DEPS;PRIVATE_DEPS" ${ARGN})
    get_filename_component(_dir ${CMAKE_CURRENT_SOURCE_DIR}/${dir} ABSOLUTE)
    file(GLOB _src CONFIGURE_DEPENDS ${_dir}/*.cpp)
    if(_src)
        add_library(${target} SHARED ${_src})
        target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR}/generated)
        target_link_libraries(${target} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
    else()
        # A folder laid out for a concern whose code has not arrived: its
        # target still carries its place in the graph.
        add_library(${target} INTERFACE)
        target_include_directories(${target} INTERFACE ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR}/generated)
        target_link_libraries(${target} INTERFACE ${ARG_DEPS} ${ARG_PRIVATE_DEPS})
    endif()
    tivane_register_folder(${target} ${_dir} ${ARG_DEPS} ${ARG_PRIVATE_DEPS})
endfunction()

# Records which folder a target builds and which targets it links, for the
# source check and for the layer map the layer test reads.
function(tivane_register_folder target dir)
    set_property(GLOBAL APPEND PROPERTY TIVANE_TARGETS ${target})
    set_property(GLOBAL PROPERTY TIVANE_DIR_${target} ${dir})
    set_property(GLOBAL PROPERTY TIVANE_DEPS_${target} ${ARGN})
    get_target_property(_type ${target} TYPE)
    get_target_property(_visibility ${target} CXX_VISIBILITY_PRESET)
    if(_type STREQUAL "SHARED_LIBRARY")
        target_link_options(${target} PRIVATE ${TIVANE_LOADER_LINK_OPTIONS})
    elseif(_type STREQUAL "EXECUTABLE" AND TIVANE_HAVE_PACKED_RELOCS)
        target_link_options(${target} PRIVATE -Wl,-z,pack-relative-relocs)
    endif()
    # Hidden visibility changes the compiler's flags, so those libraries
    # cannot share the others' precompiled headers.
    if(_type MATCHES "^(SHARED|STATIC|MODULE)_LIBRARY$" AND NOT _visibility)
        if(TIVANE_PCH)
            # The <target>_EXPORTS macro a shared library gets would make
            # every library's flags differ; nothing reads it.
            set_target_properties(${target} PROPERTIES DEFINE_SYMBOL "")
        endif()
        tivane_precompile(${target} lib ${target})
    endif()
endfunction()

# Precompiled headers, in three tiers by the toolkit module a target reaches
# (core, gui, widgets), so that no target sees declarations it does not
# link. The first target of a kind (lib or test) and tier builds the header;
# the others of that kind and tier reuse it, their flags being the same.
# Off until the tiers follow only the links whose include folders reach a
# target: a library linking the window layer privately gives its users the
# widgets tier without the toolkit's widget headers.
option(TIVANE_PCH "Precompile the widely included headers" OFF)
# A compiler cache serves sources built on a precompiled header only when
# told to overlook the header's time stamps and the macros it defines.
if(TIVANE_PCH AND CMAKE_CXX_COMPILER_LAUNCHER MATCHES "ccache" AND NOT DEFINED ENV{CCACHE_SLOPPINESS})
    set(CMAKE_CXX_COMPILER_LAUNCHER ${CMAKE_COMMAND} -E env CCACHE_SLOPPINESS=pch_defines,time_macros
        ${CMAKE_CXX_COMPILER_LAUNCHER})
endif()
set(_pch_core <algorithm> <cstdint> <cstring> <functional> <map> <memory> <string> <string_view> <vector>
    <QByteArray> <QString>
    ${PROJECT_SOURCE_DIR}/framework/core/String.h ${PROJECT_SOURCE_DIR}/framework/core/CodePage.h
    ${PROJECT_SOURCE_DIR}/framework/core/Exceptions.h)
set(_pch_gui ${_pch_core} <QColor> <QFont> <QImage> <QPainter> <QPainterPath> <QTransform>
    ${PROJECT_SOURCE_DIR}/framework/gdi/Dc.h ${PROJECT_SOURCE_DIR}/framework/gdi/GdiObject.h)
set(_pch_widgets ${_pch_gui} <QApplication> <QEvent> <QKeyEvent> <QMouseEvent> <QTimer> <QWidget>
    ${PROJECT_SOURCE_DIR}/framework/win/Wnd.h)
set(TIVANE_PCH_lib_core ${_pch_core})
set(TIVANE_PCH_lib_gui ${_pch_gui})
set(TIVANE_PCH_lib_widgets ${_pch_widgets})
set(TIVANE_PCH_test_core ${_pch_core} <gtest/gtest.h> <filesystem> <fstream>)
set(TIVANE_PCH_test_gui ${_pch_gui} <gtest/gtest.h> <filesystem> <fstream>)
set(TIVANE_PCH_test_widgets ${_pch_widgets} <gtest/gtest.h> <filesystem> <fstream>)

# Every target the given ones link, directly or through others, themselves
# included.
function(tivane_reachable_targets out)
    set(_seen "")
    set(_todo ${ARGN})
    while(_todo)
        list(POP_FRONT _todo _t)
        if(_t IN_LIST _seen)
            continue()
        endif()
        list(APPEND _seen ${_t})
        get_property(_deps GLOBAL PROPERTY TIVANE_DEPS_${_t})
        list(APPEND _todo ${_deps})
    endwhile()
    set(${out} ${_seen} PARENT_SCOPE)
endfunction()

# tivane_precompile(<target> lib|test <linked targets>...)
function(tivane_precompile target kind)
    if(NOT TIVANE_PCH)
        return()
    endif()
    tivane_reachable_targets(_reached ${ARGN})
    if(framework_win IN_LIST _reached)
        set(_tier widgets)
    elseif(framework_gdi IN_LIST _reached)
        set(_tier gui)
    elseif(framework_core IN_LIST _reached)
        set(_tier core)
    else()
        return()
    endif()
    get_property(_host GLOBAL PROPERTY TIVANE_PCH_HOST_${kind}_${_tier})
    if(_host)
        target_precompile_headers(${target} REUSE_FROM ${_host})
    else()
        target_precompile_headers(${target} PRIVATE ${TIVANE_PCH_${kind}_${_tier}})
        set_property(GLOBAL PROPERTY TIVANE_PCH_HOST_${kind}_${_tier} ${target})
    endif()
endfunction()

# The folders a target may include: its own and those of every target it
# links, directly or through others.
function(tivane_reachable_dirs target out)
    tivane_reachable_targets(_reached ${target})
    set(_dirs "")
    foreach(_t ${_reached})
        get_property(_d GLOBAL PROPERTY TIVANE_DIR_${_t})
        if(_d)
            list(APPEND _dirs ${_d})
        endif()
    endforeach()
    set(${out} ${_dirs} PARENT_SCOPE)
endfunction()

# Fails the configuration on a source in a layer folder that no target
# builds, and writes the layer map: one line per folder, the folder and then
# every folder it may include, relative to the source tree.
function(tivane_check_sources)
    get_property(_targets GLOBAL PROPERTY TIVANE_TARGETS)
    set(_owned "")
    set(_map "")
    foreach(_t ${_targets})
        get_property(_d GLOBAL PROPERTY TIVANE_DIR_${_t})
        list(APPEND _owned ${_d})
        tivane_reachable_dirs(${_t} _dirs)
        set(_line "")
        foreach(_r ${_dirs})
            file(RELATIVE_PATH _rel ${PROJECT_SOURCE_DIR} ${_r})
            string(APPEND _line "${_rel} ")
        endforeach()
        string(APPEND _map "${_line}\n")
    endforeach()
    file(WRITE ${PROJECT_BINARY_DIR}/layers.txt "${_map}")

    set(_globs "")
    foreach(_layer ${ARGN})
        list(APPEND _globs ${PROJECT_SOURCE_DIR}/${_layer}/*.cpp)
    endforeach()
    file(GLOB_RECURSE _all CONFIGURE_DEPENDS ${_globs})
    foreach(_f ${_all})
        get_filename_component(_d ${_f} DIRECTORY)
        if(NOT _d IN_LIST _owned)
            message(FATAL_ERROR "${_f}: no target builds this folder; give it a tivane_library")
        endif()
    endforeach()
endfunction()

# One test executable per folder under tests/, test_<folder> (slashes made
# underscores), holding every *Test.cpp of the folder; ctest still names each
# test Suite.Test and runs it in a process of its own. A file that needs a
# process of its own kind (a global test environment that would reach the
# folder's other tests, its own main) is named in ALONE and gets
# test_<folder>_<File>. Every folder under tests/ that holds tests is
# registered here; tivane_check_tests fails on one that is not.
function(tivane_tests dir)
    cmake_parse_arguments(ARG "" "" "LIBS;ALONE" ${ARGN})
    get_filename_component(dir ${dir} ABSOLUTE)
    set_property(GLOBAL APPEND PROPERTY TIVANE_TEST_DIRS ${dir})
    file(GLOB _tests CONFIGURE_DEPENDS ${dir}/*Test.cpp)
    file(RELATIVE_PATH _rel ${PROJECT_SOURCE_DIR}/tests ${dir})
    string(REPLACE "/" "_" _prefix "${_rel}")
    set(_together "")
    set(_alone "")
    foreach(_t ${_tests})
        get_filename_component(_name ${_t} NAME_WE)
        if(_name IN_LIST ARG_ALONE)
            list(APPEND _alone ${_name})
            tivane_test_executable(test_${_prefix}_${_name} ${_t} LIBS ${ARG_LIBS})
        else()
            list(APPEND _together ${_t})
        endif()
    endforeach()
    foreach(_name ${ARG_ALONE})
        if(NOT _name IN_LIST _alone)
            message(FATAL_ERROR "${dir}: ALONE names ${_name}, which is not a test file there")
        endif()
    endforeach()
    if(_together)
        tivane_test_executable(test_${_prefix} ${_together} LIBS ${ARG_LIBS})
    endif()
endfunction()

function(tivane_test_executable exe)
    cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
    add_executable(${exe} ${ARG_UNPARSED_ARGUMENTS})
    target_link_libraries(${exe} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main)
    target_compile_definitions(${exe} PRIVATE TIVANE_FIXTURES="${PROJECT_SOURCE_DIR}/tests/fixtures"
        TIVANE_SOURCE_DIR="${PROJECT_SOURCE_DIR}" TIVANE_BINARY_DIR="${PROJECT_BINARY_DIR}")
    # Line tables are enough for a test's backtrace, and full debug info
    # would make most of the tests' compile and link time.
    if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
        target_compile_options(${exe} PRIVATE $<$<CONFIG:RelWithDebInfo>:-g1>)
    endif()
    tivane_precompile(${exe} test ${ARG_LIBS})
    gtest_discover_tests(${exe} DISCOVERY_MODE PRE_TEST
        PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()

function(tivane_check_tests)
    get_property(_dirs GLOBAL PROPERTY TIVANE_TEST_DIRS)
    file(GLOB_RECURSE _all CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/*Test.cpp)
    foreach(_f ${_all})
        get_filename_component(_d ${_f} DIRECTORY)
        if(NOT _d IN_LIST _dirs AND NOT _d STREQUAL "${PROJECT_SOURCE_DIR}/tests/demo")
            message(FATAL_ERROR "${_f}: no tivane_tests line builds this folder")
        endif()
    endforeach()
endfunction()

# A dependency opened when first used rather than linked: linked, it and the
# libraries it links are loaded and relocated at every start of every
# program. The target compiles against the package's headers and gets the
# installed file's absolute path (by its SONAME) as the string macro
# <macro>, which it opens with AfxLoadLibrary. pkg is a pkg_check_modules
# prefix, lib the library's link name.
function(tivane_open_at_first_use target pkg lib macro)
    find_library(_file_${lib} NAMES ${lib} HINTS ${${pkg}_LIBDIR} REQUIRED)
    execute_process(COMMAND ${CMAKE_OBJDUMP} -p ${_file_${lib}} OUTPUT_VARIABLE _dynamic)
    string(REGEX MATCH "SONAME +([^\n ]+)" _soname "${_dynamic}")
    if(NOT CMAKE_MATCH_1)
        message(FATAL_ERROR "No SONAME in ${_file_${lib}}")
    endif()
    get_filename_component(_dir ${_file_${lib}} DIRECTORY)
    target_include_directories(${target} PRIVATE ${${pkg}_INCLUDE_DIRS})
    target_compile_definitions(${target} PRIVATE "${macro}=\"${_dir}/${CMAKE_MATCH_1}\"")
endfunction()
