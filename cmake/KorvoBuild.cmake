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
# Batched compilation: several sources of a target per translation unit. The Clang CI builds use
# it; the include check (tools/build.sh include-check) compiles each source file alone, so a
# missing include still fails there.
# A batched library object brings all its files into a program that needs any one of them, with
# their self-registering statics: engine services a host has installed must stay installed.
option(KORVO_UNITY "Compile the sources of each target as batches" OFF)
set(KORVO_UNITY_BATCH 8 CACHE STRING "Sources per translation unit in a batched build")
set(KORVO_TEST_OPTIMIZE "" CACHE STRING "Optimisation flag for test sources (empty: the build type's)")
# Test code's debug information: line tables (the build type's -g1) cost 6-15% of a test
# compile. GoogleTest reports failures by file and line without them; engine code keeps its own.
set(KORVO_TEST_DEBUG "" CACHE STRING "Debug-information flag for test sources (empty: the build type's)")
# The engine libraries share one precompiled header of the standard library headers most files
# include (most of what a file costs to parse); with it on, benchmarks share another of the same
# headers. A standard header a file lacks then goes unnoticed, a project header does not: the
# include check compiles with it, the plain build without.
option(KORVO_LIB_PCH "Precompile the common standard headers once for all libraries" ${KORVO_UNITY})
set(KORVO_STD_PCH_HEADERS
  <algorithm> <atomic> <cmath> <cstdarg> <cstddef> <cstdint> <cstdio> <cstdlib> <cstring>
  <functional> <map> <memory> <mutex> <string> <unordered_map> <utility> <vector>)
# Test sources share one precompiled GoogleTest header: every test includes it anyway.
option(KORVO_TEST_PCH "Precompile the test framework headers once for all tests" ON)
set(KORVO_SANITIZE "" CACHE STRING "Sanitizers to build with: address,undefined or thread")
# Whether test code (tests/) is instrumented like the engine. Off, it compiles exactly as in a build
# without sanitizers, so the compiler cache serves it from that build, while every engine access
# it makes is still checked. ThreadSanitizer instruments it: a race in test code is a real race.
if(KORVO_SANITIZE MATCHES "thread")
  set(_korvo_instrument_tests_default ON)
else()
  set(_korvo_instrument_tests_default OFF)
endif()
option(KORVO_INSTRUMENT_TESTS "Compile test code with the sanitizers too" ${_korvo_instrument_tests_default})
# The linker the compiler is told to use (-fuse-ld=), for example lld; empty: its default.
set(KORVO_LINKER "" CACHE STRING "Linker to use (-fuse-ld=...); empty: the compiler's default")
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

if(KORVO_LINKER)
  add_link_options(-fuse-ld=${KORVO_LINKER})
endif()
# The GNU linker takes an archive's objects only for the symbols wanted when it reaches that
# archive, and engine libraries call each other both ways; as one group they are searched again
# until nothing more is found, as lld always does.
if(NOT KORVO_LINKER STREQUAL "lld")
  string(REPLACE "<LINK_LIBRARIES>" "-Wl,--start-group <LINK_LIBRARIES> -Wl,--end-group"
         CMAKE_CXX_LINK_EXECUTABLE "${CMAKE_CXX_LINK_EXECUTABLE}")
endif()

# A program that links the engine archives under the sanitizers takes about 3 GB while it links;
# as many links at once as the memory holds, however many compiles run beside them.
cmake_host_system_information(RESULT _korvo_memory_mib QUERY TOTAL_PHYSICAL_MEMORY)
math(EXPR _korvo_link_jobs "${_korvo_memory_mib} / 3072")
if(_korvo_link_jobs LESS 1)
  set(_korvo_link_jobs 1)
endif()
set(KORVO_LINK_JOBS ${_korvo_link_jobs} CACHE STRING "Links run at once (default: one per 3 GB of memory)")
set_property(GLOBAL APPEND PROPERTY JOB_POOLS korvo_link=${KORVO_LINK_JOBS})
set(CMAKE_JOB_POOL_LINK korvo_link)

# Targets are created with UNITY_BUILD on; korvo_write_batches (cmake/KorvoBatches.cmake), called
# once every target is defined, turns it off again and writes the batches itself.
if(KORVO_UNITY)
  set(CMAKE_UNITY_BUILD ON)
  set(CMAKE_UNITY_BUILD_BATCH_SIZE ${KORVO_UNITY_BATCH})
endif()
include(${CMAKE_CURRENT_LIST_DIR}/KorvoBatches.cmake)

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

# KORVO_INSTRUMENT: what sanitizer and fuzzing builds add to every compile of engine code and fuzz
# targets (test code takes it off unless KORVO_INSTRUMENT_TESTS).
set(KORVO_INSTRUMENT "")
if(KORVO_SANITIZE)
  # -O0 keeps sanitizer builds quickest to compile and their reports exact; the optimised build
  # runs every test too.
  list(APPEND KORVO_INSTRUMENT -O0 -fsanitize=${KORVO_SANITIZE} -fno-omit-frame-pointer
       -fno-sanitize-recover=all)
  # Every program links the sanitizer runtime, whether or not its own code is instrumented.
  add_link_options(-fsanitize=${KORVO_SANITIZE})
endif()
# Fuzzing builds instrument every library for coverage; only the fuzzer executables link the
# libFuzzer driver. Test code is never fuzzed: instrumented or not, it has no coverage counters.
if(KORVO_FUZZ)
  list(APPEND KORVO_INSTRUMENT -fsanitize=fuzzer-no-link
       -fsanitize-coverage-ignorelist=${PROJECT_SOURCE_DIR}/tools/fuzz-coverage-ignorelist.txt)
  set(KORVO_TEST_NO_FUZZ -fno-sanitize=fuzzer-no-link)
endif()
add_compile_options(${KORVO_INSTRUMENT})
# What every test source's compile adds to its folder's flags.
set(KORVO_TEST_FLAGS ${KORVO_WARNINGS} ${KORVO_TEST_OPTIMIZE} ${KORVO_TEST_DEBUG})
if(KORVO_INSTRUMENT_TESTS)
  list(APPEND KORVO_TEST_FLAGS ${KORVO_TEST_NO_FUZZ})
endif()

# Whether the engine's compiles optimise: test code, compiled alike in every build, asks
# korvotest::EngineOptimized() (tests/Shared/BuildInfo.h) instead of reading __OPTIMIZE__.
string(TOUPPER "${CMAKE_BUILD_TYPE}" _korvo_build_type)
if("${CMAKE_CXX_FLAGS} ${CMAKE_CXX_FLAGS_${_korvo_build_type}}" MATCHES "-O[1-9sgz]" AND NOT KORVO_SANITIZE)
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
  # A library of test code is compiled as test code, which the engine's header may not match.
  if(KORVO_LIB_PCH AND NOT KORVO_TEST_CODE)
    korvo_use_pch(${name} korvo_lib_pch)
  endif()
endfunction()

# korvo_pch(<name> HEADERS <header>... HOST <source> [EXECUTABLE] [OPTIONS ...] [DEPS ...])
# A precompiled header of the given system headers, for other targets to reuse (korvo_use_pch),
# compiled with OPTIONS and the usage requirements of DEPS. EXECUTABLE: its users are programs
# (position-independent executable code), not libraries. With Clang it is compiled from standard
# input in the root folder through tools/stable-pch.sh, so its bytes name neither the checkout nor
# the build folder: every build whose flags agree, in any clone, makes the same header, and the
# compiler cache's keys of the compiles that use it agree too. Its templates are instantiated in
# the header, not again at the end of every unit. Other compilers get CMake's precompiled header
# on HOST, a source that compiles nothing (a program's when EXECUTABLE).
function(korvo_pch name)
  cmake_parse_arguments(ARG "EXECUTABLE" "HOST" "HEADERS;OPTIONS;DEPS" ${ARGN})
  if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    set(content "")
    foreach(header IN LISTS ARG_HEADERS)
      string(APPEND content "#include ${header}\n")
    endforeach()
    set(source "${CMAKE_BINARY_DIR}/pch/${name}.cpp")
    _korvo_write_if_changed("${source}" "${content}")
    add_library(${name} OBJECT "${source}")
    set_target_properties(${name} PROPERTIES UNITY_BUILD OFF
      CXX_COMPILER_LAUNCHER "${PROJECT_SOURCE_DIR}/tools/stable-pch.sh;${PROJECT_SOURCE_DIR}")
    if(ARG_EXECUTABLE)
      set_target_properties(${name} PROPERTIES POSITION_INDEPENDENT_CODE OFF)
      target_compile_options(${name} PRIVATE -fPIE)
    endif()
    target_compile_options(${name} PRIVATE ${ARG_OPTIONS} -x c++-header -Xclang -fno-pch-timestamp
                           -fpch-instantiate-templates)
    # Its users' compiles wait for a utility target, where they would not for an object library.
    add_custom_target(${name}_ready DEPENDS ${name})
  else()
    if(ARG_EXECUTABLE)
      add_executable(${name} ${ARG_HOST})
    else()
      add_library(${name} STATIC ${ARG_HOST})
    endif()
    target_compile_options(${name} PRIVATE ${ARG_OPTIONS} -Winvalid-pch)
    target_precompile_headers(${name} PRIVATE ${ARG_HEADERS})
  endif()
  target_link_libraries(${name} PRIVATE ${ARG_DEPS})
endfunction()

# korvo_use_pch(<target> <pch>): the target's C++ compiles use the precompiled header <pch>.
function(korvo_use_pch target pch)
  if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    target_compile_options(${target} PRIVATE
      "SHELL:$<$<COMPILE_LANGUAGE:CXX>:-Xclang -include-pch -Xclang $<TARGET_OBJECTS:${pch}>>")
    add_dependencies(${target} ${pch}_ready)
  else()
    target_precompile_headers(${target} REUSE_FROM ${pch})
  endif()
endfunction()

if(KORVO_LIB_PCH)
  korvo_pch(korvo_lib_pch HEADERS ${KORVO_STD_PCH_HEADERS} HOST ${CMAKE_CURRENT_LIST_DIR}/LibPchHost.cpp
            OPTIONS ${KORVO_WARNINGS})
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


# korvo_test(<name> SOURCES ... [DEPS ...] [LABELS ...] [STATIC_ENGINE] [WHOLE_SHELL] [INSTRUMENTED]
#            [LONG] [SHARDS n])
# One GoogleTest executable, registered with CTest. The label "threads" also builds and runs it
# under ThreadSanitizer in CI. STATIC_ENGINE: the test puts engine symbols of its own in the
# program (stand-in classes, replaced callbacks, a library taken whole), so it links the engine
# archives even where the other tests share one engine library; with the shared engine, the
# engine's copies would be loaded and initialised beside its own. WHOLE_SHELL: the test runs the
# player's shell, whose delegate class registers from a static constructor, so every object of the
# shell must be in the program: the shared engine holds them all, or the shell's archive is taken
# whole (each such program would otherwise hold the whole engine, under the sanitizers most of a
# gigabyte). INSTRUMENTED: the test's own sources are compiled with the sanitizers even where test
# code is not (KORVO_INSTRUMENT_TESTS off), for a test that checks what a sanitizer reports on its
# own code. LONG: a program that runs for minutes under the sanitizers; CTest starts it first (a
# fresh build has no timings), so the other programs run beside it instead of after it, and gives
# it 15 minutes instead of 5. SHARDS n: the program's tests are split over n CTest tests
# (<name>.1 ... <name>.n, by the test framework's sharding), which run side by side, each in its
# own time.
function(korvo_test name)
  cmake_parse_arguments(ARG "STATIC_ENGINE;INSTRUMENTED;LONG;WHOLE_SHELL" "SHARDS" "SOURCES;DEPS;LABELS" ${ARGN})
  _korvo_engine_link(engine "${ARG_STATIC_ENGINE}")
  add_executable(${name} ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE ${KORVO_TEST_FLAGS})
  target_link_libraries(${name} PRIVATE ${engine} ${ARG_DEPS} korvo_test_main)
  if(ARG_WHOLE_SHELL AND NOT engine)
    target_link_libraries(${name} PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,korvo_shell>")
  endif()
  if(KORVO_UNITY AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # In a batch every test file is an included file to GCC, so fixtures in an anonymous
    # namespace would warn on each test.
    target_compile_options(${name} PRIVATE -Wno-subobject-linkage)
  endif()
  set(pch ${KORVO_TEST_PCH})
  if(ARG_INSTRUMENTED AND KORVO_INSTRUMENT AND NOT KORVO_INSTRUMENT_TESTS)
    # Its flags are not the shared header's: it parses the framework itself.
    target_compile_options(${name} PRIVATE ${KORVO_INSTRUMENT} ${KORVO_TEST_NO_FUZZ})
    set(pch OFF)
  endif()
  if(pch)
    korvo_use_pch(${name} korvo_test_pch)
  endif()
  set(environment "KORVO_TEST_SOURCE_DIR=${PROJECT_SOURCE_DIR};KORVO_TEST_BINARY_DIR=${CMAKE_BINARY_DIR}")
  set(tests ${name})
  if(ARG_SHARDS)
    # CTest tests <name>.1 ... <name>.<n>, each running its share of the program's tests.
    set(tests)
    foreach(shard RANGE 1 ${ARG_SHARDS})
      math(EXPR index "${shard} - 1")
      add_test(NAME ${name}.${shard} COMMAND ${name})
      set_tests_properties(${name}.${shard} PROPERTIES
        ENVIRONMENT "${environment};GTEST_TOTAL_SHARDS=${ARG_SHARDS};GTEST_SHARD_INDEX=${index}")
      list(APPEND tests ${name}.${shard})
    endforeach()
  else()
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "${environment}")
  endif()
  set_tests_properties(${tests} PROPERTIES LABELS "unit;${ARG_LABELS}" TIMEOUT 300)
  if(ARG_LONG)
    set_tests_properties(${tests} PROPERTIES COST 10000 TIMEOUT 900)
  endif()
  if("threads" IN_LIST ARG_LABELS)
    set_property(GLOBAL APPEND PROPERTY KORVO_THREAD_TESTS ${name})
  endif()
endfunction()

# korvo_fuzzer(<name> SOURCES ... [DEPS ...] [SECONDS weight] [CORPUS dir] [CRASHES dir] [DICT file]
#              [STATIC_ENGINE])
# A libFuzzer target (KORVO_FUZZ). CORPUS names a folder of seed inputs; CRASHES one of inputs
# that once made it fail, kept so they never do again (by default <name less "Fuzzer">Crashes
# beside the calling CMakeLists.txt, when it exists). Both are read, never written. CI replays
# both whole (the CTest test <name>, label "fuzz"), then fuzzes a share of all targets
# (tools/fuzz.sh), where SECONDS is the target's weight (10 when not given); new inputs go to a
# folder in the build tree. DICT names a libFuzzer dictionary of tokens for the input format.
# STATIC_ENGINE as for korvo_test. Without KORVO_FUZZ the sources become an object library that
# nothing builds by default, so the include check still compiles them.
function(korvo_fuzzer name)
  cmake_parse_arguments(ARG "STATIC_ENGINE" "SECONDS;CORPUS;CRASHES;DICT" "SOURCES;DEPS" ${ARGN})
  _korvo_engine_link(engine "${ARG_STATIC_ENGINE}")
  if(NOT KORVO_FUZZ)
    add_library(${name} OBJECT EXCLUDE_FROM_ALL ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${engine} ${ARG_DEPS})
    if(KORVO_LIB_PCH)
      korvo_use_pch(${name} korvo_lib_pch)
    endif()
    return()
  endif()
  if(NOT ARG_SECONDS)
    set(ARG_SECONDS 10)
  endif()
  add_executable(${name} ${ARG_SOURCES})
  if(NOT KORVO_INSTRUMENT_TESTS)
    target_compile_options(${name} PRIVATE ${KORVO_INSTRUMENT})
  endif()
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_libraries(${name} PRIVATE ${engine} ${ARG_DEPS})
  set(corpus "")
  if(ARG_CORPUS)
    get_filename_component(corpus ${ARG_CORPUS} ABSOLUTE)
  endif()
  if(ARG_CRASHES)
    get_filename_component(crashes ${ARG_CRASHES} ABSOLUTE)
  else()
    string(REGEX REPLACE "Fuzzer$" "" base ${name})
    set(crashes ${CMAKE_CURRENT_SOURCE_DIR}/${base}Crashes)
  endif()
  set(dict "")
  if(ARG_DICT)
    get_filename_component(dict ${ARG_DICT} ABSOLUTE)
  endif()
  set_property(GLOBAL APPEND PROPERTY KORVO_FUZZERS ${name})
  set_property(GLOBAL PROPERTY KORVO_FUZZER_${name}
               "${ARG_SECONDS}|${corpus}|${crashes}|${dict}|${CMAKE_CURRENT_BINARY_DIR}/${name}.corpus")
endfunction()

# Once all fuzz targets are known: writes their list for tools/fuzz.sh (fuzz-targets.txt in the
# build folder, one "name|program|weight|seed corpus|crash inputs|dictionary|new inputs" a line)
# and registers each one's replay of its seed and crash inputs with CTest.
function(korvo_register_fuzzers)
  get_property(fuzzers GLOBAL PROPERTY KORVO_FUZZERS)
  set(lines "")
  foreach(name IN LISTS fuzzers)
    get_property(entry GLOBAL PROPERTY KORVO_FUZZER_${name})
    string(REPLACE "|" ";" fields "${entry}")
    list(GET fields 4 work)
    file(MAKE_DIRECTORY ${work})
    string(APPEND lines "${name}|$<TARGET_FILE:${name}>|${entry}\n")
    add_test(NAME ${name} COMMAND ${PROJECT_SOURCE_DIR}/tools/fuzz.sh --build ${CMAKE_BINARY_DIR} --replay ${name})
    set_tests_properties(${name} PROPERTIES LABELS "fuzz" TIMEOUT 600)
  endforeach()
  file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/fuzz-targets.txt CONTENT "${lines}")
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
  if(KORVO_LIB_PCH)
    korvo_use_pch(${name} korvo_bench_pch)
  endif()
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
