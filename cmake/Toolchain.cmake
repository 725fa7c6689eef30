# Compiler and linker settings, the compiler cache and the precompiled headers.

set(VELM_OPTIMISATION 2 CACHE STRING "Optimisation level, 0 to 3")
set(VELM_SANITIZERS "" CACHE STRING "Sanitizers to build with, separated by commas")

if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "Velm is built with clang. Configure with a preset: cmake --preset release")
endif()

# Contraction stays off, like fast-math: some guidance thresholds depend on single precision.
set(VELM_COMPILE_OPTIONS
    -std=c++20 -O${VELM_OPTIMISATION} -gline-tables-only -fPIC -pthread -ffp-contract=off
    -Wall -Wextra -Wformat=2 -Werror)
if(VELM_SANITIZERS)
    list(APPEND VELM_COMPILE_OPTIONS
         -fsanitize=${VELM_SANITIZERS} -fno-sanitize-recover=all -fno-omit-frame-pointer)
    add_link_options(-fsanitize=${VELM_SANITIZERS})
endif()
# What the tests run under, and the programs they start.
set(VELM_TEST_ENVIRONMENT)
if(VELM_SANITIZERS MATCHES "thread")
    list(APPEND VELM_TEST_ENVIRONMENT TSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/cmake/ThreadSanitizer.supp)
endif()
# The leak checker's suppressions are compiled into every program, so that a test, the programs it starts and a
# program run by hand all honour them, whatever the environment says.
if(VELM_SANITIZERS MATCHES "address")
    set(suppressions ${PROJECT_SOURCE_DIR}/cmake/LeakSanitizer.supp)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${suppressions})
    file(READ ${suppressions} VELM_LEAK_SUPPRESSIONS)
    file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/LeakSuppressions.cpp @ONLY CONTENT [[
// Made from cmake/LeakSanitizer.supp; the sanitizer asks for these before it reads its options.
extern "C" const char *__lsan_default_suppressions();
extern "C" const char *__lsan_default_suppressions() {
    return R"suppressions(@VELM_LEAK_SUPPRESSIONS@)suppressions";
}
]])
endif()
add_compile_options(${VELM_COMPILE_OPTIONS})
add_link_options(-pthread -fuse-ld=mold LINKER:--as-needed)

set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bin)
set(CMAKE_OPTIMIZE_DEPENDENCIES ON)

find_program(CCACHE ccache)
if(CCACHE)
    # With these settings every checkout shares one cache.
    set(CMAKE_CXX_COMPILER_LAUNCHER env CCACHE_BASEDIR=${PROJECT_SOURCE_DIR} CCACHE_NOHASHDIR=1 CCACHE_DEPEND=1
        CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime ${CCACHE})
endif()

# Precompiles cmake/<name>.h. It passes through standard input and output so that the result holds no path of this
# checkout, which CMake's own precompiled headers do, defeating the cache.
function(velm_precompile name)
    set(source ${PROJECT_SOURCE_DIR}/cmake/${name}.h)
    set(inputs ${PROJECT_SOURCE_DIR}/cmake/StandardHeaders.h ${source})
    set(output ${PROJECT_BINARY_DIR}/${name}.pch)
    list(REMOVE_DUPLICATES inputs)
    add_custom_command(OUTPUT ${output}
        COMMAND cat ${inputs} | ${CMAKE_CXX_COMPILER} ${VELM_COMPILE_OPTIONS} -fdebug-compilation-dir=.
                -fpch-instantiate-templates -Xclang -fno-pch-timestamp -x c++-header - -o - > ${output}
        DEPENDS ${inputs} ${CMAKE_CXX_COMPILER}
        WORKING_DIRECTORY /
        COMMENT "Precompiling ${name}.h")
    add_custom_target(${name} DEPENDS ${output})
endfunction()

velm_precompile(StandardHeaders)
velm_precompile(TestHeaders)
