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
endfunction()

# The folders a target may include: its own and those of every target it
# links, directly or through others.
function(tivane_reachable_dirs target out)
    set(_seen "")
    set(_todo ${target})
    set(_dirs "")
    while(_todo)
        list(POP_FRONT _todo _t)
        if(_t IN_LIST _seen)
            continue()
        endif()
        list(APPEND _seen ${_t})
        get_property(_d GLOBAL PROPERTY TIVANE_DIR_${_t})
        if(_d)
            list(APPEND _dirs ${_d})
            get_property(_deps GLOBAL PROPERTY TIVANE_DEPS_${_t})
            list(APPEND _todo ${_deps})
        endif()
    endwhile()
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

# One test executable per test source, so one failing test source never
# blocks the rest. Every folder under tests/ that holds tests is registered
# here; tivane_check_tests fails on one that is not.
function(tivane_tests dir)
    cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
    get_filename_component(dir ${dir} ABSOLUTE)
    set_property(GLOBAL APPEND PROPERTY TIVANE_TEST_DIRS ${dir})
    file(GLOB _tests CONFIGURE_DEPENDS ${dir}/*Test.cpp)
    file(RELATIVE_PATH _rel ${PROJECT_SOURCE_DIR}/tests ${dir})
    string(REPLACE "/" "_" _prefix "${_rel}")
    foreach(_t ${_tests})
        get_filename_component(_name ${_t} NAME_WE)
        set(_exe test_${_prefix}_${_name})
        add_executable(${_exe} ${_t})
        target_link_libraries(${_exe} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main)
        target_compile_definitions(${_exe} PRIVATE TIVANE_FIXTURES="${PROJECT_SOURCE_DIR}/tests/fixtures"
            TIVANE_SOURCE_DIR="${PROJECT_SOURCE_DIR}" TIVANE_BINARY_DIR="${PROJECT_BINARY_DIR}")
        gtest_discover_tests(${_exe} DISCOVERY_MODE PRE_TEST
            PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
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
