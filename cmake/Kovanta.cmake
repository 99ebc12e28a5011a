# Build conventions shared by every folder: one static library per source folder named after its
# path, layered so that a library links only libraries of lower layers; tests, test helpers and
# fuzz targets declared through the functions below.

# Source folders and their layers, from the bottom up.
set(KOVANTA_LAYERS
    platform/core 1
    platform/res 2
    platform/gdi 2
    imaging 3
    platform/ui 4
    platform/shell 4
    uikit/base 5
    exif 6
    sync 6
    album 7
    uikit 8
    album/ui 9
    albumview 10
    browser 10
    editor 10
    helplauncher 10
    presence 10
    viewer 11
)
set(KOVANTA_SOURCE_FOLDERS "")
list(LENGTH KOVANTA_LAYERS _count)
math(EXPR _last "${_count} - 1")
foreach(_i RANGE 0 ${_last} 2)
    math(EXPR _j "${_i} + 1")
    list(GET KOVANTA_LAYERS ${_i} _folder)
    list(GET KOVANTA_LAYERS ${_j} _layer)
    string(REPLACE "/" "_" _name ${_folder})
    set(KOVANTA_LAYER_OF_${_name} ${_layer})
    list(APPEND KOVANTA_SOURCE_FOLDERS ${_folder})
endforeach()

# Compiler flags for everything we compile.
add_compile_options(-Wall -Wextra)
include_directories(${CMAKE_SOURCE_DIR})
if(KOVANTA_FUZZ)
    if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
        message(FATAL_ERROR "KOVANTA_FUZZ needs clang (libFuzzer)")
    endif()
    # Coverage for the fuzzer in everything it may reach; the fuzz targets run with the
    # sanitizers, and the tests of the same build use the same objects.
    add_compile_options(-fsanitize=fuzzer-no-link)
    set(KOVANTA_SANITIZE ON)
endif()
if(KOVANTA_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined
                        -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined)
endif()

# Where test executables and their helper programs land, side by side, so that a test finds
# its helpers beside itself.
set(KOVANTA_TEST_BIN_DIR ${CMAKE_BINARY_DIR}/tests/bin)

# kovanta_library(SOURCES ... [DEPS lib...] [QT Core|Gui|Widgets|Network|PrintSupport ...])
# Declares the static library of the calling folder, named after the folder's path
# (platform/core -> platform_core). DEPS must be libraries of lower layers; QT names the Qt
# modules the library uses; libraries that use Qt Gui or Widgets share a precompiled Qt header.
function(kovanta_library)
    cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;QT;LIBS" ${ARGN})
    file(RELATIVE_PATH folder ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
    string(REPLACE "/" "_" name ${folder})
    if(NOT DEFINED KOVANTA_LAYER_OF_${name})
        message(FATAL_ERROR "${folder} is not a source folder of the layer table")
    endif()
    set(layer ${KOVANTA_LAYER_OF_${name}})
    foreach(dep IN LISTS ARG_DEPS)
        if(NOT DEFINED KOVANTA_LAYER_OF_${dep})
            message(FATAL_ERROR "${name}: ${dep} is not a library of the layer table")
        endif()
        if(NOT KOVANTA_LAYER_OF_${dep} LESS layer)
            message(FATAL_ERROR "${name} (layer ${layer}) may not link ${dep} "
                                "(layer ${KOVANTA_LAYER_OF_${dep}})")
        endif()
    endforeach()
    add_library(${name} STATIC ${ARG_SOURCES})
    target_link_libraries(${name} PUBLIC ${ARG_DEPS} ${ARG_LIBS})
    foreach(module IN LISTS ARG_QT)
        target_link_libraries(${name} PUBLIC Qt6::${module})
    endforeach()
    if("Widgets" IN_LIST ARG_QT OR "Gui" IN_LIST ARG_QT)
        kovanta_use_precompiled_header(${name} kovanta_pch_qt HEADERS <QtWidgets/QtWidgets>)
    endif()
endfunction()

# kovanta_use_precompiled_header(target holder [LIBS lib...] [DEFINITIONS def...] HEADERS header...)
# Gives `target` the precompiled header of `holder`, which is made on first use from the headers
# named, with the libraries named (their definitions are the users' too) and the definitions
# named (given to each user as well). Each header is compiled once for the whole build and reused
# by every target that names its holder. A compiled header fits only translation units compiled
# with its options, so the holder takes the Qt include folders without Qt's definitions (users
# add those, and the headers never read them) and, like every user, compiles position-independent
# code. Only clang gets them: it reads a compiled header lazily, while gcc loads the whole of one
# (some 300 MB for Qt Widgets) into every file, which costs as much as parsing what the file
# includes.
function(kovanta_use_precompiled_header target holder)
    cmake_parse_arguments(ARG "" "" "LIBS;DEFINITIONS;HEADERS" ${ARGN})
    if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
        return()
    endif()
    if(NOT TARGET ${holder})
        add_library(${holder} OBJECT ${CMAKE_SOURCE_DIR}/cmake/precompiled.cpp)
        foreach(module Core Gui Widgets Platform)
            target_include_directories(${holder} SYSTEM PRIVATE
                $<TARGET_PROPERTY:Qt6::${module},INTERFACE_INCLUDE_DIRECTORIES>)
        endforeach()
        target_link_libraries(${holder} PRIVATE ${ARG_LIBS})
        target_compile_definitions(${holder} PRIVATE ${ARG_DEFINITIONS})
        # Without the headers' times in it, a compiled header taken from a compiler cache still
        # fits headers checked out afresh.
        target_compile_options(${holder} PRIVATE -fPIC -Xclang -fno-pch-timestamp)
        target_precompile_headers(${holder} PRIVATE ${ARG_HEADERS})
    endif()
    target_compile_options(${target} PRIVATE -fPIC)
    target_compile_definitions(${target} PRIVATE ${ARG_DEFINITIONS})
    target_precompile_headers(${target} REUSE_FROM ${holder})
endfunction()

# kovanta_test(NAME name SOURCES ... [LIBS ...] [HELPERS helper...])
# A GoogleTest executable; every test case runs as its own CTest test, in its own process, with
# its own temporary HOME, XDG folders and runtime folder, and the offscreen Qt platform
# (tests/support). HELPERS names the helper programs (kovanta_test_helper) the tests start.
# Outside the test build (the fuzz build) it declares nothing.
function(kovanta_test)
    cmake_parse_arguments(ARG "" "NAME" "SOURCES;LIBS;HELPERS" ${ARGN})
    if(NOT KOVANTA_TESTS)
        return()
    endif()
    add_executable(${ARG_NAME} ${ARG_SOURCES})
    target_link_libraries(${ARG_NAME} PRIVATE test_support test_sanitizer_defaults ${ARG_LIBS}
                          GTest::gmock)
    # Every test takes the same compiled header, Qt's included; Qt's headers then refer to a
    # symbol of its library unless told not to, which a test that does not link Qt cannot meet.
    kovanta_use_precompiled_header(${ARG_NAME} kovanta_pch_test LIBS GTest::gmock
        DEFINITIONS QT_NO_VERSION_TAGGING
        HEADERS <QtWidgets/QtWidgets> <gmock/gmock.h> <gtest/gtest.h>)
    set_target_properties(${ARG_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${KOVANTA_TEST_BIN_DIR})
    if(ARG_HELPERS)
        add_dependencies(${ARG_NAME} ${ARG_HELPERS})
    endif()
    gtest_discover_tests(${ARG_NAME} DISCOVERY_MODE PRE_TEST PROPERTIES TIMEOUT 120)
endfunction()

# kovanta_test_helper(NAME name SOURCES ... [LIBS ...])
# A program that tests start as a separate process (tests/support/helperprocess.h).
function(kovanta_test_helper)
    cmake_parse_arguments(ARG "" "NAME" "SOURCES;LIBS" ${ARGN})
    if(NOT KOVANTA_TESTS)
        return()
    endif()
    add_executable(${ARG_NAME} ${ARG_SOURCES})
    target_link_libraries(${ARG_NAME} PRIVATE test_sanitizer_defaults ${ARG_LIBS})
    set_target_properties(${ARG_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${KOVANTA_TEST_BIN_DIR})
endfunction()

# kovanta_fuzz_target(NAME name SOURCES ... SEEDS folder [LIBS ...])
# A libFuzzer target, built only in the clang fuzz build. Its CTest test runs it for
# KOVANTA_FUZZ_SECONDS on a scratch corpus started from the seed folder (the seeds stay as they
# are); a crash, leak or sanitizer report fails the test.
set(KOVANTA_FUZZ_SECONDS 5 CACHE STRING "Seconds each fuzz target runs in the test")
function(kovanta_fuzz_target)
    cmake_parse_arguments(ARG "" "NAME;SEEDS" "SOURCES;LIBS" ${ARGN})
    if(NOT KOVANTA_FUZZ)
        return()
    endif()
    if(NOT ARG_SEEDS)
        message(FATAL_ERROR "fuzz target ${ARG_NAME} has no seed folder")
    endif()
    get_filename_component(seeds ${ARG_SEEDS} ABSOLUTE)
    add_executable(${ARG_NAME} ${ARG_SOURCES})
    target_link_libraries(${ARG_NAME} PRIVATE ${ARG_LIBS})
    target_link_options(${ARG_NAME} PRIVATE -fsanitize=fuzzer)
    add_dependencies(fuzz_targets ${ARG_NAME})
    set_target_properties(${ARG_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
    set(corpus ${CMAKE_BINARY_DIR}/fuzz/corpus/${ARG_NAME})
    add_test(NAME fuzz.${ARG_NAME}
        COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen
            sh -c "rm -rf '${corpus}' && mkdir -p '${corpus}' && exec \"$0\" -max_total_time=${KOVANTA_FUZZ_SECONDS} -rss_limit_mb=2048 -timeout=10 -artifact_prefix='${corpus}/' '${corpus}' '${seeds}'"
            $<TARGET_FILE:${ARG_NAME}>)
    set_tests_properties(fuzz.${ARG_NAME} PROPERTIES TIMEOUT 300 LABELS fuzz)
endfunction()
