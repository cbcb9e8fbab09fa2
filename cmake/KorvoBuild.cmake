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
set(KORVO_SANITIZE "" CACHE STRING "Sanitizers to build with: address,undefined or thread")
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

find_program(KORVO_CCACHE ccache)
if(KORVO_CCACHE)
  set(CMAKE_C_COMPILER_LAUNCHER ${KORVO_CCACHE})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${KORVO_CCACHE})
endif()

set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
set(CMAKE_LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/lib)
set(CMAKE_ARCHIVE_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/lib)

add_compile_options(-ffp-contract=off)
set(KORVO_WARNINGS -Wall -Wextra -Wno-unused-parameter)
if(KORVO_WERROR)
  list(APPEND KORVO_WARNINGS -Werror)
endif()

if(KORVO_SANITIZE)
  # -O1 keeps sanitizer builds quick to compile and their reports exact.
  set(CMAKE_C_FLAGS_RELEASE "-O1 -g1")
  set(CMAKE_CXX_FLAGS_RELEASE "-O1 -g1")
  add_compile_options(-fsanitize=${KORVO_SANITIZE} -fno-omit-frame-pointer -fno-sanitize-recover=all)
  add_link_options(-fsanitize=${KORVO_SANITIZE})
endif()

# Fuzzing builds instrument every library for coverage; only the fuzzer executables link the
# libFuzzer driver.
if(KORVO_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link)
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
endfunction()

# korvo_test(<name> SOURCES ... [DEPS ...] [LABELS ...])
# One GoogleTest executable, registered with CTest. The label "threads" also builds and runs it
# under ThreadSanitizer in CI.
function(korvo_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;LABELS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE ${KORVO_WARNINGS})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} korvo_test_main)
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES LABELS "unit;${ARG_LABELS}" TIMEOUT 300
    ENVIRONMENT "KORVO_TEST_SOURCE_DIR=${PROJECT_SOURCE_DIR};KORVO_TEST_BINARY_DIR=${CMAKE_BINARY_DIR}")
  if("threads" IN_LIST ARG_LABELS)
    set_property(GLOBAL APPEND PROPERTY KORVO_THREAD_TESTS ${name})
  endif()
endfunction()

# korvo_fuzzer(<name> SOURCES ... [DEPS ...] [SECONDS n])
# A libFuzzer target; CI runs each for a short bounded time.
function(korvo_fuzzer name)
  cmake_parse_arguments(ARG "" "SECONDS" "SOURCES;DEPS" ${ARGN})
  if(NOT KORVO_FUZZ)
    return()
  endif()
  if(NOT ARG_SECONDS)
    set(ARG_SECONDS 10)
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_libraries(${name} PRIVATE ${ARG_DEPS})
  add_test(NAME ${name} COMMAND ${name} -max_total_time=${ARG_SECONDS} -rss_limit_mb=2048
           -print_final_stats=0)
  set_tests_properties(${name} PROPERTIES LABELS "fuzz" TIMEOUT 600)
  set_property(GLOBAL APPEND PROPERTY KORVO_FUZZERS ${name})
endfunction()

# korvo_benchmark(<name> SOURCES ... [DEPS ...])
function(korvo_benchmark name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  if(NOT KORVO_BUILD_BENCHMARKS)
    return()
  endif()
  find_package(benchmark REQUIRED)
  add_executable(${name} ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE ${KORVO_WARNINGS})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} benchmark::benchmark_main)
endfunction()
