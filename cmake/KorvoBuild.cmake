# Build options and the helpers every module uses.
set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_C_STANDARD 11)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)

option(KORVO_BUILD_TESTS "Build the unit tests" ON)
option(KORVO_BUILD_BENCHMARKS "Build the benchmarks" OFF)
option(KORVO_WERROR "Treat warnings as errors" OFF)
option(KORVO_FUZZ "Build the libFuzzer targets (clang only)" OFF)
# Batched compilation: several sources of a target per translation unit. Every CI build uses it;
# the include check (tools/build.sh include-check) compiles each engine file alone, so a missing
# include still fails there.
# A batched library object brings all its files into a program that needs any one of them, with
# their self-registering statics: engine services a host has installed must stay installed.
option(KORVO_UNITY "Compile the sources of each target as batches" OFF)
set(KORVO_UNITY_BATCH 8 CACHE STRING "Sources per translation unit in a batched build")
set(KORVO_TEST_OPTIMIZE "" CACHE STRING "Optimisation flag for test sources (empty: the build type's)")
# In a batched build the engine libraries share one precompiled header of the standard library
# headers most files include (most of what a file costs to parse). Batched builds do not check
# includes anyway; the include check never uses it.
option(KORVO_LIB_PCH "Precompile the common standard headers once for all libraries of a batched build"
       ${KORVO_UNITY})
# Test sources share one precompiled GoogleTest/GoogleMock header: every test includes it anyway.
option(KORVO_TEST_PCH "Precompile the test framework headers once for all tests" ON)
# Fuzzers share one time budget (seconds of fuzzing in all): each target has the floor, and what
# the floors leave is split by weight.
set(KORVO_FUZZ_BUDGET 360 CACHE STRING "Total seconds of fuzzing shared by the fuzz targets")
set(KORVO_FUZZ_FLOOR 5 CACHE STRING "Least seconds each fuzz target runs")
set(KORVO_SANITIZE "" CACHE STRING "Sanitizers to build with: address,undefined or thread")
# The engine libraries also linked as one shared library, which tests and fuzz targets link ahead
# of the archives: such a program takes no object from them, so each link handles only the
# program's own objects, and the large instrumented builds do not write the engine into every
# test. Every engine file is then in every such program, with its self-registering statics.
option(KORVO_SHARED_ENGINE "Link tests and fuzzers against one shared library of the whole engine" OFF)
# The engine's allocator replaces the global operator new in the player; sanitizer and valgrind
# builds leave the C library's in place so the tools see every allocation.
if(KORVO_SANITIZE)
  set(_korvo_override_new_default OFF)
else()
  set(_korvo_override_new_default ON)
endif()
option(KORVO_OVERRIDE_NEW "Route the global operator new through the engine's memory manager"
       ${_korvo_override_new_default})

if(NOT CMAKE_BUILD_TYPE)
  set(CMAKE_BUILD_TYPE Release CACHE STRING "" FORCE)
endif()
# Release keeps assertions: no NDEBUG.
set(CMAKE_C_FLAGS_RELEASE "-O2 -g1")
set(CMAKE_CXX_FLAGS_RELEASE "-O2 -g1")

# lld links the many test executables several times faster than the default linker.
find_program(KORVO_LLD ld.lld)
if(KORVO_LLD)
  add_link_options(-fuse-ld=lld)
endif()

if(KORVO_UNITY)
  set(CMAKE_UNITY_BUILD ON)
  set(CMAKE_UNITY_BUILD_BATCH_SIZE ${KORVO_UNITY_BATCH})
endif()

find_program(KORVO_CCACHE ccache)
if(KORVO_CCACHE)
  set(CMAKE_C_COMPILER_LAUNCHER ${KORVO_CCACHE})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${KORVO_CCACHE})
endif()

set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
set(CMAKE_LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/lib)
set(CMAKE_ARCHIVE_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/lib)

add_compile_options(-ffp-contract=off)
# The lock-free structures swap a pointer and a counter as one 16-byte word. Every target gets
# the flag, so all compiles share one instruction set (and can share a precompiled header).
if(CMAKE_SYSTEM_PROCESSOR MATCHES "x86_64|AMD64")
  add_compile_options(-mcx16)
endif()
set(KORVO_WARNINGS -Wall -Wextra -Wno-unused-parameter)
if(KORVO_WERROR)
  list(APPEND KORVO_WARNINGS -Werror)
endif()

if(KORVO_SANITIZE)
  # -O0 keeps sanitizer builds quickest to compile and their reports exact; the optimised build
  # runs every test too.
  set(CMAKE_C_FLAGS_RELEASE "-O0 -g1")
  set(CMAKE_CXX_FLAGS_RELEASE "-O0 -g1")
  add_compile_options(-fsanitize=${KORVO_SANITIZE} -fno-omit-frame-pointer -fno-sanitize-recover=all)
  add_link_options(-fsanitize=${KORVO_SANITIZE})
endif()

# Fuzzing builds instrument every library for coverage; only the fuzzer executables link the
# libFuzzer driver.
if(KORVO_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link)
  # Test code is never fuzzed: it skips the coverage instrumentation.
  set(KORVO_TEST_NO_FUZZ -fno-sanitize=fuzzer-no-link)
endif()

# Test sources may be compiled at another level than the engine (KORVO_TEST_OPTIMIZE), so a test
# that depends on whether the engine is optimised reads KORVO_ENGINE_OPTIMIZED, not __OPTIMIZE__.
string(TOUPPER "${CMAKE_BUILD_TYPE}" _korvo_build_type)
if("${CMAKE_CXX_FLAGS} ${CMAKE_CXX_FLAGS_${_korvo_build_type}}" MATCHES "-O[1-9sgz]")
  set(KORVO_ENGINE_OPTIMIZED 1)
else()
  set(KORVO_ENGINE_OPTIMIZED 0)
endif()

find_package(Threads REQUIRED)
find_package(PkgConfig REQUIRED)

# korvo_library(<name> SOURCES ... [DEPS ...] [PRIVATE_DEPS ...])
# One static library per engine folder; include paths are rooted at the checkout, so headers are
# included as "Runtime/Utilities/LogAssert.h".
function(korvo_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_compile_options(${name} PRIVATE ${KORVO_WARNINGS})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} Threads::Threads PRIVATE ${ARG_PRIVATE_DEPS})
  set_property(GLOBAL APPEND PROPERTY KORVO_LIBRARIES ${name})
  if(KORVO_LIB_PCH)
    target_precompile_headers(${name} REUSE_FROM korvo_lib_pch)
  endif()
endfunction()

if(KORVO_LIB_PCH)
  add_library(korvo_lib_pch STATIC ${CMAKE_CURRENT_LIST_DIR}/LibPchHost.cpp)
  target_compile_options(korvo_lib_pch PRIVATE ${KORVO_WARNINGS})
  target_precompile_headers(korvo_lib_pch PRIVATE
    <algorithm> <atomic> <cmath> <cstdarg> <cstddef> <cstdint> <cstdio> <cstdlib> <cstring>
    <functional> <map> <memory> <mutex> <string> <unordered_map> <utility> <vector>)
  if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    target_compile_options(korvo_lib_pch PRIVATE -Xclang -fno-pch-timestamp)
  endif()
endif()

# With KORVO_SHARED_ENGINE, makes korvo_engine: the objects of every engine library in one shared
# library. Called once all engine libraries are defined.
function(korvo_shared_engine)
  if(NOT KORVO_SHARED_ENGINE)
    return()
  endif()
  get_property(libraries GLOBAL PROPERTY KORVO_LIBRARIES)
  set(objects "")
  foreach(library IN LISTS libraries)
    list(APPEND objects $<TARGET_OBJECTS:${library}>)
  endforeach()
  add_library(korvo_engine SHARED ${objects})
  set_target_properties(korvo_engine PROPERTIES LINKER_LANGUAGE CXX)
  # The archives bring the outside libraries the engine uses; their objects are in already, so
  # the linker takes none of them again.
  target_link_libraries(korvo_engine PRIVATE ${libraries})
endfunction()

# The first link item of a test or fuzz target: the shared engine, unless the target links the
# archives (STATIC_ENGINE, or no shared engine in this build).
function(_korvo_engine_link out static)
  if(KORVO_SHARED_ENGINE AND NOT static)
    set(${out} korvo_engine PARENT_SCOPE)
  else()
    set(${out} "" PARENT_SCOPE)
  endif()
endfunction()

# korvo_test(<name> SOURCES ... [DEPS ...] [LABELS ...] [STATIC_ENGINE])
# One GoogleTest executable, registered with CTest. The label "threads" also builds and runs it
# under ThreadSanitizer in CI. STATIC_ENGINE: the test puts engine symbols of its own in the
# program (stand-in classes, replaced callbacks, a library taken whole), so it links the engine
# archives even where the other tests share one engine library; with the shared engine, the
# engine's copies would be loaded and initialised beside its own.
function(korvo_test name)
  cmake_parse_arguments(ARG "STATIC_ENGINE" "" "SOURCES;DEPS;LABELS" ${ARGN})
  _korvo_engine_link(engine "${ARG_STATIC_ENGINE}")
  add_executable(${name} ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE ${KORVO_WARNINGS} ${KORVO_TEST_OPTIMIZE} ${KORVO_TEST_NO_FUZZ})
  target_compile_definitions(${name} PRIVATE KORVO_ENGINE_OPTIMIZED=${KORVO_ENGINE_OPTIMIZED})
  target_link_libraries(${name} PRIVATE ${engine} ${ARG_DEPS} korvo_test_main)
  if(KORVO_UNITY AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # In a batch every test file is an included file to GCC, so fixtures in an anonymous
    # namespace would warn on each test.
    target_compile_options(${name} PRIVATE -Wno-subobject-linkage)
  endif()
  if(KORVO_TEST_PCH)
    target_precompile_headers(${name} REUSE_FROM korvo_test_pch)
  endif()
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES LABELS "unit;${ARG_LABELS}" TIMEOUT 300
    ENVIRONMENT "KORVO_TEST_SOURCE_DIR=${PROJECT_SOURCE_DIR};KORVO_TEST_BINARY_DIR=${CMAKE_BINARY_DIR}")
  if("threads" IN_LIST ARG_LABELS)
    set_property(GLOBAL APPEND PROPERTY KORVO_THREAD_TESTS ${name})
  endif()
endfunction()

# korvo_fuzzer(<name> SOURCES ... [DEPS ...] [SECONDS weight] [CORPUS dir] [DICT file] [STATIC_ENGINE])
# A libFuzzer target. CI runs all of them for one shared time budget (KORVO_FUZZ_BUDGET): each
# for KORVO_FUZZ_FLOOR seconds and its share by weight (10 when not given) of the rest. CORPUS
# names a folder of seed inputs, read but never written: new inputs go to a folder in the build
# tree. DICT names a libFuzzer dictionary of tokens for the input format. STATIC_ENGINE as for
# korvo_test.
function(korvo_fuzzer name)
  cmake_parse_arguments(ARG "STATIC_ENGINE" "SECONDS;CORPUS;DICT" "SOURCES;DEPS" ${ARGN})
  if(NOT KORVO_FUZZ)
    return()
  endif()
  _korvo_engine_link(engine "${ARG_STATIC_ENGINE}")
  if(NOT ARG_SECONDS)
    set(ARG_SECONDS 10)
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_libraries(${name} PRIVATE ${engine} ${ARG_DEPS})
  set(corpus "")
  if(ARG_CORPUS)
    get_filename_component(corpus ${ARG_CORPUS} ABSOLUTE)
  endif()
  set_property(GLOBAL APPEND PROPERTY KORVO_FUZZERS ${name})
  set_property(GLOBAL PROPERTY KORVO_FUZZER_${name}_WEIGHT ${ARG_SECONDS})
  set_property(GLOBAL PROPERTY KORVO_FUZZER_${name}_CORPUS "${corpus}")
  set(dict "")
  if(ARG_DICT)
    get_filename_component(dict ${ARG_DICT} ABSOLUTE)
    set(dict "-dict=${dict}")
  endif()
  set_property(GLOBAL PROPERTY KORVO_FUZZER_${name}_DICT "${dict}")
  set_property(GLOBAL PROPERTY KORVO_FUZZER_${name}_DIR ${CMAKE_CURRENT_BINARY_DIR})
endfunction()

# Registers every fuzz target's CTest run once all are known, sharing out the time budget: the
# floors first, then the rest by weight (rounded down, so the total never exceeds the budget
# unless the floors alone do).
function(korvo_register_fuzzers)
  get_property(fuzzers GLOBAL PROPERTY KORVO_FUZZERS)
  list(LENGTH fuzzers count)
  set(total 0)
  foreach(name IN LISTS fuzzers)
    get_property(weight GLOBAL PROPERTY KORVO_FUZZER_${name}_WEIGHT)
    math(EXPR total "${total} + ${weight}")
  endforeach()
  math(EXPR rest "${KORVO_FUZZ_BUDGET} - ${count} * ${KORVO_FUZZ_FLOOR}")
  if(rest LESS 0)
    message(STATUS "Fuzzing: ${count} targets at ${KORVO_FUZZ_FLOOR} s each exceed the budget of ${KORVO_FUZZ_BUDGET} s")
    set(rest 0)
  endif()
  foreach(name IN LISTS fuzzers)
    get_property(weight GLOBAL PROPERTY KORVO_FUZZER_${name}_WEIGHT)
    get_property(corpus GLOBAL PROPERTY KORVO_FUZZER_${name}_CORPUS)
    get_property(dir GLOBAL PROPERTY KORVO_FUZZER_${name}_DIR)
    get_property(dict GLOBAL PROPERTY KORVO_FUZZER_${name}_DICT)
    math(EXPR seconds "${KORVO_FUZZ_FLOOR} + ${rest} * ${weight} / ${total}")
    set(work ${dir}/${name}.corpus)
    file(MAKE_DIRECTORY ${work})
    add_test(NAME ${name} COMMAND ${name} -max_total_time=${seconds} -rss_limit_mb=2048
             -print_final_stats=0 ${dict} ${work} ${corpus})
    set_tests_properties(${name} PROPERTIES LABELS "fuzz" TIMEOUT 600)
  endforeach()
endfunction()

# korvo_benchmark(<name> SOURCES ... [DEPS ...])
# A Google Benchmark program. With KORVO_BUILD_BENCHMARKS the target korvo_benchmarks builds all of
# them (the default target builds none), and benchmarks.txt in the build folder lists their paths
# for tools/run-benchmarks.sh.
function(korvo_benchmark name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  if(NOT KORVO_BUILD_BENCHMARKS)
    return()
  endif()
  find_package(benchmark REQUIRED)
  add_executable(${name} EXCLUDE_FROM_ALL ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE ${KORVO_WARNINGS})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} benchmark::benchmark_main)
  if(NOT TARGET korvo_benchmarks)
    add_custom_target(korvo_benchmarks)
  endif()
  add_dependencies(korvo_benchmarks ${name})
  set_property(GLOBAL APPEND PROPERTY KORVO_BENCHMARKS ${name})
endfunction()

# Writes benchmarks.txt (one program path a line) once every benchmark is known.
function(korvo_list_benchmarks)
  get_property(benchmarks GLOBAL PROPERTY KORVO_BENCHMARKS)
  set(lines "")
  foreach(name IN LISTS benchmarks)
    string(APPEND lines "$<TARGET_FILE:${name}>\n")
  endforeach()
  file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/benchmarks.txt CONTENT "${lines}")
endfunction()
