# SPDX-License-Identifier: GPL-3.0-or-later
# What a cold build costs: CI builds from nothing twice (normal and sanitizer), without a
# compiler cache, so the linker, the sanitizer build's flags and its batching are chosen here.
include_guard(GLOBAL)
include(CheckLinkerFlag)

# lld links the test binaries in a third of the time GNU ld takes.
check_linker_flag(CXX -fuse-ld=lld HH_HAVE_LLD)
if(HH_HAVE_LLD)
    target_link_options(hh_options INTERFACE -fuse-ld=lld)
endif()

# The sanitizer build exists to run the suite: -O1 keeps every check at well under half the
# compile time of -O2. Later flags win over the build type's -O2 -g.
if(HH_SANITIZE)
    target_compile_options(hh_options INTERFACE -O1)
endif()
# Line tables are all that sanitizer reports and CI's backtraces need; full debug info costs a
# quarter of a test file's compile time. On in the sanitizer build and in CI (as HH_WERROR,
# from the environment's CI).
if(HH_SANITIZE OR (DEFINED ENV{CI} AND NOT "$ENV{CI}" STREQUAL "" AND NOT "$ENV{CI}" STREQUAL "false"))
    set(hh_line_tables_default ON)
else()
    set(hh_line_tables_default OFF)
endif()
option(HH_LINE_TABLES "Debug info of line tables only" ${hh_line_tables_default})
if(HH_LINE_TABLES)
    target_compile_options(hh_options INTERFACE -g1)
endif()

# Unity batches (several sources compiled as one) share the parsing of the heavy headers and
# the code of their inline functions. On by default in the sanitizer build, whose objects are
# never reused; the normal build keeps one unit per file, as developers build it.
option(HH_UNITY_BUILD "Compile each target's sources in batches" ${HH_SANITIZE})
if(HH_UNITY_BUILD)
    set(CMAKE_UNITY_BUILD ON)
    set(CMAKE_UNITY_BUILD_BATCH_SIZE 8)
    # GCC takes a batch's included sources for headers and warns of their file-local types.
    target_compile_options(hh_options INTERFACE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
endif()

# Sources whose file-local names clash with a neighbour's in a batch compile on their own.
# Called once every module is added. Listed relative to the top of the tree.
set(HH_UNITY_ALONE
    engine/core/Log.cpp
    engine/vehicle/Gearbox.cpp
    engine/vehicle/VehicleController.cpp
    frontend/PrivacyKVZ.cpp
    scenes/DemoScene.cpp
    scenes/GamePlayScene.cpp
    scenes/LoadingScene.cpp
    scenes/MainMenuScene.cpp
    scenes/TestDriveScene.cpp
    scenes/art/SceneryArt.cpp
    scenes/art/TrailerArt.cpp
    # The level tests link the catalog without the scenes the checker beside it calls.
    tools/levelcheck/Catalog.cpp
    tests/engine/core/SceneTest.cpp
    tests/engine/render/RenderPixelsTest.cpp
    tests/engine/sound/MixerTest.cpp
    tests/frontend/MenuLooksTest.cpp
    tests/gameplay/GateBarrierKVZTest.cpp
    tests/gameplay/MinimapFollowTest.cpp
    tests/gameplay/TestDriveTest.cpp
    tests/scenes/frontend/MonkeyTest.cpp)

function(hh_unity_exclusions)
    if(NOT HH_UNITY_BUILD)
        return()
    endif()
    set(alone)
    foreach(file IN LISTS HH_UNITY_ALONE)
        list(APPEND alone ${PROJECT_SOURCE_DIR}/${file})
    endforeach()
    set(dirs ${PROJECT_SOURCE_DIR})
    while(dirs)
        list(POP_FRONT dirs dir)
        get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
        list(APPEND dirs ${subdirs})
        get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
        foreach(target IN LISTS targets)
            get_target_property(sources ${target} SOURCES)
            if(NOT sources)
                continue()
            endif()
            foreach(source IN LISTS sources)
                get_filename_component(path ${source} ABSOLUTE BASE_DIR ${dir})
                if(path IN_LIST alone)
                    set_source_files_properties(${path} TARGET_DIRECTORY ${target}
                                                PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
                endif()
            endforeach()
        endforeach()
    endwhile()
endfunction()
