# SPDX-License-Identifier: GPL-3.0-or-later
# Helpers shared by every module: one static library per source folder, one test binary per
# test folder, one benchmark binary per bench file.
include_guard(GLOBAL)

# hh_module(NAME hh_core SOURCES a.cpp b.cpp DEPS other_target PkgConfig::X)
function(hh_module)
    cmake_parse_arguments(M "" "NAME" "SOURCES;DEPS" ${ARGN})
    add_library(${M_NAME} STATIC ${M_SOURCES})
    target_include_directories(${M_NAME} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${M_NAME} PUBLIC hh_options ${M_DEPS})
endfunction()

# hh_test(NAME core_tests SOURCES a.cpp LIBS hh_core LABELS unit [TIMEOUT 120])
# Every GoogleTest case becomes its own CTest test, carrying the given labels.
function(hh_test)
    cmake_parse_arguments(T "" "NAME;TIMEOUT" "SOURCES;LIBS;LABELS" ${ARGN})
    if(NOT T_TIMEOUT)
        set(T_TIMEOUT 120)
    endif()
    add_executable(${T_NAME} ${T_SOURCES})
    target_link_libraries(${T_NAME} PRIVATE hh_options ${T_LIBS} GTest::gtest GTest::gmock
                                            GTest::gtest_main)
    gtest_discover_tests(${T_NAME}
        PROPERTIES LABELS "${T_LABELS}" TIMEOUT ${T_TIMEOUT}
        DISCOVERY_TIMEOUT 60)
endfunction()

# hh_bench(NAME bench_core SOURCES core_bench.cpp LIBS hh_core)
function(hh_bench)
    cmake_parse_arguments(B "" "NAME" "SOURCES;LIBS" ${ARGN})
    add_executable(${B_NAME} ${B_SOURCES})
    target_link_libraries(${B_NAME} PRIVATE hh_options ${B_LIBS} benchmark::benchmark)
endfunction()
