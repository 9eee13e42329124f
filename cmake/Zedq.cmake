# Build conventions shared by every target of the project.
#
#   build/bin/   the driver folder: the eight modules, the partner stand-ins and the data files
#   build/lib/   the platform stand-in's shared libraries (found through RPATH)
#   build/tests/ test and benchmark programs

set(ZEDQ_BIN_DIR ${CMAKE_BINARY_DIR}/bin)
set(ZEDQ_LIB_DIR ${CMAKE_BINARY_DIR}/lib)
set(ZEDQ_TEST_DIR ${CMAKE_BINARY_DIR}/tests)
file(MAKE_DIRECTORY ${ZEDQ_BIN_DIR} ${ZEDQ_LIB_DIR} ${ZEDQ_TEST_DIR})

# FARPROC casts are how GetProcAddress results are used, so that warning is off.
set(ZEDQ_WARNINGS -Wall -Wextra -Wno-unused-parameter -Wno-missing-field-initializers -Wno-cast-function-type)
add_compile_options(${ZEDQ_WARNINGS})

# How much debug information the objects carry: "full" (what the build type gives, for gdb),
# "lines" (line tables only: enough for the sanitizers' and a crash's stack traces, a fraction of
# the compile and link time) or "none". CI's normal build reads none, its sanitizer build lines.
set(ZEDQ_DEBUG_INFO full CACHE STRING "Debug information: full, lines or none")
set_property(CACHE ZEDQ_DEBUG_INFO PROPERTY STRINGS full lines none)
if(NOT ZEDQ_DEBUG_INFO MATCHES "^(full|lines|none)$")
  message(FATAL_ERROR "ZEDQ_DEBUG_INFO must be full, lines or none, not ${ZEDQ_DEBUG_INFO}")
endif()
if(NOT ZEDQ_DEBUG_INFO STREQUAL "full")
  foreach(lang C CXX)
    foreach(config DEBUG RELWITHDEBINFO)
      string(REGEX REPLACE "(^| )-g[0-9]*( |$)" " " CMAKE_${lang}_FLAGS_${config} "${CMAKE_${lang}_FLAGS_${config}}")
    endforeach()
  endforeach()
  if(ZEDQ_DEBUG_INFO STREQUAL "lines")
    if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
      add_compile_options(-gline-tables-only)
    else()
      add_compile_options(-g1)
    endif()
  endif()
endif()

# Debug information is kept compressed in objects, libraries and programs: uncompressed, a build
# and its sanitizer twin fill several gigabytes. gdb, addr2line and the sanitizers' symbolizer
# read the compressed sections as they are.
include(CheckCXXCompilerFlag)
check_cxx_compiler_flag(-gz ZEDQ_HAS_COMPRESSED_DEBUG)
if(ZEDQ_HAS_COMPRESSED_DEBUG AND NOT ZEDQ_DEBUG_INFO STREQUAL "none")
  add_compile_options(-gz)
  add_link_options(-gz)
endif()

# Programs and libraries are linked with lld where the machine has it (scripts/install-deps.sh
# installs it): it links the large test programs in a fraction of the time of the default linker.
# Code goes in pages of its own, as the default linker lays it out on this platform (without it lld
# packs a small module into fewer pages than the module loader's tests expect of a module file).
option(ZEDQ_LLD "Link with lld when it is available" ON)
if(ZEDQ_LLD)
  include(CheckLinkerFlag)
  check_linker_flag(CXX -fuse-ld=lld ZEDQ_HAS_LLD)
  if(ZEDQ_HAS_LLD)
    add_link_options(-fuse-ld=lld LINKER:-z,separate-code)
  endif()
endif()

if(ZEDQ_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# The fuzz build instruments every object (platform libraries, driver libraries and modules, tools)
# for libFuzzer's coverage and the sanitizers, so that the code a fuzzer drives counts as coverage
# wherever it lives; only the fuzzer programs themselves link libFuzzer's main. Undefined behaviour
# ends a run like a crash (not recoverable), so that a fuzzer reports it instead of going on. With
# clang that includes the check of the function type at every indirect call (-fsanitize=function):
# an entry point looked up by name must be called through exactly the type it is defined with.
if(ZEDQ_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined
                      -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

set(ZEDQ_PLATFORM_INCLUDE ${CMAKE_SOURCE_DIR}/platform/include)
set(ZEDQ_DRIVER_INCLUDE ${CMAKE_SOURCE_DIR}/driver/include)

# Flags of code that ends up inside a driver module: no exceptions, no RTTI, nothing visible but
# the exports marked with ZEDQ_EXPORT.
set(ZEDQ_MODULE_FLAGS -fno-exceptions -fno-rtti -fvisibility=hidden -fvisibility-inlines-hidden)

# Precompiled headers for the test programs. A test file spends most of its compile time reading
# GoogleTest's and the C++20 standard library's headers, so the programs share one precompiled set,
# made once by a small program compiled with their flags (a header precompiled with other flags is
# refused). Driver code and the platform libraries read little of the standard library (the
# platform's own headers take milliseconds): loading a precompiled set would cost them more than it
# saves, so they have none.
find_package(GTest REQUIRED)
# A test file's own code (mostly GoogleTest's expansions) compiles at -O1 in about half the time -O2
# takes; the driver's libraries and modules it tests keep the build type's optimisation.
set(ZEDQ_TEST_OPTIMIZE $<$<CONFIG:RelWithDebInfo,Release,MinSizeRel>:-O1>)
option(ZEDQ_PCH "Precompile the headers the test programs share" ON)
if(ZEDQ_PCH)
  set(pch_dir ${CMAKE_BINARY_DIR}/pch)
  file(CONFIGURE OUTPUT ${pch_dir}/program.cpp CONTENT "// The test programs' precompiled headers are made here.\nint main() { return 0; }\n")
  add_executable(zedq_pch_program EXCLUDE_FROM_ALL ${pch_dir}/program.cpp)
  target_link_libraries(zedq_pch_program PRIVATE GTest::gtest)
  target_compile_options(zedq_pch_program PRIVATE ${ZEDQ_TEST_OPTIMIZE})
  target_precompile_headers(zedq_pch_program PRIVATE <algorithm> <cstdint> <cstdio> <cstdlib> <cstring>
    <filesystem> <fstream> <functional> <map> <memory> <set> <sstream> <string> <vector> <gtest/gtest.h>)
endif()
# Gives a test program the shared precompiled headers (made at the tests' optimisation level: gcc
# must not read a header precompiled at another level).
function(zedq_use_pch target)
  if(ZEDQ_PCH)
    target_precompile_headers(${target} REUSE_FROM zedq_pch_program)
  endif()
endfunction()

# A shared library of the platform stand-in (one per family, linked dynamically by everyone).
function(zedq_platform_library name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS;PRIVATE_LIBS" ${ARGN})
  add_library(${name} SHARED ${A_SOURCES})
  target_include_directories(${name} PUBLIC ${ZEDQ_PLATFORM_INCLUDE})
  target_link_libraries(${name} PUBLIC ${A_LIBS} PRIVATE ${A_PRIVATE_LIBS})
  # Like Windows' system modules, a platform library stays loaded once loaded: unloading a driver
  # module never unloads the process-wide platform state with it.
  target_link_options(${name} PRIVATE -Wl,-z,nodelete)
  set_target_properties(${name} PROPERTIES
    LIBRARY_OUTPUT_DIRECTORY ${ZEDQ_LIB_DIR}
    BUILD_RPATH "$ORIGIN")
endfunction()

# A static library of a driver subsystem, linked into each module that uses it.
function(zedq_static_library name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS;INCLUDES" ${ARGN})
  add_library(${name} STATIC ${A_SOURCES})
  target_compile_options(${name} PRIVATE ${ZEDQ_MODULE_FLAGS})
  target_include_directories(${name} PUBLIC ${ZEDQ_DRIVER_INCLUDE} ${A_INCLUDES})
  target_link_libraries(${name} PUBLIC ${A_LIBS})
endfunction()

# A driver module: a shared object named exactly like the Windows module (ZEDQ_PRC.DLL ...),
# written to the driver folder build/bin/.
# EXPORTS: the module's export list, a version script in its folder naming every export (held to
# the built module by tests/e2e/exports_test.cpp).
function(zedq_module target)
  cmake_parse_arguments(A "" "FILE_NAME;EXPORTS" "SOURCES;LIBS;INCLUDES" ${ARGN})
  add_library(${target} SHARED ${A_SOURCES})
  target_compile_options(${target} PRIVATE ${ZEDQ_MODULE_FLAGS})
  target_include_directories(${target} PRIVATE ${ZEDQ_DRIVER_INCLUDE} ${A_INCLUDES})
  target_link_libraries(${target} PRIVATE ${A_LIBS})
  # -Bsymbolic: a module always calls its own copy of a shared static library, never another
  # module's; --no-undefined: every symbol is resolved at link time (not in the fuzz build, whose
  # modules take the sanitizer and coverage entry points from the fuzzer program that loads them).
  target_link_options(${target} PRIVATE -Wl,-Bsymbolic)
  if(A_EXPORTS)
    set(list ${CMAKE_CURRENT_SOURCE_DIR}/${A_EXPORTS})
    target_link_options(${target} PRIVATE -Wl,--version-script=${list})
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${list})
  endif()
  if(NOT ZEDQ_FUZZ)
    target_link_options(${target} PRIVATE -Wl,--no-undefined)
  endif()
  set_target_properties(${target} PROPERTIES
    PREFIX "" SUFFIX "" OUTPUT_NAME ${A_FILE_NAME}
    LIBRARY_OUTPUT_DIRECTORY ${ZEDQ_BIN_DIR}
    BUILD_RPATH "$ORIGIN/../lib"
    NO_SONAME ON)
endfunction()

# A GoogleTest program; every test is registered with CTest (PROPERTIES: further CTest properties
# of each of its tests).
include(GoogleTest)
function(zedq_test name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS;DEPENDS;PROPERTIES" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  zedq_use_pch(${name})
  target_compile_options(${name} PRIVATE ${ZEDQ_TEST_OPTIMIZE})
  target_link_libraries(${name} PRIVATE GTest::gtest GTest::gtest_main ${A_LIBS})
  target_include_directories(${name} PRIVATE ${ZEDQ_PLATFORM_INCLUDE} ${ZEDQ_DRIVER_INCLUDE} ${CMAKE_SOURCE_DIR}/tests)
  target_compile_definitions(${name} PRIVATE
    ZEDQ_BIN_DIR="${ZEDQ_BIN_DIR}" ZEDQ_SOURCE_DIR="${CMAKE_SOURCE_DIR}" ZEDQ_TEST_DIR="${ZEDQ_TEST_DIR}")
  set_target_properties(${name} PROPERTIES
    RUNTIME_OUTPUT_DIRECTORY ${ZEDQ_TEST_DIR}
    BUILD_RPATH "${ZEDQ_LIB_DIR}")
  if(A_DEPENDS)
    add_dependencies(${name} ${A_DEPENDS})
  endif()
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300 ${A_PROPERTIES})
endfunction()

# A Google Benchmark program (built, not run by the test command).
if(ZEDQ_BENCHMARKS)
  find_package(benchmark REQUIRED)
endif()
function(zedq_benchmark name)
  if(NOT ZEDQ_BENCHMARKS)
    return()
  endif()
  cmake_parse_arguments(A "" "" "SOURCES;LIBS;DEPENDS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE benchmark::benchmark ${A_LIBS})
  target_include_directories(${name} PRIVATE ${ZEDQ_PLATFORM_INCLUDE} ${ZEDQ_DRIVER_INCLUDE} ${CMAKE_SOURCE_DIR}/tests)
  target_compile_definitions(${name} PRIVATE ZEDQ_BIN_DIR="${ZEDQ_BIN_DIR}" ZEDQ_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${ZEDQ_TEST_DIR} BUILD_RPATH "${ZEDQ_LIB_DIR}")
  if(A_DEPENDS)
    add_dependencies(${name} ${A_DEPENDS})
  endif()
endfunction()

# A libFuzzer target (only with ZEDQ_FUZZ and clang).
function(zedq_fuzzer name)
  if(NOT ZEDQ_FUZZ)
    return()
  endif()
  cmake_parse_arguments(A "" "" "SOURCES;LIBS;DEPENDS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_libraries(${name} PRIVATE ${A_LIBS})
  target_include_directories(${name} PRIVATE ${ZEDQ_PLATFORM_INCLUDE} ${ZEDQ_DRIVER_INCLUDE} ${CMAKE_SOURCE_DIR}/tests)
  target_compile_definitions(${name} PRIVATE ZEDQ_BIN_DIR="${ZEDQ_BIN_DIR}" ZEDQ_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz BUILD_RPATH "${ZEDQ_LIB_DIR}")
  if(A_DEPENDS)
    add_dependencies(${name} ${A_DEPENDS})
  endif()
  add_dependencies(fuzzers ${name})
endfunction()
if(ZEDQ_FUZZ)
  add_custom_target(fuzzers)
endif()

# Adds every immediate subfolder that has a CMakeLists.txt, so that a new area is a new folder.
function(zedq_add_subfolders)
  file(GLOB children LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT children)
  foreach(child ${children})
    if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${child} AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()
include(${CMAKE_CURRENT_LIST_DIR}/ZedqResources.cmake)
