# Helpers that give every layer the same shape: one static library per folder, built from the
# folder's sources, and one test executable per library.

# qvx_library(<target> [DEPS <targets or libraries>...])
function(qvx_library target)
    cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    if(NOT sources)
        # A layer whose sources have not been written yet still links for those above it.
        add_library(${target} INTERFACE)
        target_include_directories(${target} INTERFACE ${PROJECT_SOURCE_DIR})
        target_link_libraries(${target} INTERFACE ${ARG_DEPS})
        return()
    endif()
    add_library(${target} STATIC ${sources})
    target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${target} PUBLIC ${ARG_DEPS})
endfunction()

# qvx_tests(<library target> [GUI | UI] [DEPS <more libraries>...]): tests/<folder>/*.cpp become
# <target>_tests. GUI gives the program an offscreen QGuiApplication, UI a QApplication with the
# application object (see tests/support).
function(qvx_tests target)
    cmake_parse_arguments(ARG "GUI;UI" "" "DEPS" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    if(NOT sources)
        return()
    endif()
    add_executable(${target}_tests ${sources})
    target_link_libraries(${target}_tests PRIVATE ${target} ${ARG_DEPS} GTest::gtest_main GTest::gmock)
    if(ARG_UI)
        target_link_libraries(${target}_tests PRIVATE qvx_test_ui)
    elseif(ARG_GUI)
        target_link_libraries(${target}_tests PRIVATE qvx_test_gui)
    endif()
    target_compile_definitions(${target}_tests PRIVATE
        QVX_TEST_DATA_DIR="${PROJECT_SOURCE_DIR}/tests/data"
        QVX_TEST_BINARY_DIR="${CMAKE_CURRENT_BINARY_DIR}")
    gtest_discover_tests(${target}_tests
        DISCOVERY_TIMEOUT 120
        PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=C;TZ=UTC" TIMEOUT 300)
endfunction()

# qvx_benchmark(<name> <library targets>...): <name>.cpp of the current folder becomes a benchmark program.
function(qvx_benchmark name)
    add_executable(${name} ${CMAKE_CURRENT_SOURCE_DIR}/${name}.cpp)
    target_link_libraries(${name} PRIVATE ${ARGN} benchmark::benchmark benchmark::benchmark_main)
endfunction()

# Adds every subfolder of the current folder that has a CMakeLists.txt (tools, benchmarks, fuzzers).
function(qvx_add_subfolders)
    file(GLOB entries LIST_DIRECTORIES true ${CMAKE_CURRENT_SOURCE_DIR}/*)
    foreach(entry ${entries})
        if(IS_DIRECTORY ${entry} AND EXISTS ${entry}/CMakeLists.txt)
            add_subdirectory(${entry})
        endif()
    endforeach()
endfunction()
