# The few kinds of target that the project has. Source files are found by folder, so adding one takes no edit here.

include(GoogleTest)

set(VELM_BUNDLE_DIR ${PROJECT_BINARY_DIR}/share/velm)
set(VELM_SCREENSHOT_DIR ${PROJECT_SOURCE_DIR}/build/screenshots)

# The leak checker's suppressions, which every program of a build with the address sanitizer carries.
if(VELM_SANITIZERS MATCHES "address")
    add_library(LeakSuppressions OBJECT ${PROJECT_BINARY_DIR}/LeakSuppressions.cpp)
endif()

# Everything that the programs find in the bundle, beside bin/.
add_custom_target(bundle ALL)

function(velm_sources result folder)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${folder}/*.cpp)
    set(${result} ${found} PARENT_SCOPE)
endfunction()

function(velm_common_settings target precompiled)
    target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/libs ${PROJECT_SOURCE_DIR})
    target_compile_options(${target} PRIVATE "SHELL:-include-pch ${PROJECT_BINARY_DIR}/${precompiled}.pch")
    add_dependencies(${target} ${precompiled})
    get_target_property(sources ${target} SOURCES)
    set_property(SOURCE ${sources} APPEND PROPERTY OBJECT_DEPENDS ${PROJECT_BINARY_DIR}/${precompiled}.pch)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "EXECUTABLE" AND TARGET LeakSuppressions)
        target_link_libraries(${target} PRIVATE LeakSuppressions)
    endif()
endfunction()

# velm_library(<name> [DIR <folder>] [FOR_TESTS] [PUBLIC <target>...] [PRIVATE <target>...])
# A static library of every source file below the folder (by default the current one), except those under tests/.
function(velm_library name)
    cmake_parse_arguments(arg "FOR_TESTS" "DIR" "PUBLIC;PRIVATE" ${ARGN})
    velm_sources(sources ${CMAKE_CURRENT_SOURCE_DIR}/${arg_DIR})
    list(FILTER sources EXCLUDE REGEX "(^|/)(tests/|main\\.cpp$)")
    add_library(${name} STATIC ${sources})
    target_link_libraries(${name} PUBLIC ${arg_PUBLIC} PRIVATE ${arg_PRIVATE})
    if(arg_FOR_TESTS)
        velm_common_settings(${name} TestHeaders)
    else()
        velm_common_settings(${name} StandardHeaders)
    endif()
endfunction()

# velm_program(<name> SOURCES <file>... [LINK <target>...])
function(velm_program name)
    cmake_parse_arguments(arg "" "" "SOURCES;LINK" ${ARGN})
    add_executable(${name} ${arg_SOURCES})
    target_link_libraries(${name} PRIVATE ${arg_LINK})
    velm_common_settings(${name} StandardHeaders)
endfunction()

# How long CTest lets a test run before it stops it. The sanitizers make the slowest tests and the programs that they
# start about five times slower, so their builds allow that much longer.
set(VELM_TEST_SLOWDOWN 1)
if(VELM_SANITIZERS)
    set(VELM_TEST_SLOWDOWN 5)
endif()
math(EXPR VELM_TEST_TIMEOUT_SECONDS "300 * ${VELM_TEST_SLOWDOWN}")

# velm_tests(<name> LABEL <label> DIR <folder> [LINK <target>...] [NEEDS <target>...])
# One test program of every source file below the folder. CTest runs each test in a process of its own.
# NEEDS names programs that the tests start. The target tests-<label> builds all programs of a label.
function(velm_tests name)
    cmake_parse_arguments(arg "" "LABEL;DIR" "LINK;NEEDS" ${ARGN})
    velm_sources(sources ${CMAKE_CURRENT_SOURCE_DIR}/${arg_DIR})
    add_executable(${name} ${sources})
    target_link_libraries(${name} PRIVATE TestMain ${arg_LINK})
    velm_common_settings(${name} TestHeaders)
    add_dependencies(${name} bundle ${arg_NEEDS})
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES
        TEST_PREFIX ${arg_LABEL}/ PROPERTIES LABELS ${arg_LABEL} TIMEOUT ${VELM_TEST_TIMEOUT_SECONDS}
        SKIP_REGULAR_EXPRESSION "\\[  SKIPPED \\]" ENVIRONMENT "${VELM_TEST_ENVIRONMENT}")
    if(NOT TARGET tests-${arg_LABEL})
        add_custom_target(tests-${arg_LABEL})
    endif()
    add_dependencies(tests-${arg_LABEL} ${name})
endfunction()

# velm_bundle_outputs(<name> <file>...)
# Makes the files, outputs of custom commands of the current folder, part of the bundle.
function(velm_bundle_outputs name)
    add_custom_target(bundle-${name} DEPENDS ${ARGN})
    add_dependencies(bundle bundle-${name})
endfunction()

# velm_bundle(<name> FROM <folder> TO <folder in the bundle>)
# Copies every file below a source folder into the bundle.
function(velm_bundle name)
    cmake_parse_arguments(arg "" "FROM;TO" "" ${ARGN})
    set(from ${CMAKE_CURRENT_SOURCE_DIR}/${arg_FROM})
    file(GLOB_RECURSE files CONFIGURE_DEPENDS RELATIVE ${from} ${from}/*)
    set(outputs)
    foreach(file IN LISTS files)
        cmake_path(SET output NORMALIZE ${VELM_BUNDLE_DIR}/${arg_TO}/${file})
        add_custom_command(OUTPUT ${output} COMMAND ${CMAKE_COMMAND} -E copy ${from}/${file} ${output}
            DEPENDS ${from}/${file} COMMENT "Bundling ${file}")
        list(APPEND outputs ${output})
    endforeach()
    velm_bundle_outputs(${name} ${outputs})
endfunction()
