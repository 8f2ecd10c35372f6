# One library target per folder: the target graph is the layer graph.
# Sources are collected from the folder so that adding a file needs no edit here.
function(tivane_library target dir)
    cmake_parse_arguments(ARG "" "" "DEPS;PRIVATE_DEPS" ${ARGN})
    file(GLOB _src CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp)
    if(_src)
        add_library(${target} SHARED ${_src})
        target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
        target_link_libraries(${target} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
    else()
        # A folder whose first sources are still to come: headers only.
        add_library(${target} INTERFACE)
        target_include_directories(${target} INTERFACE ${PROJECT_SOURCE_DIR})
        target_link_libraries(${target} INTERFACE ${ARG_DEPS})
    endif()
endfunction()

# One test executable per test source, so one unfinished test never blocks the rest.
function(tivane_tests dir)
    cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
    file(GLOB _tests CONFIGURE_DEPENDS ${dir}/*Test.cpp)
    file(RELATIVE_PATH _rel ${PROJECT_SOURCE_DIR}/tests ${dir})
    string(REPLACE "/" "_" _prefix "${_rel}")
    foreach(_t ${_tests})
        get_filename_component(_name ${_t} NAME_WE)
        set(_exe test_${_prefix}_${_name})
        add_executable(${_exe} ${_t})
        target_link_libraries(${_exe} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main)
        target_compile_definitions(${_exe} PRIVATE TIVANE_FIXTURES="${PROJECT_SOURCE_DIR}/tests/fixtures")
        gtest_discover_tests(${_exe} DISCOVERY_MODE PRE_TEST
            PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
    endforeach()
endfunction()
