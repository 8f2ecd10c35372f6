# One library target per folder: the target graph is the layer graph.
# Sources are collected from the folder so that adding a file needs no edit
# here; a source in a folder that no target claims fails the configuration
# (tivane_check_sources), so nothing is silently left out of the build.
# The folders are object libraries: every executable takes the objects of
# all it links, directly or through others (tivane_link_objects), so the
# program is one binary that the dynamic loader maps without our own
# shared objects, and a test executable holds what its program would.
function(tivane_library target dir)
    cmake_parse_arguments(ARG "" "" "DEPS;PRIVATE_DEPS" ${ARGN})
    get_filename_component(_dir ${CMAKE_CURRENT_SOURCE_DIR}/${dir} ABSOLUTE)
    file(GLOB _src CONFIGURE_DEPENDS ${_dir}/*.cpp)
    if(_src)
        add_library(${target} OBJECT ${_src})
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
    if(_type STREQUAL "OBJECT_LIBRARY")
        tivane_precompile(${target} lib)
    endif()
endfunction()

# A module loaded at run time (dlopen) compiles against the program's
# headers but links none of its objects: what it calls of the program it
# finds in the program that loads it (TIVANE_MODULE_API), so a process
# never holds two copies of the program's state. Undefined symbols are
# resolved when the module is loaded.
# tivane_module(<target> <sources>... [HEADERS <targets whose headers it uses>])
function(tivane_module target)
    cmake_parse_arguments(ARG "" "" "HEADERS" ${ARGN})
    add_library(${target} MODULE ${ARG_UNPARSED_ARGUMENTS})
    target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR}/generated)
    # The toolkit's core, which the program's headers reach inline, is a
    # system library the module names itself.
    target_link_libraries(${target} PRIVATE Qt6::Core)
    foreach(_h ${ARG_HEADERS})
        target_include_directories(${target} PRIVATE $<TARGET_PROPERTY:${_h},INTERFACE_INCLUDE_DIRECTORIES>)
        target_compile_definitions(${target} PRIVATE $<TARGET_PROPERTY:${_h},INTERFACE_COMPILE_DEFINITIONS>)
    endforeach()
    # The dynamic-type check would read the type information of the
    # program's classes, which the program does not export.
    if(TIVANE_ASAN)
        target_compile_options(${target} PRIVATE -fno-sanitize=vptr)
    endif()
    set_property(GLOBAL APPEND PROPERTY TIVANE_MODULES ${target})
endfunction()

# Every target of the tree, from the given folder down.
function(tivane_collect_targets dir out)
    get_property(_targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    get_property(_subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    foreach(_s ${_subdirs})
        tivane_collect_targets(${_s} _more)
        list(APPEND _targets ${_more})
    endforeach()
    set(${out} ${_targets} PARENT_SCOPE)
endfunction()

# The object libraries the given link items reach, through our own object
# and interface libraries.
function(tivane_object_closure out)
    set(_seen "")
    set(_objects "")
    set(_todo ${ARGN})
    while(_todo)
        list(POP_FRONT _todo _item)
        string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" _item "${_item}")
        if(NOT TARGET ${_item} OR _item IN_LIST _seen)
            continue()
        endif()
        list(APPEND _seen ${_item})
        get_target_property(_imported ${_item} IMPORTED)
        if(_imported)
            continue()
        endif()
        get_target_property(_type ${_item} TYPE)
        if(_type STREQUAL "OBJECT_LIBRARY")
            list(APPEND _objects ${_item})
            get_target_property(_links ${_item} LINK_LIBRARIES)
        elseif(_type STREQUAL "INTERFACE_LIBRARY")
            get_target_property(_links ${_item} INTERFACE_LINK_LIBRARIES)
        else()
            continue()
        endif()
        if(_links)
            list(APPEND _todo ${_links})
        endif()
    endwhile()
    set(${out} ${_objects} PARENT_SCOPE)
endfunction()

# Compiles the files the list names (one path a line, from the source
# tree; # starts a comment) on their own rather than in a batch.
function(tivane_unity_skip list)
    set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${list})
    file(STRINGS ${list} _lines)
    set(_skip "")
    foreach(_l ${_lines})
        string(REGEX REPLACE "#.*" "" _l "${_l}")
        string(STRIP "${_l}" _l)
        if(_l)
            list(APPEND _skip ${PROJECT_SOURCE_DIR}/${_l})
        endif()
    endforeach()
    tivane_collect_targets(${PROJECT_SOURCE_DIR} _all)
    foreach(_t ${_all})
        get_target_property(_sources ${_t} SOURCES)
        get_target_property(_dir ${_t} SOURCE_DIR)
        foreach(_s ${_sources})
            get_filename_component(_abs ${_s} ABSOLUTE BASE_DIR ${_dir})
            if(_abs IN_LIST _skip)
                set_source_files_properties(${_s} TARGET_DIRECTORY ${_t} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
            endif()
        endforeach()
    endforeach()
endfunction()

# Gives every executable the objects of all the object libraries it
# reaches (CMake links only those named directly). Called once, after every
# target is made.
function(tivane_link_objects)
    tivane_collect_targets(${PROJECT_SOURCE_DIR} _all)
    foreach(_t ${_all})
        get_target_property(_type ${_t} TYPE)
        if(NOT _type STREQUAL "EXECUTABLE")
            continue()
        endif()
        get_target_property(_direct ${_t} LINK_LIBRARIES)
        if(NOT _direct)
            continue()
        endif()
        tivane_object_closure(_objects ${_direct})
        foreach(_o ${_objects})
            if(NOT _o IN_LIST _direct)
                target_link_libraries(${_t} PRIVATE ${_o})
            endif()
        endforeach()
    endforeach()
endfunction()

# Precompiled headers, in three tiers by the toolkit module whose headers a
# target sees (core, gui, widgets): the tier follows the links that carry
# include folders (a target's own, and what they pass on publicly), so no
# target sees declarations of a module it cannot include. A header built
# with one set of the toolkit's module macros (QT_GUI_LIB, ...) serves only
# sources built with the same set, so the first target of a kind (lib or
# test), tier and set of toolkit modules builds the header and the others
# reuse it.
option(TIVANE_PCH "Precompile the widely included headers" ON)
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

# The targets whose include folders and macros a target gets: those it
# links itself, and what they link publicly, on down.
function(tivane_include_reach target out)
    get_target_property(_todo ${target} LINK_LIBRARIES)
    set(_seen "")
    while(_todo)
        list(POP_FRONT _todo _t)
        if(NOT TARGET ${_t} OR _t IN_LIST _seen)
            continue()
        endif()
        list(APPEND _seen ${_t})
        get_target_property(_links ${_t} INTERFACE_LINK_LIBRARIES)
        foreach(_l ${_links})
            if(NOT _l MATCHES "^\\$<LINK_ONLY:")
                list(APPEND _todo ${_l})
            endif()
        endforeach()
    endwhile()
    set(${out} ${_seen} PARENT_SCOPE)
endfunction()

# tivane_precompile(<target> lib|test)
function(tivane_precompile target kind)
    if(NOT TIVANE_PCH)
        return()
    endif()
    tivane_include_reach(${target} _reached)
    if(framework_win IN_LIST _reached)
        set(_tier widgets)
    elseif(framework_gdi IN_LIST _reached)
        set(_tier gui)
    elseif(framework_core IN_LIST _reached)
        set(_tier core)
    else()
        return()
    endif()
    set(_modules "")
    foreach(_t ${_reached})
        if(_t MATCHES "^Qt6::([A-Za-z]+)$")
            list(APPEND _modules ${CMAKE_MATCH_1})
        endif()
    endforeach()
    list(REMOVE_DUPLICATES _modules)
    list(SORT _modules)
    string(JOIN "_" _key ${kind} ${_tier} ${_modules})
    # The test library's macro names the folder of the target.
    if("Test" IN_LIST _modules)
        get_target_property(_dir ${target} BINARY_DIR)
        string(MD5 _dir_key "${_dir}")
        string(APPEND _key _${_dir_key})
    endif()
    get_property(_host GLOBAL PROPERTY TIVANE_PCH_HOST_${_key})
    if(_host)
        target_precompile_headers(${target} REUSE_FROM ${_host})
    else()
        target_precompile_headers(${target} PRIVATE ${TIVANE_PCH_${kind}_${_tier}})
        set_property(GLOBAL PROPERTY TIVANE_PCH_HOST_${_key} ${target})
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
# underscores), holding every *Test.cpp of the folder. Its tests share one
# process (tivane_add_gtest). A file that needs a process of its own kind (a
# global test environment that would reach the folder's other tests, its own
# main) is named in ALONE and gets test_<folder>_<File>. Every folder under
# tests/ that holds tests is registered here; tivane_check_tests fails on
# one that is not.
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
    # The <target>_EXPORTS macro of an executable that exports would make
    # every test's flags differ; nothing reads it.
    set_target_properties(${exe} PROPERTIES DEFINE_SYMBOL "")
    target_link_libraries(${exe} PRIVATE ${ARG_LIBS} tivane_private_printers GTest::gtest GTest::gtest_main)
    target_compile_definitions(${exe} PRIVATE TIVANE_FIXTURES="${PROJECT_SOURCE_DIR}/tests/fixtures"
        TIVANE_SOURCE_DIR="${PROJECT_SOURCE_DIR}" TIVANE_BINARY_DIR="${PROJECT_BINARY_DIR}")
    tivane_precompile(${exe} test)
    tivane_add_gtest(${exe} ${ARG_UNPARSED_ARGUMENTS})
endfunction()

# The tests of an executable run in one process, or, for a large one, in a
# few processes that each take every n-th test (GoogleTest's sharding), so
# ctest keeps every core busy. ctest names a run test_<folder> or
# test_<folder>:<shard>; its output names each failed test, and one test
# runs alone with bin/test_<folder> --gtest_filter=Suite.Test.
set(TIVANE_TESTS_PER_SHARD 40 CACHE STRING "About how many tests one ctest process runs")
function(tivane_add_gtest exe)
    set(_count 0)
    foreach(_src ${ARGN})
        file(STRINGS ${_src} _lines REGEX "^(TEST|TEST_F|TEST_P|TYPED_TEST)\\(")
        list(LENGTH _lines _n)
        math(EXPR _count "${_count} + ${_n}")
    endforeach()
    math(EXPR _shards "(${_count} + ${TIVANE_TESTS_PER_SHARD} - 1) / ${TIVANE_TESTS_PER_SHARD}")
    if(_shards LESS 2)
        add_test(NAME ${exe} COMMAND ${exe} --gtest_brief=1)
        set_tests_properties(${exe} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 900)
        set_property(GLOBAL PROPERTY TIVANE_CTEST_NAMES_${exe} ${exe})
        return()
    endif()
    math(EXPR _last "${_shards} - 1")
    set(_names "")
    foreach(_i RANGE ${_last})
        add_test(NAME ${exe}:${_i} COMMAND ${exe} --gtest_brief=1)
        set_tests_properties(${exe}:${_i} PROPERTIES TIMEOUT 900 ENVIRONMENT
            "QT_QPA_PLATFORM=offscreen;GTEST_TOTAL_SHARDS=${_shards};GTEST_SHARD_INDEX=${_i}")
        list(APPEND _names ${exe}:${_i})
    endforeach()
    set_property(GLOBAL PROPERTY TIVANE_CTEST_NAMES_${exe} ${_names})
endfunction()

# tivane_lock_tests(<resource> <test executable>...): ctest never runs two
# of the executables' processes (every shard) at the same time.
function(tivane_lock_tests resource)
    foreach(_exe ${ARGN})
        get_property(_names GLOBAL PROPERTY TIVANE_CTEST_NAMES_${_exe})
        if(NOT _names)
            message(FATAL_ERROR "tivane_lock_tests: no tests of ${_exe}")
        endif()
        set_property(TEST ${_names} APPEND PROPERTY RESOURCE_LOCK ${resource})
    endforeach()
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
